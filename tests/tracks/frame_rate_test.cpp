// The video track's constant-rate output and its transition frames.
#include "support/allocation_watch.h"
#include "tracks/fixtures.h"
#include "tracks/scripted_file.h"

using namespace android;
using testing::ElementsAre;
using testing::Pair;

namespace nuvorel::test {
namespace {

using FrameRate = TrackTest;

/// A slot's time, and the number of the frame that serves it.
using Slots = std::vector<std::pair<uint32_t, int>>;

Slots nextSlots(iKrTrack& track, size_t limit = SIZE_MAX) {
    Slots slots;
    LentFrame frame(track);
    // The limit is tested first, so no slot beyond it is taken and a later call carries on from
    // the next one.
    while (slots.size() < limit && frame.generateAtTargetRate() == kSuccess) {
        slots.emplace_back(frame.time(), frameNumberOf(frame.data()[0]));
    }
    return slots;
}

Format videoAt(int32_t rate, int64_t milliseconds = 0) {
    return makeFormat(MEDIA_MIMETYPE_VIDEO_AVC, {{kKeyFrameRate, rate}}, milliseconds);
}

TEST_F(FrameRate, AFasterSourceLosesFramesAndASlowerOneRepeatsThem) {
    const TrackPtr fast = openVideo(makeNumberedClip(30, 1));
    fast->setTargetFramerate(15, 1000);
    EXPECT_THAT(nextSlots(*fast, 4), ElementsAre(Pair(0, 0), Pair(66, 2), Pair(133, 4), Pair(200, 6)));

    const TrackPtr slow = openVideo(makeNumberedClip(15, 1));
    slow->setTargetFramerate(30, 1000);
    // Source frames lie at 0, 66, 133 and 200 ms. Slot 33 takes frame 1; slot 66 takes frame 2,
    // which is still later than slot 100 and serves that one too.
    EXPECT_THAT(nextSlots(*slow, 5), ElementsAre(Pair(0, 0), Pair(33, 1), Pair(66, 2), Pair(100, 2), Pair(133, 3)));
}

TEST_F(FrameRate, TheGridRunsFromTheSeekToTheEndTimeAndOutlastsReopening) {
    const std::string path = makeNumberedClip(30, 3);
    const TrackPtr track = openVideo(path);
    EXPECT_EQ(LentFrame(*track).generateAtTargetRate(), kBadArgument);
    EXPECT_EQ(track->setTargetFramerate(0, 2000), kBadArgument);
    ASSERT_EQ(track->setTargetFramerate(30, 2000), kSuccess);

    track->deInit();
    // Refused while the track is closed. The refused values must not replace the 30 and 2000 set
    // before, which the reopened track goes on using.
    EXPECT_EQ(track->setTargetFramerate(5, 5), kWrongState);
    track->init(path.c_str());
    track->setSeekMode(EXACT_FRAME, 1000);
    const Slots slots = nextSlots(*track, 30);
    ASSERT_EQ(slots.size(), 30U);
    // Rounding must not add up from slot to slot: steps of 33 ms would put slot 29 at 1957 instead
    // of 1966.
    for (int i = 0; i < 30; ++i) EXPECT_THAT(slots[i], Pair(1000 + i * 1000 / 30, 30 + i));
    LentFrame frame(*track);
    // The end time is not a slot itself, and asking again does not move past it.
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(frame.generateAtTargetRate(), kEndOfStream);
        EXPECT_EQ(frame.time(), 2000U);
    }
}

TEST_F(FrameRate, ANewRateTakesOverAtTheNextSlot) {
    const TrackPtr track = openVideo(makeNumberedClip(30, 1));
    track->setTargetFramerate(30, 1000);
    nextSlots(*track, 6);
    track->setTargetFramerate(10, 550);
    // Six slots at 30 a second end at 166, so the new grid starts at 200. Up to 550 there is room
    // for three whole slots of 100 ms, and 500 is not served.
    EXPECT_THAT(nextSlots(*track), ElementsAre(Pair(200, 6), Pair(300, 9), Pair(400, 12)));
}

TEST_F(FrameRate, TheLastFrameIsHeldToTheEndTime) {
    const TrackPtr track = openVideo(makeNumberedClip(24, 2));
    track->setTargetFramerate(30, 2500);
    const Slots slots = nextSlots(*track);
    // 2500 * 30 / 1000 slots. The source's last frame, number 47, stands at 1958 ms and has to
    // fill the rest up to 2466.
    ASSERT_EQ(slots.size(), 75U);
    EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end(), [](auto a, auto b) { return a.second < b.second; }));
    EXPECT_THAT(slots.back(), Pair(2466, 47));
}

TEST_F(FrameRate, AnOlderCopyIsNeverHeld) {
    // The frame at 150 is copied; the stream then ends long before its duration.
    const ScriptedFile file({videoAt(20, 9000)}, {Step::frame(0), Step::frame(150), Step::frame(160)});
    const TrackPtr track = openVideo(file.path);
    track->setTargetFramerate(20, 9000);
    std::vector<int> served;
    for (LentFrame frame(*track); frame.generateAtTargetRate() == kSuccess;) served.push_back(frame.data()[0]);
    // Slots lie 50 ms apart. Frame 150 serves 50 and, as a copy, 100; slot 150 takes frame 160. At
    // 200 the stream has ended, and the copy of 150 must not come back after 160.
    EXPECT_THAT(served, ElementsAre(0, 150, 150, 160));
}

TEST_F(FrameRate, AFormatChangeDropsTheCopyAndLaterFramesMayBeHuge) {
    constexpr size_t kHuge = 4096 * 3072 * 3 / 2;
    ScriptedFile file({videoAt(10)}, {Step::frame(0), Step::change(videoAt(10))});
    const TrackPtr track = openVideo(file.path);
    track->setTargetFramerate(10, 9000);
    LentFrame frame(*track);
    EXPECT_EQ(frame.generateAtTargetRate(), kSuccess);
    EXPECT_EQ(frame.generateAtTargetRate(), kFormatChanged);
    EXPECT_EQ(frame.generateAtTargetRate(), kEndOfStream);

    file.steps = {Step::frame(250, kHuge)};
    // Frame 250 is later than slots 100 and 200 and serves both, the second time from a copy that
    // has to hold all 18,874,368 bytes.
    for (int call = 0; call < 2; ++call) {
        ASSERT_EQ(frame.generateAtTargetRate(), kSuccess);
        ASSERT_EQ(frame.size(), kHuge);
        EXPECT_EQ(frame.bytes().back(), 250);
    }
}

TEST_F(FrameRate, ExhaustedMemoryGivesAResultCode) {
    // With 15 frames a second for 30 slots, frames have to be repeated, so the copying meets
    // failed allocations too.
    const std::string path = makeNumberedClip(15, 0.4);
    failEachAllocation([&](const AllocationWatch& watch) {
        const TrackPtr track(iKrTrack::getVideoTrackObject());
        if (!track || track->init(path.c_str()) != kSuccess) return;
        track->setTargetFramerate(30, 400);
        LentFrame frame(*track);
        uint32_t result = kSuccess;
        while (result == kSuccess) result = frame.generateAtTargetRate();
        // A lack of memory must not pass for the end of the stream.
        EXPECT_EQ(result, watch.failed() ? kOutOfMemory : kEndOfStream);
    });
}

TEST_F(FrameRate, TransitionsGetAboutFifteenFramesASecond) {
    // The rates stand on both sides of each boundary. 19 and 110 keep each frame, 20 to 27 two in
    // three, 28 to 39 one in two, 40 to 69 one in four and 70 to 109 one in eight. Thus 28 gives
    // 14 frames a second and 69 gives 17.
    const std::pair<int32_t, std::vector<uint32_t>> kCases[] = {
        {19, {0, 1, 2, 3}},   {20, {1, 2, 4, 5}},   {27, {1, 2, 4, 5}},    {28, {1, 3, 5, 7}},     {39, {1, 3, 5, 7}},
        {40, {3, 7, 11, 15}}, {69, {3, 7, 11, 15}}, {70, {7, 15, 23, 31}}, {109, {7, 15, 23, 31}}, {110, {0, 1, 2, 3}},
    };
    ScriptedFile file({videoAt(24)}, {Step::frame(0), Step::frame(1)});
    const TrackPtr track = openVideo(file.path);
    LentFrame frame(*track);
    ASSERT_EQ(frame.generateForTransition(), kSuccess);
    for (const auto& [rate, expected] : kCases) {
        file.steps = {Step::change(videoAt(rate))};
        // One in eight puts the fourth served frame at 31, so 32 frames are just enough.
        for (int i = 0; i < 32; ++i) file.steps.push_back(Step::frame(i));
        ASSERT_EQ(frame.generateForTransition(), kFormatChanged);
        std::vector<uint32_t> served;
        while (served.size() < 4 && frame.generateForTransition() == kSuccess) served.push_back(frame.time());
        EXPECT_EQ(served, expected) << rate << " frames a second";
    }
}

TEST_F(FrameRate, ATransitionBeginsAtTheSeekTime) {
    const TrackPtr track = openVideo(makeNumberedClip(30, 3));
    track->setSeekMode(SEEK_PREVIOUS_SYNC, 2800);
    std::vector<int> served;
    for (LentFrame frame(*track); frame.generateForTransition() == kSuccess;) {
        served.push_back(frameNumberOf(frame.data()[0]));
    }
    // Frame 84 stands at 2800 ms, well past the sync frame 60 before it. One in two drops 84 and
    // serves 85, and the clip ends with 89.
    EXPECT_THAT(served, ElementsAre(85, 87, 89));
}

}  // namespace
}  // namespace nuvorel::test
