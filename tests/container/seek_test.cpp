// Seeks and estimates, on files whose times are easy to work out by hand.
#include "fixtures.h"

namespace nuvorel::test {
namespace {

TEST(Seek, ChoosesItsSyncSampleByTheFlag) {
    // Sync samples at 0, 1000 and 2000 ms; the audio frames last 20 ms.
    const Packets video = fakeVops(300, 100, 10);
    const Packets audio = amrFrames(150);
    TestReader reader(writtenFile(video, audio, 7));
    const std::tuple<uint32_t, bool, uint32_t> cases[] = {
        {1500, true, 1000}, {1500, false, 2000}, {1000, true, 1000}, {1000, false, 1000},      {2500, true, 2000},
        {2500, false, 0},   {0, true, 0},        {1, false, 1000},   {UINT32_MAX, true, 2000},
    };
    for (const auto& [time, previous, expected] : cases) {
        SCOPED_TRACE(format("%u ms, flag %d", time, previous));
        EXPECT_EQ(reader.seek(time, previous), expected);
        EXPECT_TRUE(same(reader.video(), slice(video, expected / 10)));
        EXPECT_TRUE(same(reader.audio(), slice(audio, std::max(expected / 20, 1U) - 1)));
    }
}

TEST(Seek, IgnoresSyncNumbersThatDoNotRiseOrHaveNoTime) {
    Mp4 file = writtenFile(fakeVops(70, 10, 100), {});
    file.set("stss", 16, hex("00000000 0000000B 0000000B 00000005 0000001F 00000033 00000046"));
    file.setWord("stts", 16, 60);
    TestReader reader(file);
    EXPECT_EQ(reader.seek(0, true), 1000);
    EXPECT_EQ(reader.seek(1001, false), 3000);
    EXPECT_EQ(reader.seek(9000, true), 5000);
}

TEST(Seek, AudioAloneResumesOneFrameEarly) {
    Packets audio = amrFrames(300);
    TestReader uniform(writtenFile({}, audio));
    for (const auto& [time, frame] : {std::pair(0U, 0), {210U, 9}, {4010U, 199}, {UINT32_MAX, 299}}) {
        EXPECT_EQ(uniform.seek(time, false), time);
        EXPECT_TRUE(same(uniform.audio(), slice(audio, frame))) << time;
        EXPECT_EQ(get_audio_frame_nums_for_time_RE(time, uniform), 1U);
        EXPECT_TRUE(same(uniform.audio(), slice(audio, frame))) << time;
    }

    // One frame of 1 ms, then frames of 10 and 30 ms in turn: 4001 ms are 201 frames.
    for (size_t i = 0; i < audio.size(); ++i) audio[i].duration = i == 0 ? 8 : i % 2 == 1 ? 80 : 240;
    TestReader uneven(writtenFile({}, audio));
    EXPECT_EQ(uneven.seek(4005, false), 4005);
    EXPECT_TRUE(same(uneven.audio(), slice(audio, 200)));
}

TEST(Seek, WithoutASyncTableLooksForAnIntraPicture) {
    // Five seconds, so the guesses are the samples 1, 125, 250, 375 and 500; intra are 1, 241 and 481.
    const Packets video = fakeVops(625, 240, 8);
    Mp4 file = writtenFile(video, {});
    file.hide("stss");
    TestReader reader(file);
    EXPECT_NEAR(reader.seek(1200, true), 1920, 1);
    EXPECT_TRUE(same(reader.video(), slice(video, 240)));
    EXPECT_EQ(reader.seek(4500, true), -1);

    file.set("mp4v", 4, hex("'avc1'"));
    TestReader h264(file);
    EXPECT_EQ(h264.seek(1200, true), 992);
    EXPECT_TRUE(same(h264.video(), slice(video, 124)));

    // Under a second in all, and under one frame a second.
    for (const auto& [duration, reached] : {std::pair(10U, 0), {2000U, 4000}}) {
        Mp4 stills = writtenFile(fakeVops(5, 1, duration), {});
        stills.hide("stss");
        EXPECT_EQ(TestReader(stills).seek(5000, true), reached);
    }
}

using Triple = std::tuple<uint32_t, uint32_t, uint32_t>;

/// @return the result, the start and the end.
Triple timeEstimate(const std::string& path, uint32_t start, int32_t budget) {
    uint32_t first = 9;
    uint32_t last = 9;
    const uint32_t result = get_file_time_estimate(path.c_str(), start, budget, 1, &first, &last);
    return {result, first, last};
}

/// @return the start, the end and the size; all 0 exactly when the call fails.
Triple sizeEstimate(const std::string& path, uint32_t start, int32_t end) {
    Triple out{9, 9, 9};
    auto& [first, last, size] = out;
    const uint32_t result = get_file_size_estimate(path.c_str(), start, end, 1, &first, &last, &size);
    EXPECT_EQ(result, out != Triple());
    return out;
}

TEST(Estimate, AddsUpFramesAndTheirTableEntries) {
    // Five seconds of pictures that cost 84 + 16 bytes and last 40 ms, all intra; eight of sound at 32 bytes in 20 ms.
    const Packets video(125, {hex("000001B6 10") + Bytes(79), 40});
    Packets audio(400, {amrFrame(7, 0), 160});
    const std::string both = writtenFile(video, audio).save("both.mp4");
    constexpr int32_t kPicture = 100 + 2 * 32;
    EXPECT_EQ(timeEstimate(both, 1010, 1000), Triple(1, 1000, 1000));
    EXPECT_EQ(timeEstimate(both, 1010, 1580 + 10 * kPicture + 99), Triple(1, 1000, 1400));
    EXPECT_EQ(timeEstimate(both, 1010, 1580 + 10 * kPicture + 100), Triple(1, 1000, 1440));
    EXPECT_EQ(timeEstimate(both, 0, 1580 + 125 * kPicture + 5 * 32), Triple(1, 0, 5100));
    EXPECT_EQ(timeEstimate(both, 0, INT32_MAX), Triple(1, 0, 8000));
    EXPECT_EQ(timeEstimate(both, 0, 0), Triple(0, 0, 0));
    EXPECT_EQ(timeEstimate(both, 0x80000000, 5000), Triple(0, 0, 0));

    EXPECT_EQ(sizeEstimate(both, 1010, 2010), Triple(1000, 1960, 1580 + 24 * 100 + 49 * 32));
    EXPECT_EQ(sizeEstimate(both, 0, INT32_MAX), Triple(0, 5000, 1580 + 125 * 100 + 400 * 32));
    EXPECT_EQ(sizeEstimate(both, 500, 500), Triple());
    EXPECT_EQ(sizeEstimate(both, 0, -1), Triple());

    // Sizes that vary cost 4 bytes a frame more, and durations that do 12.
    audio.back().data = {0x7C};
    EXPECT_EQ(sizeEstimate(writtenFile({}, audio).save(), 110, 311), Triple(110, 310, 1580 + 10 * 36));
    audio.back().duration = 80;
    EXPECT_EQ(timeEstimate(writtenFile({}, audio).save(), 110, 1580 + 10 * 48 + 47), Triple(1, 110, 310));
}

}  // namespace
}  // namespace nuvorel::test
