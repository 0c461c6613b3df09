/*
 * Checks what video tracks decode, report and seek to, using two kinds of input. Generated clips
 * are compared with ffprobe and a reference decode, or carry a number in their pixels that tells
 * which frame was lent. Scripted files supply empty buffers, format changes and errors at chosen
 * reads. Most tests open a track, pull frames through one LentFrame and compare bytes, times and
 * description; the last two handle raw frame pointers to check who gives back what at the close.
 */
#include <cmath>
#include <optional>

#include "nuvorel/KrCommonTrack.h"
#include "nuvorel/hw_post_processing.h"
#include "support/log_capture.h"
#include "tracks/fixtures.h"
#include "tracks/next_frame.h"
#include "tracks/scripted_file.h"

using namespace android;
using testing::ElementsAre;
using testing::Pair;

namespace nuvorel::test {
namespace {

// Starts from a zeroed struct, so a field that the track leaves alone reads as 0.
KrVideoMediaInfo infoOf(iKrTrack& track) {
    KrVideoMediaInfo info{};
    EXPECT_EQ(track.getVideoInfo(&info), kSuccess);
    return info;
}

// Rounds to whole microseconds before cutting down to milliseconds, so that a floating-point error
// just below a whole millisecond does not lose one. "0.066667" becomes 66667 and then 66.
uint32_t millisecondsOf(const std::string& seconds) {
    return std::llround(std::stod(seconds) * 1e6) / 1000;
}

// One generated clip and the codec the track must report for it. The name becomes the suffix of
// the test's name, and the options go to the encoder.
struct Clip {
    const char* name;
    const char* file;
    uint32_t width;
    uint32_t height;
    const char* options;
    KrCodecType codec;
};

class RealClips : public TrackTest, public testing::WithParamInterface<Clip> {};

// The first clip has B-frames, so its frames are stored in another order than they are shown. The
// second has sides that are no multiple of 16, so padding added by a decoder would show up in the
// bytes. H.263 gets 176x144 because its baseline allows only a few fixed sizes.
INSTANTIATE_TEST_SUITE_P(
    Video, RealClips,
    testing::Values(Clip{"H264", "a.mp4", 160, 96, "-c:v libx264 -preset veryfast -bf 2", KR_VIDEO_CODEC_H264},
                    Clip{"UnalignedWidth", "a.mkv", 150, 70, "-c:v libx264 -preset veryfast", KR_VIDEO_CODEC_H264},
                    Clip{"Mpeg4", "a.avi", 160, 96, "-c:v mpeg4", KR_VIDEO_CODEC_MPEG4},
                    Clip{"H263", "a.3gp", 176, 144, "-c:v h263", KR_VIDEO_CODEC_H263},
                    Clip{"Vp8", "a.webm", 160, 96, "-c:v libvpx -cpu-used 8", KR_VIDEO_CODEC_VP8},
                    Clip{"Wmv2", "a.wmv", 160, 96, "-c:v wmv2", KR_VIDEO_CODEC_WMV2}),
    [](const auto& test) { return test.param.name; });

TEST_P(RealClips, FramesStampsAndDescriptionAreThoseOfFfmpeg) {
    const Clip& clip = GetParam();
    const std::string path = makeMedia(
        clip.file, format("-f lavfi -i testsrc2=s=%ux%u:r=25:d=0.6 %s", clip.width, clip.height, clip.options));
    const TrackPtr track = openVideo(path);

    KrMediaInfo probed{};
    ASSERT_EQ(track->getMediaProperties(path.c_str(), &probed), kSuccess);
    EXPECT_EQ(probed.audio.codecType, KR_AUDIO_CODEC_INVALID);
    const std::string described = probe(path, "v", "stream=width,height,r_frame_rate").at(0);
    const uint32_t duration = millisecondsOf(probe(path, "v", "format=duration").at(0));
    // The probe by path and the open track must give the same description, so both go through the
    // same checks.
    for (const KrVideoMediaInfo& info : {probed.video, infoOf(*track)}) {
        EXPECT_EQ(info.codecType, clip.codec);
        // The track's rate is a whole number while ffprobe prints a fraction, hence the "/1": the
        // first clip reads "160,96,25/1".
        EXPECT_EQ(format("%u,%u,%u/1", info.inputWidth, info.inputHeight, info.frameRate), described);
        EXPECT_EQ(info.duration, duration);
        EXPECT_EQ(info.videoOrientation, 0U);
    }
    EXPECT_EQ(infoOf(*track).colorFormat, KR_COLOR_SEMI_PLANAR);
    EXPECT_EQ(infoOf(*track).cropInfo.mCropWidth, clip.width);

    Bytes frames;
    std::vector<uint32_t> times;
    LentFrame frame(*track);
    while (frame.decode() == kSuccess) {
        frames.insert(frames.end(), frame.bytes().begin(), frame.bytes().end());
        times.push_back(frame.time());
    }
    // One more call after the loop shows that the end is reported again and that no other error
    // stopped the loop.
    EXPECT_EQ(frame.decode(), kEndOfStream);
    EXPECT_TRUE(frames == decodeVideo(path));
    std::vector<uint32_t> expected;
    for (const auto& line : probe(path, "v", "frame=best_effort_timestamp_time")) {
        expected.push_back(millisecondsOf(line));
    }
    EXPECT_EQ(times, expected);
}

using Video = TrackTest;

// The select filter drops frames 5 to 11, so 23 of 30 remain. Frame 4 is at 4 / 30 s = 133 ms and
// the next one kept, frame 12, at 400 ms.
TEST_F(Video, APhonesTurnedFullRangeVariableRateClipPlays) {
    const std::string upright = makeMedia(
        "upright.mp4",
        "-f lavfi -i testsrc2=s=160x90:r=30:d=1 -f lavfi -i sine=d=1:r=48000 -vf \"select='not(between(n,5,11))'\" "
        "-fps_mode vfr -pix_fmt yuvj420p -c:v libx264 -preset veryfast -video_track_timescale 90000");
    // Copies the encoded stream and changes only the rotation tag.
    const std::string path = makeMedia("phone.mp4", "-i " + upright + " -c copy -metadata:s:v rotate=270");
    const TrackPtr track = openVideo(path);
    // ffprobe counts the other way round.
    const int counterClockwise = std::stoi(split(probe(path, "v", "stream_side_data=rotation").at(0), ',').back());
    // Turns a signed counter-clockwise angle into a clockwise one from 0 to 359: 90 gives 270, and
    // -90 gives 450 % 360 = 90.
    EXPECT_EQ(infoOf(*track).videoOrientation, (360U - counterClockwise) % 360);
    // Without this, a clip that lost its rotation tag would pass the line above with 0 on both
    // sides.
    EXPECT_NE(counterClockwise, 0);

    KrMediaInfo probed{};
    ASSERT_EQ(track->getMediaProperties(path.c_str(), &probed), kSuccess);
    EXPECT_THAT(std::tie(probed.audio.codecType, probed.audio.samplingFreq, probed.audio.channelCount),
                testing::FieldsAre(KR_AUDIO_CODEC_AAC, 48000, 1));

    std::vector<uint32_t> times;
    for (LentFrame frame(*track); frame.decode() == kSuccess; times.push_back(frame.time())) {
        EXPECT_EQ(frame.size(), 160U * 90 * 3 / 2);
    }
    ASSERT_EQ(times.size(), 23U);
    EXPECT_THAT(std::tie(times[4], times[5]), testing::FieldsAre(133, 400));
}

TEST_F(Video, SeeksAndLookUpsHitTheExactFrame) {
    const TrackPtr track = openVideo(makeNumberedClip(30, 6));
    // The rows run in order on one track, and some depend on the row before. Sync frames are 0, 60
    // and 120, at 0, 2000 and 4000 ms. An exact seek takes the first frame not before the time:
    // 4501 skips frame 135 at 4500 and gives 136. Without a seek the track only reads on, so time
    // 0 after frames 75 and 76 gives 77. The unknown mode 9 lands on the sync frame before 1900,
    // not on the closer frame 60.
    const struct {
        SeekMode mode;
        uint32_t time;
        int frame;
    } kSeeks[] = {
        {EXACT_FRAME, 1000, 30},
        {EXACT_FRAME, 4501, 136},
        {EXACT_FRAME, 66, 2},
        {SEEK_PREVIOUS_SYNC, 3999, 60},
        {SEEK_PREVIOUS_SYNC, 4000, 120},
        {CLOSEST_SYNC, 1500, 60},
        {CLOSEST_SYNC, 2900, 60},
        {EXACT_FRAME_WITHOUT_SEEK, 2500, 75},
        {EXACT_FRAME_WITHOUT_SEEK, 0, 77},
        {SeekMode{9}, 1900, 0},
        {SEEK_PREVIOUS_SYNC, 99000, 120},
    };
    LentFrame frame(*track);
    for (const auto& seek : kSeeks) {
        SCOPED_TRACE(format("mode %u to %u", seek.mode, seek.time));
        ASSERT_EQ(track->setSeekMode(seek.mode, seek.time), kSuccess);
        ASSERT_EQ(frame.decode(), kSuccess);
        EXPECT_EQ(frameNumberOf(frame.data()[0]), seek.frame);
        EXPECT_EQ(frame.time(), seek.frame * 1000U / 30);

        // Each look-up takes a time and overwrites it with that of a sync frame: 4500 becomes
        // 4000, and 1500 becomes 2000, which is nearer than 0.
        uint32_t previous = 4500;
        uint32_t closest = 1500;
        EXPECT_EQ(track->getPreviousIFrameTimeStamp(&previous), kSuccess);
        EXPECT_EQ(track->getClosestIFrameTimeStamp(&closest), kSuccess);
        EXPECT_THAT(std::pair(previous, closest), Pair(4000, 2000));

        ASSERT_EQ(frame.decode(), kSuccess);
        EXPECT_EQ(frameNumberOf(frame.data()[0]), seek.frame + 1) << "neither the seek nor a look-up may act again";
    }
    track->setSeekMode(EXACT_FRAME, 7000);
    EXPECT_EQ(frame.decode(), kEndOfStream);
    // A seek also works after the end was reached. Frame 179 is the last, at 179000 / 30 = 5966
    // ms.
    track->setSeekMode(EXACT_FRAME, 5966);
    ASSERT_EQ(frame.decode(), kSuccess);
    EXPECT_EQ(frameNumberOf(frame.data()[0]), 179);
}

TEST_F(Video, TellsTheNextFrameAndLendsItAsItWouldHave) {
    const TrackPtr track = openVideo(makeNumberedClip(30, 2));
    auto* const next = dynamic_cast<NextFrameTime*>(track.get());
    ASSERT_NE(next, nullptr);
    LentFrame frame(*track);
    ASSERT_EQ(frame.decode(), kSuccess);
    // Of the 60 frames, only 0 to 58 have a successor, so the last one is checked after the loop.
    for (int number = 0; number < 59; ++number) {
        SCOPED_TRACE(format("frame %d", number));
        // Copied before the look ahead, since reading on might overwrite the lent buffer.
        const Bytes lent = copyOf(frame.bytes());
        EXPECT_EQ(frameNumberOf(lent.at(0)), number);
        const std::optional<uint32_t> time = next->nextFrameTime();
        EXPECT_EQ(time, (number + 1) * 1000U / 30);
        EXPECT_EQ(next->nextFrameTime(), time) << "asked again, it reads no further";
        EXPECT_TRUE(copyOf(frame.bytes()) == lent) << "the frame lent stays as it was";
        uint32_t last = 0;
        EXPECT_EQ(track->getLastDecodedTimeStamp(&last), kSuccess);
        // The last decoded time stays that of the lent frame, even though a later one has been
        // read.
        EXPECT_EQ(last, number * 1000U / 30);
        ASSERT_EQ(frame.decode(), kSuccess);
        EXPECT_EQ(frame.time(), time);
    }
    EXPECT_EQ(frameNumberOf(frame.data()[0]), 59);
    EXPECT_EQ(next->nextFrameTime(), std::nullopt) << "the clip ends";
    EXPECT_EQ(frame.decode(), kEndOfStream);

    // A seek armed after a look goes where it goes, and the frame read ahead is never lent.
    ASSERT_EQ(track->setSeekMode(EXACT_FRAME, 500), kSuccess);
    EXPECT_EQ(next->nextFrameTime(), std::nullopt) << "a seek is armed";
    ASSERT_EQ(frame.decode(), kSuccess);
    EXPECT_EQ(frameNumberOf(frame.data()[0]), 15);
    EXPECT_EQ(next->nextFrameTime(), 533U);
    // Frame 16, at 533 ms, has been read ahead by now. The seek must discard it, so frame 30 comes
    // next and not 16.
    ASSERT_EQ(track->setSeekMode(EXACT_FRAME, 1000), kSuccess);
    for (const int number : {30, 31}) {
        ASSERT_EQ(frame.decode(), kSuccess);
        EXPECT_EQ(frameNumberOf(frame.data()[0]), number);
    }

    // A close gives back the frame read ahead with the decoder.
    EXPECT_EQ(next->nextFrameTime(), 1066U);
    // Given back first, so that deInit finds no frame still lent.
    frame.release();
    EXPECT_EQ(track->deInit(), kSuccess);
    EXPECT_EQ(next->nextFrameTime(), std::nullopt);
}

TEST_F(Video, SeeksAgainAfterAnEmptyBuffer) {
    constexpr uint32_t kLate = 5'000'000;  // its microseconds pass 32 bits
    ScriptedFile file({makeFormat(MEDIA_MIMETYPE_VIDEO_AVC)},
                      {Step::frame(0, 0), Step::frame(10), Step::frame(kLate, 0), Step::frame(20),
                       Step::frame(kLate, 0), Step::frame(kLate + 1)});
    const TrackPtr track = openVideo(file.path);
    LentFrame frame(*track);
    // The empty first buffer does not use up the seek, so the second read seeks again. Its frame
    // at 10 ms is accepted although 50 was asked for, because this mode takes the sync frame it
    // gets.
    track->setSeekMode(CLOSEST_SYNC, 50);
    EXPECT_EQ(frame.decode(), kSuccess);
    EXPECT_EQ(frame.time(), 10U);
    track->setSeekMode(EXACT_FRAME, kLate);
    EXPECT_EQ(frame.decode(), kSuccess);
    EXPECT_EQ(frame.time(), kLate + 1);
    // The exact seek is repeated after its empty buffer too. The frame at 20 ms then ends the
    // seeking and is dropped as too early; the second empty buffer is skipped without another
    // seek. That makes two seeking reads for each call.
    EXPECT_THAT(file.seeks,
                ElementsAre(Pair(50'000, 2), Pair(50'000, 2), Pair(5'000'000'000, 0), Pair(5'000'000'000, 0)));
}

TEST_F(Video, TheDescriptionFollowsTheDecoder) {
    ScriptedFile file(
        {makeFormat(MEDIA_MIMETYPE_VIDEO_WMV, {{kKeyWidth, 176}, {kKeyHeight, 144}, {kKeyRotation, 90}}, 900)});
    const TrackPtr track = openVideo(file.path);
    KrMediaInfo probed{};
    track->getMediaProperties(file.path.c_str(), &probed);
    EXPECT_EQ(probed.video.frameRate, 0U);
    KrVideoMediaInfo info{};
    // A marker that must survive, as the track does not fill in the bitrate.
    info.bitrate = 77;
    track->getVideoInfo(&info);
    // The stream names no frame rate: the probe reports 0, but the open track reports 30.
    EXPECT_THAT(std::tie(info.codecType, info.frameRate, info.bitrate), testing::FieldsAre(KR_VIDEO_CODEC_WMV, 30, 77));
    // Right and bottom are inclusive, so without a crop rectangle a width of 176 ends at 175.
    EXPECT_THAT(info.cropInfo, testing::FieldsAre(0, 0, 175, 143, 176, 144));

    for (const auto& [platformFormat, colorFormat] :
         {std::pair(19, 1U), {21, 2}, {0x7FA30C03, 3}, {0x7FA30C04, 3}, {25, 0}}) {
        const Format padded =
            makeFormat("", {{kKeyWidth, 1920}, {kKeyHeight, 1088}, {kKeyColorFormat, platformFormat}});
        // Both edges count, so the visible size is 1919 - 2 + 1 = 1918 by 1079 - 4 + 1 = 1076. The
        // format has no rotation or duration, and those of the stream, 90 and 900, must remain.
        padded->setRect(kKeyCropRect, 2, 4, 1919, 1079);
        file.steps = {Step::change(padded)};
        EXPECT_EQ(LentFrame(*track).decode(), kFormatChanged);
        info = infoOf(*track);
        EXPECT_THAT(std::tie(info.inputHeight, info.colorFormat, info.videoOrientation, info.duration),
                    testing::FieldsAre(1088, colorFormat, 90, 900));
        EXPECT_THAT(info.cropInfo, testing::FieldsAre(2, 4, 1919, 1079, 1918, 1076));
    }

    // One failing read for each call below: the same status comes back as a different result from
    // each.
    file.steps = {{ERROR_MALFORMED}, {ERROR_MALFORMED}};
    EXPECT_EQ(LentFrame(*track).decode(), kMalformedStream);
    EXPECT_EQ(LentFrame(*track).generateForTransition(), kDecodeFailed);
}

TEST_F(Video, AFrameThatIsKeptStaysValidAndIsTakenBackAtTheEnd) {
    const TrackPtr track = openVideo(makeNumberedClip(30, 0.5));
    void* first = nullptr;
    void* later = nullptr;
    uint32_t time = 0;
    uint32_t size = 0;
    ASSERT_EQ(track->decodeAFrame(&first, &time, &size), kSuccess);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(track->decodeAFrame(&later, &time, &size), kSuccess);
    // The first frame must still hold its own pixels after five further decodes without a release.
    EXPECT_EQ(frameNumberOf(*static_cast<uint8_t*>(first)), 0);
    EXPECT_EQ(track->releaseDecodedBuffer(nullptr), kSuccess);

    const LogCapture log;
    EXPECT_EQ(track->deInit(), kSuccess);
    // The frames were never handed back, so deInit has to take a buffer back itself, and the log
    // shows that it did.
    EXPECT_TRUE(log.contains("KrVideoTrack::deInit() free the MediaBuffer"));
}

TEST_F(Video, AnOpenTrackCanBeDeletedButKeepsItsConnectionAndSurface) {
    const std::string path = makeNumberedClip(30, 0.5);
    const size_t descriptors = openDescriptorCount();
    // Leaves the smart pointer because delTrackObject below destroys the track; otherwise it would
    // be deleted twice.
    iKrTrack* track = openVideo(path).release();
    void* frame = nullptr;
    void* surface = nullptr;
    uint32_t time = 0;
    uint32_t size = 0;
    EXPECT_EQ(track->decodeAFrame(&frame, &time, &size), kSuccess);
    EXPECT_EQ(track->getClosestIFrameTimeStamp(&time), kSuccess);
    track->getHwPPHandle(&surface);
    iKrTrack::delTrackObject(track);
    // The count was taken before opening, so equality means that the track left no descriptor
    // open, even with a frame still lent.
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_EQ(host::codecServiceConnections(), 1);
    // The connection and the surface outlive the track, so the test ends both itself.
    KrCommonTrack::disconnectOMXClient();
    wyHWDestorySurface(surface);
}

}  // namespace
}  // namespace nuvorel::test
