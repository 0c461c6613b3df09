/*
 * Checks the video decoder against ffmpeg, which makes the clips and the reference pictures. The
 * usual path is to make a file, open a decoder on it with openDecoded, read it to the end with
 * readAll and compare bytes, times or counts. The seek tests then take the frames of that first
 * pass as the truth for later reads. The order of reads matters, since each goes on from where the
 * one before left the decoder.
 */
#include <sched.h>

#include "media/framework.h"
#include "support/fed_frames.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

// Fifty frames of 40 000 µs each; options appended after the trailing space can shorten or resize
// them.
const std::string kVideo = "-f lavfi -i testsrc2=s=64x48:r=25:d=2 ";

class ReorderedVideo : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(ReorderedVideo, EverySeekResumesTheSameFramesAtTheSameTimes) {
    const std::string path = makeMedia(GetParam().first, kVideo + "-g 12 -bf 2 " + GetParam().second);
    const sp<MediaSource> decoder = openDecoded(path);
    const std::vector<Read> frames = readAll(*decoder);
    ASSERT_EQ(frames.size(), 50U);
    EXPECT_TRUE(joined(frames) == decodeVideo(path, "nv12", "-vsync passthrough"));
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i].time - frames[i - 1].time, 40'000) << i;
    EXPECT_EQ(readOne(*decoder).status, ERROR_END_OF_STREAM);

    // Sync frames stand at multiples of 12, and a seek goes back to the one at or before its goal:
    // 30 gives frame 24, then 25. The goals include the first and last frame and both sides of a
    // group's border. The stream has already ended here, so the first seek must also bring the
    // decoder back from its end.
    for (const size_t goal : {30, 0, 11, 12, 23, 49}) {
        const size_t sync = goal / 12 * 12;
        EXPECT_TRUE(readOne(*decoder, frames[goal].time) == frames[sync]) << goal;
        EXPECT_TRUE(readOne(*decoder) == frames[sync + 1]) << goal;
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, ReorderedVideo,
                         ::testing::Values(std::pair{"open.mp4", "-x264-params open-gop=1:scenecut=0:b-adapt=0"},
                                           std::pair{"open.avi", "-c:v mpeg4"},
                                           std::pair{"closed.avi", "-c:v libx264 -sc_threshold 0"}));

TEST(VideoDecoder, NeverResumesAtThePlaceholderOfAPackedPicture) {
    const std::string cut = "-vf 'drawbox=c=white:t=fill:enable=lt(n\\,5)' -s 160x96 ";
    const std::string path = makeMedia("packed.avi", kVideo + cut + "-t 0.8 -c:v libxvid -bf 2 -g 50");
    // Guards the premise: unless the file holds a 6-byte packet flagged as a sync frame, the test
    // proves nothing.
    ASSERT_THAT(probe(path, "v", "packet=size,flags"), ::testing::Contains("6,K_"));
    const sp<MediaSource> decoder = openDecoded(path);
    const std::vector<Read> frames = readAll(*decoder);
    // What this read returns is left open; the reads after it must still reach the last frame.
    readOne(*decoder, frames.back().time);
    EXPECT_TRUE(readAll(*decoder).back() == frames.back());
}

TEST(VideoDecoder, AppliesTheEditList) {
    const std::string cut = makeMedia("cut.mp4", "-ss 0.6 -i " + makeMedia("whole.mp4", kVideo) + " -c copy");
    const sp<MediaSource> decoder = openDecoded(cut);
    const std::vector<Read> frames = readAll(*decoder);
    // The cut drops 15 of 50 frames. A stream copy has to begin at a sync frame, so the file also
    // holds earlier frames, which the edit list hides.
    ASSERT_EQ(frames.size(), 35U);
    EXPECT_EQ(frames[0].time, 0);
    EXPECT_TRUE(joined(frames) == decodeVideo(cut));
    EXPECT_TRUE(readOne(*decoder, 0) == frames[0]);
    // The seek must stop at the first visible frame and not show a hidden one before it.
    EXPECT_TRUE(readOne(*decoder, 500'000) == frames[0]);
}

TEST(VideoDecoder, ConvertsOtherLayoutsAndFullRange) {
    for (const std::string layout : {"yuvj420p", "yuv444p", "yuv420p10le"}) {
        const std::string path = makeMedia(layout + ".mp4", kVideo + "-t 0.1 -s 70x46 -pix_fmt " + layout);
        EXPECT_LE(maxDifference(decodeVideo(path), joined(readAll(*openDecoded(path)))), 1) << layout;
    }
    const std::string raw = makeMedia("raw.avi", kVideo + "-t 0.1 -c:v rawvideo -pix_fmt bgr24");
    EXPECT_LE(maxDifference(decodeVideo(raw), joined(readAll(*openDecoded(raw)))), 1);
}

TEST(VideoDecoder, PadsAnOddSizeToEvenAndCropsIt) {
    const std::string path = makeMedia("odd.webm", kVideo + "-frames 1 -s 35x21 -c:v libvpx");
    const sp<MediaSource> decoder = openDecoded(path);
    const sp<MetaData> format = decoder->getFormat();
    std::array<int32_t, 4> crop{};
    format->findRect(kKeyCropRect, &crop[0], &crop[1], &crop[2], &crop[3]);
    // The edges are inclusive: 34 and 20 are the last column and row of 35x21.
    EXPECT_EQ(crop, (std::array{0, 0, 34, 20}));
    EXPECT_EQ(format->int32Or(kKeyWidth, 0), 36);
    EXPECT_EQ(format->int32Or(kKeyHeight, 0), 22);

    const Bytes reference = decodeVideo(path);
    Bytes padded;
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 36; ++x) padded.push_back(reference[std::min(y, 20) * 35 + std::min(x, 34)]);
    }
    // Chroma for 35x21 rounds up to 18x11, the same as for 36x22, so it follows unpadded after the
    // 735 bytes of luma.
    padded.insert(padded.end(), reference.begin() + 35 * 21, reference.end());
    EXPECT_EQ(readOne(*decoder).bytes, padded);
}

TEST(VideoDecoder, ScalesALaterSizeToTheOpeningOne) {
    Bytes stream = readFile(makeMedia("a.h264", kVideo + "-t 1 -bf 0"));
    const Bytes larger = readFile(makeMedia("b.h264", kVideo + "-t 0.2 -bf 0 -s 128x96"));
    // Raw H.264 streams can be joined end to end; the copy into AVI then makes one track whose
    // picture size changes after 25 frames.
    stream.insert(stream.end(), larger.begin(), larger.end());
    const std::string path = makeMedia("both.avi", "-i " + scratchFile("both.h264", stream) + " -c copy");
    EXPECT_GT(psnrDb(decodeVideo(path, "nv12", "-vsync passthrough"), joined(readAll(*openDecoded(path)))), 45);
}

TEST(VideoDecoder, GoesOnPastDamageAndDrainsBeforeABrokenEnd) {
    const std::string damaged =
        makeMedia("damaged.mp4", kVideo + "-g 10 -bf 0 -sc_threshold 0 -bsf:v 'noise=amount=eq(n\\,5)'");
    // Only packet 5 gets noise, so the last of the 50 frames must still come, at 49 * 40 000 µs.
    EXPECT_EQ(readAll(*openDecoded(damaged)).back().time, 1'960'000);

    // With faststart the index precedes the samples, so the file still opens after losing its last
    // quarter.
    Bytes cut = readFile(makeMedia("whole.mp4", kVideo + "-bf 0 -movflags faststart"));
    cut.resize(cut.size() * 3 / 4);
    const std::string path = scratchFile("cut.mp4", cut);
    const sp<MediaSource> track = openTrack(path);
    track->start();
    const size_t samples = readAll(*track, ERROR_MALFORMED).size();
    const sp<MediaSource> decoder = openDecoded(path);
    // Frames still held in the decoder have to come out before the error; one frame fewer than
    // samples is accepted.
    EXPECT_GE(readAll(*decoder, ERROR_MALFORMED).size(), samples - 1);
    EXPECT_EQ(readOne(*decoder).status, ERROR_END_OF_STREAM);
}

TEST(VideoDecoder, GivesAReaderThatSeeksOftenEachSyncFrameForItsOwnSample) {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) != 0 || CPU_COUNT(&cores) < 2) GTEST_SKIP() << "no frame threads";
    const std::string path = makeMedia("often.mp4", "-f lavfi -i testsrc2=s=64x48:r=25:d=4 -g 5 -bf 0 -sc_threshold 0");
    const std::vector<Read> frames = readAll(*openDecoded(path));
    ASSERT_EQ(frames.size(), 100U);
    std::atomic<int> fed{0};
    const sp<MediaSource> decoder = makeCodec(new CountedSource(openTrack(path), fed));
    decoder->start();
    /// @return the samples fed to the decoder for a seek to the sync frame `first` and `count` frames from there on.
    const auto feedFor = [&](size_t first, size_t count) {
        // The counter runs on over all calls, so only the difference belongs to this one.
        const int before = fed;
        EXPECT_TRUE(readOne(*decoder, frames[first].time) == frames[first]) << first;
        for (size_t i = first + 1; i < first + count; ++i) EXPECT_TRUE(readOne(*decoder) == frames[i]) << i;
        return fed - before;
    };
    // The first seek keeps the frame threads, which an export that reads on from there needs: each takes a sample
    // before the first frame comes out.
    EXPECT_GT(feedFor(50, 1), 1);
    // All of these are multiples of 5, so with -g 5 each goal is itself a sync frame and needs no
    // other sample.
    for (const size_t sync : {10, 20, 5, 90, 45}) EXPECT_EQ(feedFor(sync, 1), 1) << sync;
    // Reading on for longer brings the frame threads back. Until then each frame takes one sample, but for the few
    // frames that the decoder makes ahead of a reader who reads on.
    constexpr int kMostMadeAhead = 2;
    const int readingOn = feedFor(0, 40);
    EXPECT_GE(readingOn, 40);
    EXPECT_LE(readingOn, 40 + kMostMadeAhead);
    EXPECT_GT(feedFor(70, 1), 1);
}

TEST(VideoDecoder, LendsWithoutBoundAndTakesAllBackWhenDestroyedUnstopped) {
    const std::string path = makeMedia("a.mp4", kVideo);
    const Bytes reference = decodeVideo(path);
    const size_t descriptors = openDescriptorCount();
    sp<MediaSource> decoder = openDecoded(path);
    std::vector<MediaBuffer*> kept(40);
    for (MediaBuffer*& buffer : kept) ASSERT_EQ(decoder->read(&buffer), OK);
    // The first buffer must still hold its picture after 39 more reads with none released.
    EXPECT_TRUE(std::equal(kept[0]->range().begin(), kept[0]->range().end(), reference.begin()));
    // Drops the reference without a stop. The descriptor count to return to was taken before the
    // decoder was opened.
    decoder.clear();
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

}  // namespace
}  // namespace nuvorel::test
