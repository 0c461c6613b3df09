// Whole clips, alone and one after another: each sounds to its last sample, and the film's sound has no hole.
#include <algorithm>
#include <cmath>

#include "export_fixture.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

constexpr uint32_t kClipMilliseconds = 3000;

/// Every rate in mono and in stereo, as AAC or as MP3 (which MP4 does not hold at 8000 Hz).
constexpr Sound kSources[] = {
    {8000, 1, "aac8m.mp4", "-c:a aac"},           {8000, 2, "aac8s.mp4", "-c:a aac"},
    {16000, 1, "mp3_16m.mp4", "-c:a libmp3lame"}, {16000, 2, "aac16s.mp4", "-c:a aac"},
    {22050, 1, "aac22m.mp4", "-c:a aac"},         {22050, 2, "mp3_22s.mp4", "-c:a libmp3lame"},
    {44100, 1, "mp3_44m.mp4", "-c:a libmp3lame"}, {44100, 2, "aac44s.mp4", "-c:a aac"},
    {48000, 1, "aac48m.mp4", "-c:a aac"},         {48000, 2, "mp3_48s.mp4", "-c:a libmp3lame"},
};

/// Rates that AAC lacks or that lie beyond its own, which the export converts to the nearest of its own.
constexpr Sound kOtherRates[] = {
    {37800, 1, "pcm37m.mkv", "-c:a pcm_s16le"}, {37800, 2, "pcm37s.mkv", "-c:a pcm_s16le"},
    {11000, 1, "pcm11m.mkv", "-c:a pcm_s16le"}, {11000, 2, "pcm11s.mkv", "-c:a pcm_s16le"},
    {96000, 1, "pcm96m.mkv", "-c:a pcm_s16le"}, {96000, 2, "aac96s.mp4", "-c:a aac"},
    {6000, 1, "pcm6m.mkv", "-c:a pcm_s16le"},   {192000, 2, "pcm192s.mkv", "-c:a pcm_s16le"},
};

/// A rising tone, the same in every channel, so that a stretch of it matches only its own place.
std::string makeToneClip(const Sound& source) {
    return makeMedia(source.name, format("-f lavfi -i testsrc2=s=64x48:r=30:d=3 -f lavfi -i "
                                         "\"aevalsrc='0.3*sin(2*PI*(300+150*t)*t)':s=%d:d=3\" -ac %d -g 10 %s",
                                         source.rate, source.channels, source.codec));
}

/// The correlation of `heard` with the stretch of `source` that starts at `from`, 1 when they are alike. Two converters
/// may place a sample apart, so the best of the lags up to `slack` either way.
double correlation(std::span<const int16_t> source, size_t from, std::span<const int16_t> heard, size_t slack) {
    double best = 0;
    for (size_t lag = from > slack ? from - slack : 0; lag <= from + slack && lag + heard.size() <= source.size();
         ++lag) {
        double ab = 0, aa = 0, bb = 0;
        for (size_t i = 0; i < heard.size(); ++i) {
            ab += static_cast<double>(source[lag + i]) * heard[i];
            aa += static_cast<double>(source[lag + i]) * source[lag + i];
            bb += static_cast<double>(heard[i]) * heard[i];
        }
        if (aa > 0 && bb > 0) best = std::max(best, ab / std::sqrt(aa * bb));
    }
    return best;
}

/// @return the longest run of near silence in `samples`, in samples.
size_t longestSilence(std::span<const int16_t> samples) {
    size_t longest = 0;
    size_t run = 0;
    for (const int16_t sample : samples) {
        run = std::abs(sample) < 30 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

/// The frequency of the rising tone at `seconds`.
double toneFrequencyAt(double seconds) {
    return 300 + 300 * seconds;
}

template <const auto& kClips>
class WholeClipsOf : public ExportOfClips<kClips, makeToneClip> {
protected:
    using ExportOfClips<kClips, makeToneClip>::clips_;
    using ExportOfClips<kClips, makeToneClip>::edit;
    using ExportOfClips<kClips, makeToneClip>::output_;
    using ExportOfClips<kClips, makeToneClip>::request_;

    /// Exports the clips whole, in the order of `order`, and checks the film's sound against theirs.
    void expectEverySample(const std::vector<size_t>& order) {
        std::vector<Item> items;
        for (const size_t i : order) items.push_back({clips_[i], 0, kClipMilliseconds});
        ASSERT_EQ(edit(items), kSuccess);

        const int rate = std::stoi(probe(output_, "a", "stream=sample_rate").at(0));
        const int channels = std::stoi(probe(output_, "a", "stream=channels").at(0));
        const Pcm heard = channelOf(decodeAudio(output_), 0, channels);
        const size_t frame = request_.acodec_type == VT_AUDIO_AAC ? 1024 : 160;
        const size_t length = order.size() * kClipMilliseconds * rate / 1000;
        ASSERT_GE(heard.size(), length);

        // A speech codec keeps less of a rising tone's shape; silence would not correlate at all.
        const double alike = request_.acodec_type == VT_AUDIO_AAC ? 0.9 : 0.5;
        // Only the film's first audio frame and its last, which ends in silence, may have none of the clips' sound.
        EXPECT_LT(longestSilence(std::span(heard).subspan(frame, heard.size() - 2 * frame)), rate / 500U);
        for (size_t k = 0; k < order.size(); ++k) {
            SCOPED_TRACE(format("item %zu: %s", k, kClips[order[k]].name));
            const Pcm source = reinterpret<int16_t>(
                ffmpeg(format("-i '%s' -vn -ac 1 -ar %d -f s16le -", clips_[order[k]].c_str(), rate)));
            const size_t place = k * kClipMilliseconds * rate / 1000;
            const size_t from = k == 0 ? frame : 0;
            const size_t end = kClipMilliseconds * rate / 1000;
            ASSERT_GE(source.size(), end);
            const auto item = std::span(heard).subspan(place, end);
            // Every 100 ms from the end back, each allowed its own lag: the converter's step is rounded, so that a
            // sound converted from another rate drifts by up to a millisecond in an item.
            const size_t window = rate / 10;
            for (size_t to = end; to >= from + window; to -= window) {
                EXPECT_GT(correlation(source, to - window, item.subspan(to - window, window), rate / 1000), alike)
                    << "the 100 ms before " << to * 1000 / rate << " ms";
            }
        }
    }
};

class WholeClips : public WholeClipsOf<kSources> {};

TEST_F(WholeClips, SoundToTheirLastSampleAlone) {
    for (size_t i = 0; i < std::size(kSources); ++i) {
        SCOPED_TRACE(kSources[i].name);
        expectEverySample({i});
    }
}

TEST_F(WholeClips, SoundToTheirLastSampleOneAfterAnother) {
    std::vector<size_t> order(std::size(kSources));
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    {
        SCOPED_TRACE("at 8000 Hz, mono");
        expectEverySample(order);
    }
    std::reverse(order.begin(), order.end());
    {
        SCOPED_TRACE("at 48000 Hz, stereo");
        expectEverySample(order);
    }
    request_.acodec_type = VT_AUDIO_AMR_NB;
    SCOPED_TRACE("AMR-NB");
    expectEverySample(order);
}

class WholeClipsAtOtherRates : public WholeClipsOf<kOtherRates> {};

TEST_F(WholeClipsAtOtherRates, SoundAtTheirOwnPitchAtTheNearestRateOfAac) {
    const int expected[] = {44100, 44100, 11025, 11025, 96000, 96000, 8000, 96000};
    for (size_t i = 0; i < std::size(kOtherRates); ++i) {
        SCOPED_TRACE(kOtherRates[i].name);
        expectEverySample({i});
        EXPECT_THAT(probe(output_, "a", "stream=sample_rate,channels,time_base"),
                    ::testing::ElementsAre(format("%d,%d,1/%d", expected[i], kOtherRates[i].channels, expected[i])));
        // A tenth of a second in the middle of the film, where the first audio frame's delay is long past.
        const Pcm heard = channelOf(decodeAudio(output_), kOtherRates[i].channels - 1, kOtherRates[i].channels);
        const size_t from = expected[i] * 3 / 2;
        ASSERT_GT(heard.size(), from + expected[i] / 10);
        EXPECT_NEAR(pitchOf(std::span(heard).subspan(from, expected[i] / 10), expected[i]), toneFrequencyAt(1.55),
                    toneFrequencyAt(1.55) / 100);
    }
}

}  // namespace
}  // namespace nuvorel::test
