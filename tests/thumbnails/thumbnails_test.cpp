/*
 * Drives one KrSbUtil through its session calls and its one-shot fetch, and checks the NV12
 * pictures against frame numbers or ffmpeg's rendering of the same source. A session is opened,
 * fetched from and closed; the one-shot takes an sElement and needs no open session. Both leave
 * their bytes in the fixture's one picture buffer, so a check must come before the next fetch.
 */
#include "nuvorel/KrSbUtil.h"
#include "support/allocation_watch.h"
#include "tracks/fixtures.h"
#include "tracks/scripted_file.h"

using namespace android;
using testing::ElementsAre;
using testing::Pair;

namespace nuvorel::test {
namespace {

constexpr krThumbNailConfig kSmart{KR_FETCH_SMART, EXACT_FRAME};

// The element borrows the characters of path, so the string must outlive it. The pan starts and
// ends on the same rectangle, 640 x 480 around a 320 x 240 reference: the picture stands at twice
// its size, and its middle half shows throughout.
sElement elementOf(uint32_t type, std::string& path, uint32_t startTime = 0) {
    sElement element{};
    element.ElementType = type;
    element.pcInpFileName = path.data();
    element.Start_time = startTime;
    element.End_time = 1000;
    element.kenBurnsReference = {0, 0, 320, 240};
    element.kenBurnsStart = element.kenBurnsEnd = {-160, -120, 480, 360};
    return element;
}

class Thumbnails : public TrackTest {
protected:
    // Runs before the base destructor, whose checks would otherwise meet the session's connection
    // and surface. The result is ignored, since a test may have closed the session already.
    ~Thumbnails() override { utility.thumbnailDeInit(); }

    uint32_t open(const std::string& path) { return utility.thumbnailInit(path.c_str(), nullptr); }

    /// Each leaves the picture in `picture`, which is no larger than it must be.
    uint32_t fetch(uint32_t wanted, krThumbNailConfig config = kSmart, uint32_t width = 64, uint32_t height = 48,
                   sElement* pan = nullptr) {
        // NV12 takes one and a half bytes a pixel, 4608 for 64 x 48. The 0xAA filling shows which
        // bytes a call left alone.
        picture = Bytes(width * height * 3 / 2, 0xAA);
        // Goes in as the time asked for and comes back as the time of the frame delivered.
        time = wanted;
        uint32_t size = 0;
        return utility.getAFrame(pan, width, height, config, &time, &size, picture.data(), pan != nullptr);
    }
    uint32_t fetchOnce(sElement element, uint32_t width = 320, uint32_t height = 240, bool pan = false) {
        picture = Bytes(width * height * 3 / 2, 0xAA);
        return utility.createAndGetAFrame(&element, width, height, {}, nullptr, nullptr, picture.data(), pan);
    }

    KrSbUtil utility;
    Bytes picture;
    uint32_t time = 0;
};

// Sync frames lie at 0, 2000 and 4000 ms, so 3500 is closest to frame 120 and follows frame 60. An
// exact fetch gives the first frame not earlier than the time: 5001 is just past frame 150 and
// gives 151. The order of the rows matters, since asking for 1000 twice running moves on from
// frame 30 to 31.
TEST_F(Thumbnails, FetchesHitTheExactFrame) {
    ASSERT_EQ(open(makeNumberedClip(30, 6)), kSuccess);
    const struct {
        krThumbNailConfig config;
        uint32_t time;
        int frame;
    } kFetches[] = {
        {kSmart, 0, 0},
        {kSmart, 1000, 30},
        {kSmart, 1000, 31},
        {kSmart, 2100, 63},
        {kSmart, 5001, 151},
        {kSmart, 500, 15},
        {{0, EXACT_FRAME}, 500, 15},
        {{KR_FETCH_SMART, CLOSEST_SYNC}, 3500, 120},
        {{KR_FETCH_STRETCHED, SEEK_PREVIOUS_SYNC}, 3500, 60},
        {kSmart, 500, 15},  // the last smart fetch's time, but the decoder has moved since
    };
    for (const auto& wanted : kFetches) {
        ASSERT_EQ(fetch(wanted.time, wanted.config), kSuccess);
        EXPECT_EQ(frameNumberOf(picture[0]), wanted.frame);
        EXPECT_EQ(time, wanted.frame * 1000U / 30);
    }
    EXPECT_EQ(fetch(5000), kSuccess);
    EXPECT_EQ(fetch(7000), kEndOfStream);
    ASSERT_EQ(fetch(5500), kSuccess) << "the decoder has run past this frame";
    EXPECT_EQ(frameNumberOf(picture[0]), 165);
}

// The decoder stands at 1000. A sync frame at 1300 is 300 ms ahead and is reached by decoding on;
// one at 1301 is worth a seek.
TEST_F(Thumbnails, TheSmartFetchSeeksOnlyWhenThatSavesEnough) {
    constexpr size_t kFrameBytes = 64 * 48 * 3 / 2;
    for (const auto& [syncTime, decoderSeeks] : {std::pair(1300, 0), {1301, 1}}) {
        ScriptedFile file({makeFormat(MEDIA_MIMETYPE_VIDEO_AVC, {{kKeyWidth, 64}, {kKeyHeight, 48}})},
                          {Step::frame(1000, kFrameBytes), Step::frame(syncTime), Step::frame(5000, kFrameBytes)});
        ASSERT_EQ(open(file.path), kSuccess);
        ASSERT_EQ(fetch(1000, {0, EXACT_FRAME_WITHOUT_SEEK}), kSuccess);
        ASSERT_EQ(fetch(5000), kSuccess);
        EXPECT_EQ(std::ssize(file.seeks), 1 + decoderSeeks) << "one is the look-up's";
        // The scripted file is destroyed at the end of the round while utility lives on, so the
        // session has to end first.
        utility.thumbnailDeInit();
    }
}

TEST_F(Thumbnails, AClipIsFittedStretchedOrTurned) {
    const std::string still = makeStill("a.png", 160, 120);
    std::string clip = makeMedia("a.mp4", "-i " + still + " -pix_fmt yuv420p -qp 4");
    ASSERT_EQ(open(clip), kSuccess);
    ASSERT_EQ(fetch(0, {KR_FETCH_STRETCHED, EXACT_FRAME}, 256, 96), kSuccess);
    EXPECT_GT(psnrDb(filteredStill(still, "scale=256:96"), picture), 30);
    ASSERT_EQ(fetch(0, {0, EXACT_FRAME}, 256, 96), kSuccess);
    // The 4:3 clip fills the height of 96 at a width of 128, which leaves (256 - 128) / 2 = 64
    // columns on either side of the part compared.
    EXPECT_GT(psnrDb(filteredStill(still, "scale=128:96"), columnsOf(picture, 256, 64, 128)), 30);
    ASSERT_EQ(fetchOnce(elementOf(kVideoElement, clip)), kSuccess);
    EXPECT_GT(psnrDb(filteredStill(still, "scale=320:240"), picture), 30);

    // The turn is only metadata, and the coded frames stay 160 x 120. Shown upright they are 120 x
    // 160, the same shape as 96 x 128, so there are no bars.
    const std::string turned = makeMedia("turned.mp4", "-i " + clip + " -c copy -metadata:s:v rotate=90");
    ASSERT_EQ(open(turned), kSuccess);
    ASSERT_EQ(fetch(0, kSmart, 96, 128), kSuccess);
    const std::string shown = ffmpeg("-i " + turned + " -s 96x128 -pix_fmt nv12 -f rawvideo -");
    EXPECT_GT(psnrDb(reinterpret<uint8_t>(shown), picture), 30);
}

TEST_F(Thumbnails, AChangeOfFormatIsFollowed) {
    const Format planar = makeFormat("", {{kKeyWidth, 128}, {kKeyHeight, 96}, {kKeyColorFormat, 19}});
    Step frame{OK, 0, Bytes(128 * 96, 100)};
    // Each resize appends only the growth: after 12288 bytes of luma come 3072 of 50, then 3072 of
    // 200. Copied unchanged, these separate planes would end the picture in 200, 200 instead of
    // the interleaved 50, 200.
    frame.bytes.resize(128 * 96 * 5 / 4, 50);
    frame.bytes.resize(128 * 96 * 3 / 2, 200);
    ScriptedFile file({makeFormat(MEDIA_MIMETYPE_VIDEO_AVC, {{kKeyWidth, 64}, {kKeyHeight, 48}})},
                      {Step::change(planar), frame});
    const auto lastChromaPair = [&] { return std::pair(picture[picture.size() - 2], picture.back()); };
    ASSERT_EQ(open(file.path), kSuccess);
    // A session reports the change in place of a picture, and the caller has to fetch again. The
    // one-shot below absorbs the change and returns the picture at once.
    EXPECT_EQ(fetch(0, {0, EXACT_FRAME}), kFormatChanged);
    ASSERT_EQ(fetch(0, {0, EXACT_FRAME}), kSuccess);
    EXPECT_THAT(lastChromaPair(), Pair(50, 200));
    utility.thumbnailDeInit();

    // Puts the script back to the old format and forgets the session's seeks, so that the list
    // holds only the one-shot's two, both to 70 ms or 70'000 microseconds.
    file.decodedFormat = file.streams[0];
    file.steps = {Step::change(planar), frame};
    file.seeks.clear();
    ASSERT_EQ(fetchOnce(elementOf(kVideoElement, file.path, 70)), kSuccess);
    EXPECT_THAT(lastChromaPair(), Pair(50, 200));
    EXPECT_THAT(file.seeks, ElementsAre(Pair(70'000, 0), Pair(70'000, 0)));
}

TEST_F(Thumbnails, StillsComeAtTheSizeAskedFor) {
    for (const char* name : {"a.jpg", "a.png"}) {
        std::string path = makeStill(name, 400, 300);
        ASSERT_EQ(open(path), kSuccess);
        for (const uint32_t width : {640, 128}) {
            const Bytes reference = filteredStill(path, format("scale=%u:-1", width));
            ASSERT_EQ(fetch(0, kSmart, width, width * 3 / 4), kSuccess);
            EXPECT_GT(psnrDb(reference, picture), 30);
            ASSERT_EQ(fetchOnce(elementOf(kImageElement, path), width, width * 3 / 4), kSuccess);
            EXPECT_GT(psnrDb(reference, picture), 30);
        }
    }
}

TEST_F(Thumbnails, AStillPansAsItsElementSays) {
    std::string path = makeStill("a.jpg", 400, 300);
    const Bytes centre = filteredStill(path, "crop=iw/2:ih/2,scale=320:240");
    sElement element = elementOf(kImageElement, path);
    ASSERT_EQ(open(path), kSuccess);
    for (int call = 0; call < 4; ++call) {  // The pan has ended after the second.
        ASSERT_EQ(fetch(1000, kSmart, 320, 240, &element), kSuccess);
        EXPECT_GT(psnrDb(centre, picture), 30);
    }
    ASSERT_EQ(fetchOnce(element, 320, 240, true), kSuccess);
    EXPECT_GT(psnrDb(centre, picture), 30);
}

TEST_F(Thumbnails, TheOneShotTakesASyncFrameOrRefuses) {
    std::string clip = makeNumberedClip(30, 3);
    std::string missing = scratchPath("missing.mp4");
    // Frame 87 stands at 2900 ms; the one-shot gives the sync frame before it, number 60 at 2000.
    ASSERT_EQ(fetchOnce(elementOf(kVideoElement, clip, 2900)), kSuccess);
    EXPECT_EQ(frameNumberOf(picture[0]), 60);
    EXPECT_EQ(fetchOnce(elementOf(kVideoElement, clip), 320, 180), kBadArgument);
    EXPECT_EQ(fetchOnce(elementOf(kVideoElement, missing)), kMissingResource);
    EXPECT_EQ(fetchOnce(elementOf(kImageElement, clip)), kNoUsableStream);
    // This type gives success without a picture: fetchOnce has just refilled the buffer, and its
    // bytes are still 0xAA.
    EXPECT_EQ(fetchOnce(elementOf(7, clip)), kSuccess);
    EXPECT_THAT(picture, testing::Each(0xAA));
}

TEST_F(Thumbnails, OnlyAnOpenSessionGivesFrames) {
    const std::string clip = makeNumberedClip(30, 0.2);
    EXPECT_EQ(fetch(0), kWrongState);
    EXPECT_EQ(utility.thumbnailDeInit(), kSuccess);
    // Opening again without closing has to give back the previous session's surface, or the fifth
    // call would find none.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(open(clip), kSuccess) << "there are only four surfaces";
    // A failed open also ends the session that was there, so the fetch after it has none to use.
    EXPECT_EQ(open(scratchFile("a.jpeg", Bytes(9))), kNoUsableStream);
    EXPECT_EQ(fetch(0), kWrongState);
    EXPECT_EQ(open(scratchFile("a.bmp", Bytes(9))), kNoUsableStream);
    EXPECT_EQ(fetch(0), kWrongState);
    EXPECT_EQ(utility.thumbnailDeInit(), kWrongState);
}

TEST_F(Thumbnails, ProbingLeavesTheSessionAlone) {
    const std::string clip = makeMedia("a.M4V",
                                       "-f lavfi -i testsrc2=s=96x64:r=20:d=0.5 -f lavfi -i sine=d=0.5:r=32000 "
                                       "-ac 2 -f mp4");
    ASSERT_EQ(open(makeNumberedClip(30, 0.5)), kSuccess);
    KrMediaInfo info{};
    ASSERT_EQ(utility.getFileInfo(clip.c_str(), &info), kSuccess);
    EXPECT_EQ(utility.getFileInfo("clip.txt", &info), kNoUsableStream);
    EXPECT_EQ(utility.getFileInfo("icon.png", &info), kWrongState);
    EXPECT_THAT(std::tie(info.video.codecType, info.video.inputWidth, info.video.frameRate, info.video.duration),
                testing::FieldsAre(KR_VIDEO_CODEC_H264, 96, 20, 500));
    EXPECT_THAT(std::tie(info.audio.codecType, info.audio.channelCount, info.audio.samplingFreq),
                testing::FieldsAre(KR_AUDIO_CODEC_AAC, 2, 32000));
    // The session still reads its own clip: 100 ms at 30 frames a second is frame 3.
    ASSERT_EQ(fetch(100), kSuccess);
    EXPECT_EQ(frameNumberOf(picture[0]), 3);
}

TEST_F(Thumbnails, ExhaustedMemoryGivesAResultCode) {
    for (auto [type, path] :
         {std::pair(kVideoElement, makeNumberedClip(30, 0.2)), {kImageElement, makeStill("a.jpg", 64, 48)}}) {
        const sElement element = elementOf(type, path);
        failEachAllocation([&](const AllocationWatch& watch) {
            iKrSbUtil* prober = iKrSbUtil::getObject();
            KrMediaInfo info{};
            if (prober != nullptr) prober->getFileInfo(element.pcInpFileName, &info);
            iKrSbUtil::delObject(prober);
            const bool fetched =
                open(element.pcInpFileName) == kSuccess && fetch(0) == kSuccess && fetchOnce(element) == kSuccess;
            // A round may succeed in spite of a failed allocation, but it may fail only because of
            // one.
            EXPECT_TRUE(fetched || watch.failed());
            utility.thumbnailDeInit();
        });
    }
}

TEST_F(Thumbnails, ThereAreNineteenCaptionLayers) {
    // No layer is given back here, so the twentieth call finds none.
    for (int32_t layer = 0; layer < 19; ++layer) EXPECT_EQ(utility.getUsableCaptionLayer(), layer);
    EXPECT_EQ(utility.getUsableCaptionLayer(), -1);
}

}  // namespace
}  // namespace nuvorel::test
