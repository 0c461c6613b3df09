/*
 * Runs the file writer from end to end and judges it by the files it leaves, which ffprobe and
 * ffmpeg read back. A run goes through init(), then start() or a thread in krWritterThread(), then
 * the frames, then stop() or the join, with deInit() last. RawMode feeds pictures and PCM that
 * still need encoding, CodedMode feeds streams that are coded already, and Mp4Writer covers
 * refusals, failures and odd input.
 */
#include <thread>

#include "encoding/fixtures.h"
#include "nuvorel/iKrMP4Writter.h"
#include "support/allocation_watch.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;
using Writer = std::unique_ptr<iKrMP4Writter>;

Writer makeWriter() {
    return Writer(iKrMP4Writter::getMP4WritterObject());
}

// The context lives on the new thread's stack but points to the caller's writer, so the caller has
// to join before it calls deInit() or lets the writer go.
std::thread startThread(iKrMP4Writter& writer) {
    return std::thread([&writer] {
        KrWritterThreadContext context{{}, &writer};
        krWritterThread(&context);
    });
}

// A null frame of size 0 marks the end of an input. Pictures and sound end separately, so both
// calls are needed before a join.
void endInputs(iKrMP4Writter& writer) {
    EXPECT_EQ(writer.storeInputVideoFrame(nullptr, 0, 0, nullptr), kSuccess);
    EXPECT_EQ(writer.storeInputAudioFrame(nullptr, 0, 0), kSuccess);
}

struct RawCase {
    uint32_t video, audio, width, height;
    const char* streams;
};

class RawMode : public ::testing::TestWithParam<RawCase> {};

TEST_P(RawMode, WritesEveryFrameAndNoSilenceOnTheWritersThread) {
    const RawCase& c = GetParam();
    const std::string path = scratchPath("out.avi");
    KrVideoMediaInfo video = videoInfo(c.video, c.width, c.height);
    video.videoOrientation = 90;
    const KrAudioMediaInfo audio = audioInfo(c.audio);
    Clip clip(c.width, c.height, 20);
    Pcm pcm = tone(440, audio.samplingFreq, 2 * audio.samplingFreq, 10000, audio.channelCount);

    const Writer writer = makeWriter();
    ASSERT_EQ(writer->init(path.c_str(), video, audio, KR_EXPORT_RAW), kSuccess);
    EXPECT_TRUE(writer->isAlive());
    std::thread thread = startThread(*writer);
    // A block is a twentieth of two seconds of sound, so it lasts 100 ms, as a picture does. At
    // 8000 Hz mono, 16000 samples give blocks of 800.
    for (uint32_t i = 0, block = pcm.size() / 20; i < 20; ++i) {
        Bytes frame(clip.frame(i), clip.frame(i) + clip.frameBytes);  // alone, so that reading beyond it shows
        EXPECT_EQ(writer->storeInputVideoFrame(frame.data(), 100 * i, frame.size(), nullptr), kSuccess);
        // The two calls count differently: a picture comes with its time and its size in bytes, a
        // block of sound with its own length of 100 ms and its size in 16-bit samples.
        EXPECT_EQ(writer->storeInputAudioFrame(&pcm[i * block], 100, block), kSuccess);
    }
    EXPECT_FALSE(writer->reachedEOS());
    endInputs(*writer);
    thread.join();
    EXPECT_EQ(writer->start(), kWriterNotCreated);
    writer->deInit();
    EXPECT_EQ(host::codecServiceConnections(), 0);

    std::string streams = ffprobe(
        "-show_entries stream=codec_name,width,height,start_time:stream_side_data=rotation -of csv=p=0 " + path);
    // ffprobe prints a line for each stream. Without the breaks, "h263,176,144,0.000000,-90" and
    // "amr_nb,0.000000" run together as in the expected text. The orientation of 90 set above
    // reads as -90 there.
    std::erase(streams, '\n');
    EXPECT_EQ(streams, c.streams);
    // Key frames come a second apart: at 100 ms a picture, these are frames 0 and 10 of the 20.
    EXPECT_THAT(syncSamplesOf(path), ElementsAre(0, 10));
    EXPECT_GT(psnrDb(clip.bytes, decodeVideo(path)), 35);
    const Pcm decoded = decodeAudio(path);
    ASSERT_GE(decoded.size(), pcm.size());
    // The encoder may have to fill up its last frame, so a remainder below 1024 samples a channel
    // is accepted. A longer one would be added silence.
    EXPECT_LT(decoded.size(), pcm.size() + 1024 * audio.channelCount);
    // AAC stays close enough to the waveform to compare samples. AMR is a speech codec that does
    // not, so only the pitch is checked there.
    if (c.audio == KR_AUDIO_CODEC_AAC) {
        EXPECT_GT(snrDb(pcm, std::span(decoded).first(pcm.size())), 20);
    } else {
        EXPECT_NEAR(pitchOf(decoded, 8000), 440, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, RawMode,
                         ::testing::Values(RawCase{KR_VIDEO_CODEC_H264, KR_AUDIO_CODEC_AAC, 250, 100,
                                                   "h264,250,100,0.000000,-90aac,0.000000"},
                                           RawCase{KR_VIDEO_CODEC_MPEG4, KR_AUDIO_CODEC_AAC, 160, 90,
                                                   "mpeg4,160,90,0.000000,-90aac,0.000000"},
                                           RawCase{KR_VIDEO_CODEC_H263, KR_AUDIO_CODEC_AMR_NB, 176, 144,
                                                   "h263,176,144,0.000000,-90amr_nb,0.000000"}));

/// The samples of a file's first stream, as ffmpeg cuts them.
std::vector<Bytes> samplesOf(const std::string& path) {
    const Bytes data = reinterpret<uint8_t>(ffmpeg("-i " + path + " -map 0:0 -c copy -f data -"));
    std::vector<Bytes> samples;
    auto next = data.begin();
    // ffmpeg writes the packets end to end without their lengths, so the sizes from ffprobe supply
    // the cuts: 5 and 3 give bytes 0 to 4 and 5 to 7.
    for (const std::string& size : probe(path, "0", "packet=size")) {
        if (size.empty()) continue;
        samples.emplace_back(next, next + std::stoi(size));
        next += std::stoi(size);
    }
    return samples;
}

/// The content of an MP4 file's first box of that type, without its first `skipped` bytes.
Bytes boxOf(const std::string& path, std::string_view type, size_t skipped) {
    const Bytes file = readFile(path);
    // This finds the first place where the four letters occur, so the type has to be in the file
    // and must not turn up earlier as other data.
    const auto name = std::search(file.begin(), file.end(), type.begin(), type.end());
    // A box starts with a four-byte big-endian size, which counts the whole box, and then the
    // type. Only the low two bytes of the size are read, so the box must be below 65536 bytes. A
    // size of 32 leaves 24 bytes of content.
    return Bytes(name + 4 + skipped, name - 4 + (name[-2] << 8 | name[-1]));
}

struct CodedCase {
    uint32_t codec;
    uint32_t mode;
    const char* videoFile;
    const char* videoOptions;
    const char* audioFile;
};

class CodedMode : public ::testing::TestWithParam<CodedCase> {};

TEST_P(CodedMode, CopiesTheStreamsThoughStoppedRightAfterTheLastFrame) {
    const CodedCase& c = GetParam();
    // Without B-frames the coded order is the display order, so frame i can be stored with the
    // time 100 * i. A group of 12 puts key frames at 0, 12 and 24 of the 30.
    const std::string videoPath =
        makeMedia(c.videoFile, format("-f lavfi -i testsrc2=s=128x96:r=10:d=3 -g 12 -bf 0 %s", c.videoOptions));
    // An edit list would make a decoder skip the AAC encoder's priming samples in the source, and
    // its sound would then differ from that of the plain copy.
    const std::string audioPath =
        makeMedia(c.audioFile, "-f lavfi -i sine=d=0.5 -ac 2" + std::string(c.mode == 1 ? " -use_editlist 0" : ""));
    KrVideoMediaInfo video = videoInfo(c.codec, 128, 96);
    KrAudioMediaInfo audio = audioInfo(KR_AUDIO_CODEC_AAC);
    // The media info holds only pointers into these two, so they are declared outside the branch
    // to live on through init().
    Bytes videoConfiguration;
    Bytes audioConfiguration{0x12, 0x10, 0x56, 0xE5, 0x00};
    if (c.mode == KR_EXPORT_ENCODED) {
        // The content of avcC is the configuration itself, while esds has four bytes of version
        // and flags in front.
        videoConfiguration = c.codec == KR_VIDEO_CODEC_H264 ? boxOf(videoPath, "avcC", 0) : boxOf(videoPath, "esds", 4);
        video.codecspecifiInfo = videoConfiguration.data();
        video.codecspecifiInfoSize = videoConfiguration.size();
        audio.codecspecifiInfo = audioConfiguration.data();
        audio.codecspecifiInfoSize = audioConfiguration.size();
    }

    const std::string path = scratchPath("out.mp4");
    const Chip chip(2, "msm8974");
    const Writer writer = makeWriter();
    ASSERT_EQ(writer->init(path.c_str(), video, audio, static_cast<enumExportMode>(c.mode)), kSuccess);
    std::vector<Bytes> audioUnits = samplesOf(audioPath);
    std::vector<Bytes> videoUnits = samplesOf(videoPath);
    ASSERT_EQ(writer->start(), kSuccess);
    for (uint32_t i = 0; i < videoUnits.size(); ++i) {
        writer->storeInputVideoFrame(videoUnits[i].data(), 100 * i, videoUnits[i].size(), nullptr);
    }
    for (Bytes& unit : audioUnits) {
        // Sizes of sound are passed in 16-bit units, so an odd unit gets a zero byte more: 341
        // bytes become 342 and are passed as 171.
        unit.resize((unit.size() + 1) / 2 * 2);
        writer->storeInputAudioFrame(unit.data(), 23, unit.size() / 2);
    }
    endInputs(*writer);
    // In the other modes stop() follows the last frame at once and has to write out what is still
    // waiting.
    while (c.mode == KR_EXPORT_ENCODED && !writer->reachedEOS()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(writer->stop(), kSuccess);
    writer->deInit();

    EXPECT_TRUE(decodeVideo(path) == decodeVideo(videoPath));
    EXPECT_TRUE(decodeAudio(path) == decodeAudio(audioPath));
    EXPECT_THAT(syncSamplesOf(path), ElementsAre(0, 12, 24));
    // The last picture starts at 2.9 s, so three seconds come out only if it has a length of 100
    // ms too.
    EXPECT_THAT(probe(path, "v", "stream=duration"), ElementsAre("3.000000"));
    if (c.codec == KR_VIDEO_CODEC_H263) {
        // 3GPP's own boxes, which ffprobe does not show. Flags and a language precede the text.
        for (const char* box : {"titl", "perf", "albm"}) {
            EXPECT_STREQ(reinterpret_cast<const char*>(boxOf(path, box, 6).data()), path.c_str());
        }
    } else {
        EXPECT_THAT(probe(path, "v", "format_tags=title,artist,album"), ElementsAre(path + "," + path + "," + path));
    }
}

// A scene cut threshold of 0 keeps the H.264 encoder from adding key frames of its own, which
// would upset the expected 0, 12 and 24.
INSTANTIATE_TEST_SUITE_P(Streams, CodedMode,
                         ::testing::Values(CodedCase{KR_VIDEO_CODEC_H264, 1, "v.mp4", "-sc_threshold 0", "a.m4a"},
                                           CodedCase{KR_VIDEO_CODEC_MPEG4, 1, "v.mp4", "-c:v mpeg4", "a.m4a"},
                                           CodedCase{KR_VIDEO_CODEC_H264, 2, "v.h264", "-sc_threshold 0", "a.aac"},
                                           CodedCase{KR_VIDEO_CODEC_MPEG4, 7, "v.avi", "-c:v mpeg4", "a.aac"},
                                           CodedCase{KR_VIDEO_CODEC_H263, 2, "v.3gp", "-c:v h263", "a.aac"}));

class Mp4Writer : public ::testing::Test {
protected:
    uint32_t init(const std::string& path, enumExportMode mode = KR_EXPORT_RAW) {
        return writer->init(path.c_str(), video, audio, mode);
    }
    uint32_t storeFrame(uint32_t time) {
        return writer->storeInputVideoFrame(frame.data(), time, frame.size(), nullptr);
    }

    // This also runs after tests that never called a successful init(), so deInit() has to bear
    // that. The pointer is null after the allocation test.
    void TearDown() override {
        if (writer) writer->deInit();
        EXPECT_EQ(host::codecServiceConnections(), 0);
    }

    Writer writer = makeWriter();
    KrVideoMediaInfo video = videoInfo(KR_VIDEO_CODEC_H264, 64, 48);
    KrAudioMediaInfo audio = audioInfo(KR_AUDIO_CODEC_AAC);
    // One 4:2:0 picture of 4608 bytes. Random content compresses badly, which helps to pass the
    // 2000-byte limit in the full disk test.
    Bytes frame = randomBytes(64 * 48 * 3 / 2);
    const std::string output = scratchPath("out.mp4");
};

TEST_F(Mp4Writer, RefusesEverythingBeforeInit) {
    EXPECT_EQ(storeFrame(0), kEncodeFailed);
    EXPECT_EQ(writer->storeInputAudioFrame(frame.data(), 0, 2), kEncodeFailed);
    EXPECT_EQ(writer->start(), kWriterNotCreated);
    EXPECT_EQ(writer->stop(), kWriterNotClosed);
    EXPECT_FALSE(writer->reachedEOS());
    EXPECT_FALSE(writer->isAlive());
    EXPECT_EQ(krWritterThread(nullptr), nullptr);
}

TEST_F(Mp4Writer, ReportsWhatThePlatformCannotMake) {
    {
        const host::ScopedMediaSubstitutes none({.writer = [](const char*) { return sp<MediaWriter>(); }});
        EXPECT_EQ(init(output), kWriterNotCreated);
    }
    audio.codecType = KR_AUDIO_CODEC_MP3;
    EXPECT_EQ(init(output), kCodecNotCreated);
    // Checked before TearDown() calls deInit(), so the failed init() has to drop its connections
    // itself.
    EXPECT_EQ(host::codecServiceConnections(), 0);
    // Coded sound needs no encoder, so the same codec now gets past that step and is refused by
    // the writer instead.
    EXPECT_EQ(init(output, KR_EXPORT_ENCODED), kWriterNotCreated);
}

TEST_F(Mp4Writer, AnUnwritablePathEndsTheThreadAndFreesTheProducer) {
    ASSERT_EQ(init(scratchPath("missing/out.mp4")), kSuccess);
    std::thread thread = startThread(*writer);
    uint32_t result = kSuccess;
    // The first frames may be taken before the thread has failed, so only the last result counts.
    // The loop must also come to its end, though nobody fetches the frames any more.
    for (uint32_t i = 0; i < 40; ++i) result = storeFrame(i);
    EXPECT_EQ(result, kEncodeFailed);
    thread.join();
    EXPECT_EQ(writer->start(), kWriterNotCreated);
}

TEST_F(Mp4Writer, StopsWithInputsThatNeverEnded) {
    ASSERT_EQ(init(output), kSuccess);
    ASSERT_EQ(writer->start(), kSuccess);
    for (uint32_t i = 0; i < 30; ++i) storeFrame(100 * i);
    EXPECT_EQ(writer->stop(), kSuccess);
    EXPECT_EQ(decodeVideo(output).size(), 30 * frame.size());
}

TEST_F(Mp4Writer, ReportsAFullDiskAndPicturesWithoutAConfiguration) {
    {
        // The limit ends with this block, so the second half fails for its own reason. Storing
        // goes on succeeding on a full disk, and only stop() tells of the loss.
        const FileSizeLimit full(2000);
        ASSERT_EQ(init(output), kSuccess);
        ASSERT_EQ(writer->start(), kSuccess);
        for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(storeFrame(1000 * i), kSuccess);
        EXPECT_EQ(writer->stop(), kWriterNotClosed);
    }
    ASSERT_EQ(init(output, KR_EXPORT_ENCODED_IN_BAND), kSuccess);
    ASSERT_EQ(writer->start(), kSuccess);
    frame = {0, 0, 0, 1, 0x65, 0x88};
    storeFrame(0);
    writer->storeInputAudioFrame(frame.data(), 0, 3);
    EXPECT_EQ(writer->stop(), kWriterNotClosed);
}

TEST_F(Mp4Writer, CutsCodedAmrIntoFramesAndDropsThePadding) {
    audio = audioInfo(KR_AUDIO_CODEC_AMR_NB);
    ASSERT_EQ(init(output, KR_EXPORT_ENCODED), kSuccess);
    ASSERT_EQ(writer->start(), kSuccess);
    Bytes three(40);  // of 13 bytes each, and one more to fill the last word
    // These header bytes stand at the starts of the frames, 13 apart. Three frames and the padding
    // byte make 40 bytes, passed as 20 units, and two such calls must give six packets of 13.
    three[0] = three[13] = three[26] = 0x04;
    for (int i = 0; i < 2; ++i) writer->storeInputAudioFrame(three.data(), 60, 20);
    EXPECT_EQ(writer->stop(), kSuccess);
    EXPECT_EQ(probe(output, "a", "packet=size"), std::vector<std::string>(6, "13"));
}

// The height decides: 854x480 stays, as 480 is 30 * 16, though 854 is no multiple of 16. A height
// of 100 becomes 128 and not 112, so the step upwards is 32. The crop keeps the given picture,
// with right and bottom at the size less one.
TEST_F(Mp4Writer, RaisesTheSizeOnlyForAHeightThatIsNoMultipleOf16) {
    sp<MetaData> format;
    // The substitute notes the format asked for and makes no encoder, so the result of init() is
    // ignored below.
    const host::ScopedMediaSubstitutes watch({.codec = [&](const host::CodecRequest& request) {
        format = request.format;
        return sp<MediaSource>();
    }});
    // The size given, the size raised, and the crop's right and bottom.
    for (const auto& c : {std::array{854, 480, 854, 480, -1, -1},
                          {320, 180, 320, 192, 319, 179},
                          {250, 100, 256, 128, 249, 99},
                          {176, 100, 176, 128, 175, 99}}) {
        video = videoInfo(KR_VIDEO_CODEC_H264, c[0], c[1]);
        init(output);
        // The crop starts as -1, -1 and stays so when the format has no crop rectangle, which is
        // what the first case expects.
        std::array actual{c[0], c[1], format->int32Or(kKeyWidth, 0), format->int32Or(kKeyHeight, 0), -1, -1};
        int32_t corner = 0;
        format->findRect(kKeyCropRect, &corner, &corner, &actual[4], &actual[5]);
        EXPECT_EQ(actual, c);
    }
}

TEST_F(Mp4Writer, SurvivesEveryFailedAllocation) {
    // 40 is no multiple of 16, so the path that raises the size has its allocations failed as
    // well.
    video.inputHeight = 40;
    frame.resize(64 * 40 * 3 / 2);
    writer.reset();
    failEachAllocation([this](const AllocationWatch& watch) {
        writer = makeWriter();
        if (!writer) return;
        const bool succeeded = init(output) == kSuccess && storeFrame(0) == kSuccess &&
                               writer->storeInputAudioFrame(frame.data(), 0, 100) == kSuccess;
        // Both directions matter: a failed allocation has to show in one of the results, and
        // without one the whole run has to succeed.
        EXPECT_EQ(succeeded, !watch.failed());
        writer->deInit();
        writer.reset();
    });
}

}  // namespace
}  // namespace nuvorel::test
