#include <future>
#include <thread>

#include "encoding/fixtures.h"
#include "nuvorel/KrEncoderAudioSource.h"
#include "support/log_capture.h"
#include "tracks/encoding/KrEncoderVideoSource.h"

namespace nuvorel::test {
namespace {

sp<KrEncoderVideoSource> videoQueue(int width, int height, int colorFormat = OMX_COLOR_FormatYUV420SemiPlanar) {
    const sp<MetaData> format = new MetaData;
    format->setInt32(kKeyStride, width);
    format->setInt32(kKeyHeight, height);
    format->setInt32(kKeyColorFormat, colorFormat);
    return KrEncoderVideoSource::Create(format);
}

sp<KrEncoderAudioSource> startedAudioQueue() {
    const sp<MetaData> format = new MetaData;
    format->setInt32(kKeyChannelCount, 2);
    sp<KrEncoderAudioSource> queue = KrEncoderAudioSource::Create(format);
    queue->start();
    return queue;
}

TEST(VideoQueue, LaysFramesOutAsTheChipWants) {
    const struct {
        uint32_t type;
        const char* chip;
        size_t width, height, size, stride, chroma;
    } cases[] = {
        {2, "msm8226", 176, 144, 65'536, 256, 40'960},
        {2, "apq8084x", 1280, 720, 1'417'216, 1280, 1280 * 736},
        {2, "msm8960", 176, 144, 39'296, 176, 176 * 144},
        {0, "msm8974", 176, 144, 38'016, 176, 176 * 144},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chip);
        const Chip chip(c.type, c.chip);
        const auto queue = videoQueue(c.width, c.height);
        Bytes frame = randomBytes(c.width * c.height * 3 / 2);
        queue->start();
        ASSERT_EQ(queue->storeInputFrame(frame.data(), 5'000'000, 0), OK);
        const Read read = readOne(*queue);
        EXPECT_EQ(read.time, 5'000'000'000);
        ASSERT_EQ(read.bytes.size(), c.size);
        for (size_t row = 0; row < c.height * 3 / 2; ++row) {
            const size_t offset = row < c.height ? row * c.stride : c.chroma + (row - c.height) * c.stride;
            ASSERT_EQ(std::memcmp(&read.bytes[offset], &frame[row * c.width], c.width), 0) << row;
        }
    }
}

TEST(VideoQueue, ConvertsToPlanarForColourFormat19) {
    const auto queue = videoQueue(4, 2, OMX_COLOR_FormatYUV420Planar);
    Bytes frame{1, 2, 3, 4, 5, 6, 7, 8, 10, 20, 11, 21};
    queue->start();
    queue->storeInputFrame(frame.data(), 0, 0);
    EXPECT_EQ(readOne(*queue).bytes, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 20, 21}));
}

TEST(VideoQueue, KeepsToItsStatesAndEndsForGood) {
    const auto queue = videoQueue(2, 2);
    Bytes frame(6);
    queue->storeInputFrame(frame.data(), 1, 0);
    EXPECT_EQ(readOne(*queue), (Read{UNKNOWN_ERROR, -1, {}}));
    EXPECT_EQ(queue->stop(), UNKNOWN_ERROR);
    EXPECT_EQ(queue->start(), OK);
    EXPECT_EQ(queue->start(), UNKNOWN_ERROR);
    EXPECT_EQ(queue->pause(), ERROR_UNSUPPORTED);

    queue->storeInputFrame(frame.data(), 2, 0);
    queue->storeInputFrame(nullptr, 0, 0);
    EXPECT_EQ(readOne(*queue).time, 2000);  // the stop discarded the first
    EXPECT_FALSE(queue->endDelivered());
    EXPECT_EQ(readOne(*queue).status, ERROR_END_OF_STREAM);
    EXPECT_EQ(readOne(*queue).status, ERROR_END_OF_STREAM);
    EXPECT_TRUE(queue->endDelivered());
}

TEST(VideoQueue, HoldsTheProducerAtSixteenFramesUntilAReadOrAStop) {
    const LogCapture log;
    const auto queue = videoQueue(2, 2);
    Bytes frame(6);
    const auto store = [&] { return queue->storeInputFrame(frame.data(), 0, 0); };
    const auto blockedStore = [&] {
        const size_t waits = log.count("mBufferCount is 16");
        auto result = std::async(std::launch::async, store);
        while (log.count("mBufferCount is 16") == waits) std::this_thread::yield();
        return result;
    };
    queue->start();
    for (int i = 0; i < 16; ++i) store();
    EXPECT_EQ(queue->storeInputFrame(nullptr, 0, 0), OK);
    EXPECT_FALSE(log.contains("mBufferCount"));

    auto waiting = blockedStore();
    readOne(*queue);
    EXPECT_EQ(waiting.get(), OK);

    waiting = blockedStore();
    queue->stop();
    waiting.get();
    for (int i = 0; i < 15; ++i) EXPECT_EQ(store(), OK);
    EXPECT_EQ(store(), UNKNOWN_ERROR);  // nobody will make room any more
}

TEST(EncoderQueues, AStopWakesTheReader) {
    for (const sp<KrEncoderSource>& queue :
         {sp<KrEncoderSource>(videoQueue(2, 2)), sp<KrEncoderSource>(startedAudioQueue())}) {
        queue->start();
        auto read = std::async(std::launch::async, [&] { return readOne(*queue); });
        EXPECT_EQ(read.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
        queue->stop();
        EXPECT_EQ(read.get().status, UNKNOWN_ERROR);
    }
}

TEST(AudioQueue, GoesOnWithSilenceOfTheLastFramesSize) {
    for (const auto& [samples, step] : {std::pair{2048U, 23}, std::pair{160U, 20}}) {
        const auto queue = startedAudioQueue();
        Bytes pcm = randomBytes(2 * samples);
        queue->storeInputFrame(pcm.data(), 5'000'000, samples);
        queue->storeInputFrame(nullptr, 0, 0);
        EXPECT_EQ(readOne(*queue), (Read{OK, 5'000'000'000, pcm}));
        EXPECT_FALSE(queue->endDelivered());
        for (const int n : {1, 2}) {
            EXPECT_EQ(readOne(*queue), (Read{OK, 5'000'000'000 + n * step * 1000, Bytes(2 * samples)}));
        }
        EXPECT_TRUE(queue->endDelivered());
    }
}

TEST(AudioQueue, EndsWhenNothingWasEverRead) {
    const auto queue = startedAudioQueue();
    queue->storeInputFrame(nullptr, 0, 0);
    EXPECT_EQ(readOne(*queue), (Read{ERROR_END_OF_STREAM, 20'000, Bytes(8192)}));
}

}  // namespace
}  // namespace nuvorel::test
