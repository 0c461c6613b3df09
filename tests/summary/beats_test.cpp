/*
 * Follows beat detection from the Fourier transform to the finished cuts. PCM bytes go through
 * BeatDetector to a list of times and strengths, thinBeats drops crowded ones, mergeBeats lays the
 * findings of several pieces of music along the summary, and ScriptedSummarizer places cuts on the
 * result. The signals are bursts of noise at known times, so the positions are compared with a
 * tolerance of 25 ms, about one detector window.
 */
#include <gmock/gmock.h>

#include <complex>
#include <numbers>

#include "scripted_summarizer.h"
#include "summary/VsVideoSummary/beat_cuts.h"
#include "summary/VsVideoSummary/beat_detector.h"
#include "support/files.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<uint32_t> timesOf(const FrameParams& beats) {
    std::vector<uint32_t> times;
    for (const VsFrameParam& beat : beats) times.push_back(beat.frame_time);
    return times;
}

// Each call uses a new detector and passes all the bytes in one go, so no history carries over
// between cases.
std::vector<uint32_t> beatsIn(const VsSumAudioMediaInfo& music, const std::vector<char>& bytes) {
    FrameParams beats;
    EXPECT_TRUE(BeatDetector::create(music)->take(bytes, beats));
    return timesOf(beats);
}

TEST(Fourier, AgreesWithTheDefinition) {
    const Pcm samples = noise(2 * Fourier::kPoints, 1000);
    Fourier::Signal in{};
    Fourier::Signal out{};
    std::copy_n(samples.begin(), Fourier::kPoints, in.real.begin());
    // The imaginary part is read backwards from the end of the samples, which gives the transform
    // two different signals at once.
    std::copy_n(samples.rbegin(), Fourier::kPoints, in.imaginary.begin());
    Fourier().transform(in, out);
    // Steps of 31 keep the direct sum affordable and still reach both the first bin and the last,
    // 1023.
    for (size_t k = 0; k < Fourier::kPoints; k += 31) {
        std::complex<double> sum;
        for (size_t j = 0; j < Fourier::kPoints; ++j) {
            sum += std::complex(in.real[j], in.imaginary[j]) * std::polar(1.0, -2 * std::numbers::pi * j * k / 1024);
        }
        EXPECT_LT(std::abs(sum - std::complex(out.real[k], out.imaginary[k])), 1e-6) << k;
    }
}

TEST(Beats, BurstsOfNoiseAreFoundWithinAWindow) {
    const std::vector<uint32_t> bursts = {2000, 4000, 6000, 8000};
    for (const auto& [rate, channels, bits] : {std::array{44100U, 1U, 16U}, {48000U, 2U, 16U}, {44100U, 3U, 8U}}) {
        const Pcm pcm = burstsOfNoise(rate, channels, 9000, bursts);
        std::vector<char> bytes = reinterpret<char>(pcm);
        if (bits == 8) {
            bytes.resize(pcm.size());
            // Dividing by 256 maps the 16-bit range onto signed bytes, -128 to 127; the buffer was
            // first cut to one byte a sample.
            std::transform(pcm.begin(), pcm.end(), bytes.begin(), [](int16_t sample) { return sample / 256; });
        }
        const std::vector<uint32_t> found = beatsIn({channels, rate, 0, 9000, bits == 16, "", 0}, bytes);
        ASSERT_EQ(found.size(), bursts.size()) << rate;
        for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], bursts[i], 25) << rate;
    }
}

TEST(Beats, NeedHalfASecondOfHistoryAndAHighEnoughRate) {
    const auto beats = [](uint32_t rate, uint32_t burst, uint32_t end) {
        return beatsIn({1, rate, 0, end, 1, "", 0}, reinterpret<char>(burstsOfNoise(rate, 1, 2000, {burst})));
    };
    // Twenty windows of 1024 samples last 464.4 ms at 44100, which matches the reported 464. The
    // other rows find nothing: the burst comes too early, lies behind the end of the music, or the
    // rate is too low.
    EXPECT_THAT(beats(44100, 465, 2000), ElementsAre(464));
    EXPECT_THAT(beats(44100, 300, 2000), IsEmpty());
    EXPECT_THAT(beats(44100, 1500, 1400), IsEmpty());
    EXPECT_THAT(beats(22050, 1000, 2000), IsEmpty());
}

// A beat must be more than 1500 from both ends, so 1500 and 8500 go despite their strength. 5000
// outweighs 4000 and wins the tie with 6500, exactly 1500 away. 6501 stays because 6500, once
// dropped, no longer suppresses its neighbours.
TEST(Beats, ThinningKeepsTheStrongestAwayFromEachOtherAndTheEnds) {
    FrameParams beats;
    const VsFrameParam found[] = {{1500, 64}, {1501, 2}, {4000, 9}, {5000, 30},
                                  {6500, 30}, {6501, 2}, {8499, 2}, {8500, 64}};
    for (const VsFrameParam& beat : found) ASSERT_TRUE(beats.append(beat));
    thinBeats(beats, 10000);
    EXPECT_THAT(timesOf(beats), ElementsAre(1501, 5000, 6501, 8499));
    // No position in 1000 ms is far enough from both ends.
    thinBeats(beats, 1000);
    EXPECT_THAT(timesOf(beats), IsEmpty());
}

// The pieces last 5000 and 4000, so the second one's finding at 1600 lands on 6600. After 9000 the
// music repeats, and the start of a repetition counts as a beat. The finding at 18000 + 2000 is
// left out because it falls on the end.
TEST(Beats, PiecesOfMusicFollowEachOtherAndRepeat) {
    VsAudioMediaInfoList music;
    ASSERT_TRUE(music.append({1, 44100, 60000, 65000, 1, "", 0})->findings.append({2000, 9}));
    ASSERT_TRUE(music.append({1, 44100, 0, 4000, 1, "", 0})->findings.append({1600, 9}));
    EXPECT_THAT(timesOf(*mergeBeats(music, 9000)), ElementsAre(2000, 6600));
    EXPECT_THAT(timesOf(*mergeBeats(music, 20000)), ElementsAre(2000, 6600, 9000, 11000, 15600, 18000));
}

// The gaps between beats set the lengths: beats at 4000 and 9000 in a share of 12000 give 4000,
// 5000 and 3000. With fewer positions than gaps, a beat is skipped and the last piece grows to
// 8000. A scene change already covered by a longer piece cannot start another, so the remainder is
// taken from the end of the clip, as in 58000 to 60000.
TEST(BeatMode, CutsFallOnBeats) {
    const struct {
        const char* name;
        uint32_t share;
        std::vector<uint32_t> bursts;
        SceneChanges changes;
        Pieces expected;
    } cases[] = {
        {"a beat each",
         12000,
         {4000, 9000},
         {{10000, 28}, {30000, 28}},
         {{0, 0, 4000}, {0, 10000, 15000}, {0, 30000, 33000}}},
        {"too few positions", 12000, {4000, 9000}, {{5000, 28}, {30000, 28}}, {{0, 5000, 9000}, {0, 30000, 38000}}},
        {"overlap", 12000, {10000}, {{10000, 28}, {18000, 28}}, {{0, 0, 10000}, {0, 58000, 60000}}},
        {"overlap in the middle",
         14000,
         {9000, 12000},
         {{8000, 28}, {30000, 28}},
         {{0, 0, 9000}, {0, 10000, 13000}, {0, 58000, 60000}}},
        {"too short for a beat", 1400, {2000, 4000}, {{10000, 28}, {30000, 20}}, {{0, 10000, 11400}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ScriptedSummarizer run(each.share);
        ASSERT_EQ(run.addMusic(48000, 1, 60000, burstsOfNoise(48000, 1, 14000, each.bursts)), kSuccess);
        run.add(kVideoElement, 0, 60000, each.changes);
        const Pieces pieces = run.summarize();
        ASSERT_EQ(pieces.size(), each.expected.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_NEAR(pieces[i].start, each.expected[i].start, 25);
            EXPECT_NEAR(pieces[i].end, each.expected[i].end, 25);
        }
        // Cuts may be off by a window, but the total has to match the share exactly.
        EXPECT_EQ(run.result()->totalSummaryDuration, each.share);
    }
}

// Silence, a rate that is too low and zero channels are accepted and yield no beats, so the share
// is split evenly into 5000 each.
TEST(BeatMode, MusicWithoutBeatsLeavesThePlainCuts) {
    ScriptedSummarizer run(10000);
    EXPECT_EQ(run.addMusic(44100, 1, 0, Pcm(44100 * 4)), kSuccess);
    EXPECT_EQ(run.addMusic(2000, 1, 0, noise(8000, 9000)), kSuccess);
    EXPECT_EQ(run.addMusic(44100, 0, 0, noise(44100, 9000)), kSuccess);
    // The stream breaks at 3000, after the burst at 2000; the error is returned, and the cuts
    // below must not show that burst.
    run.onPull = [](uint32_t& time) { return time < 3000 ? kSuccess : kMalformedStream; };
    EXPECT_EQ(run.addMusic(44100, 1, 0, burstsOfNoise(44100, 1, 5000, {2000})), kMalformedStream);

    // The hook has to succeed again before the video is read.
    run.onPull = [](uint32_t&) { return kSuccess; };
    run.add(kVideoElement, 0, 60000, {{30000, 28}});
    EXPECT_EQ(run.summarize(), (Pieces{{0, 0, 5000}, {0, 30000, 35000}}));
}

}  // namespace
}  // namespace nuvorel::test
