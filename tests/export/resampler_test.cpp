/*
 * Runs the export's rate converter on made-up tones, noise and silence and judges what comes out
 * by pitch, level, purity, length and checksum. The tests that convert sound go through
 * resample(), which keeps the order of the converter's calls: parameters, buffers, initialisation,
 * then one pass for each block of 1152 frames. Input short of a whole block at the end is left
 * unconverted, so expected lengths count whole blocks. Conversion::between is also asked directly
 * which rates it refuses.
 */
#include "export/trans_audio/resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "nuvorel/export_properties.h"
#include "support/files.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

/// Feeds the converter as the audio pass does, through buffers of exactly the advertised sizes. `owed` takes what the
/// converter still owes for the input that it holds at the end.
Pcm resample(const Pcm& input, uint32_t inRate, uint32_t outRate, uint32_t channels = 1, uint32_t* owed = nullptr) {
    constexpr uint32_t kFrames = 1152;
    Pcm in[2] = {Pcm(kConverterInputSamples), Pcm(kConverterInputSamples)};
    Pcm out[2] = {Pcm(kConverterOutputSamples), Pcm(kConverterOutputSamples)};
    sAudioTrackProperties track;
    vt_init_mixer_param(0, &track);
    // VtOutFileProperties outlives this call, so each run writes its own channel count there; a
    // mono run after a stereo one would otherwise find 2.
    track.track_noofchannel = VtOutFileProperties.channel_cnt = channels;
    track.track_inBuf1 = in[0].data();
    track.track_inBuf2 = in[1].data();
    track.track_outBuf1 = out[0].data();
    track.track_outBuf2 = out[1].data();
    EXPECT_TRUE(Init_Resampler_Audio(inRate, outRate, channels, 0, 0, &track));

    Pcm result;
    for (auto next = input.begin(); input.end() - next >= static_cast<ptrdiff_t>(kFrames * channels);) {
        Pcm chunk(next, next + kFrames * channels);
        track.DecodeBuffer_Mix = chunk.data();
        // With a block or more still held, the pass only works that off: a position of 1500
        // becomes 348, and `next` stays, so that the same chunk is offered again later. Without
        // this the held input would grow past its buffer.
        track.leftoverPass = track.track_inBufPos >= kFrames;
        if (track.leftoverPass != 0) {
            track.track_inBufPos -= kFrames;
        } else {
            next += kFrames * channels;
        }
        VT_Resample_Audio(kFrames, 0, &track);
        // convertedCount is per channel, and the output has one buffer for each. In stereo, i = 5
        // takes out[1][2], which interleaves the result like the input.
        for (uint32_t i = 0; i < track.convertedCount * channels; ++i) {
            result.push_back(out[i % channels][i / channels]);
        }
    }
    if (owed != nullptr) *owed = outputStillOwed(track, 0);
    return result;
}

/// Against the sine of the signal's own pitch that fits it best.
double purityDb(std::span<const int16_t> samples, int rate) {
    const double step = 2 * std::numbers::pi * pitchOf(samples, rate) / rate;
    double ss = 0, cc = 0, sc = 0, xs = 0, xc = 0;
    for (size_t n = 0; n < samples.size(); ++n) {
        const double s = std::sin(step * n);
        const double c = std::cos(step * n);
        ss += s * s, cc += c * c, sc += s * c, xs += samples[n] * s, xc += samples[n] * c;
    }
    // Least squares: the two normal equations give the sine's and the cosine's share, so the phase
    // need not be known. The mixed sum `sc` stays in because the samples need not span whole
    // periods.
    const double a = (xs * cc - xc * sc) / (ss * cc - sc * sc);
    const double b = (xc * ss - xs * sc) / (ss * cc - sc * sc);
    Pcm fitted(samples.size());
    for (size_t n = 0; n < fitted.size(); ++n) {
        fitted[n] = static_cast<int16_t>(std::lround(a * std::sin(step * n) + b * std::cos(step * n)));
    }
    return snrDb(fitted, samples);
}

TEST(Resampler, KeepsATonePureAndInTune) {
    // The tone of 430 Hz must stay below half of the lowest rate here, 1500 Hz for 3000.
    const std::pair<int, int> conversions[] = {{44100, 8000}, {8000, 44100}, {48000, 44100},
                                               {8000, 96000}, {96000, 8000}, {3000, 192000}};
    for (const auto& [from, to] : conversions) {
        SCOPED_TRACE(::testing::Message() << from << " to " << to);
        const Pcm input = tone(430, from, from * 2, 20000);
        const Pcm output = resample(input, from, to);
        const auto steady = std::span(output).subspan(to / 10);
        EXPECT_NEAR(pitchOf(steady, to), 430, 0.1);
        // A fall of 1.45 dB is a factor of about 0.846: a peak of 20000 comes out near 16900.
        EXPECT_NEAR(levelDb(steady) - levelDb(input), -1.45, 0.1);
        EXPECT_GE(purityDb(steady, to), 50);
    }

    const Pcm roundTrip = resample(resample(tone(1000, 44100, 88200, 20000), 44100, 8000), 8000, 44100);
    const double purity = purityDb(std::span(roundTrip).subspan(4410), 44100);
    RecordProperty("round_trip_db", std::to_string(purity));
    EXPECT_GE(purity, 50);
}

TEST(Resampler, GivesOutTheRatioOfTheRatesExactlyHoweverLong) {
    const std::pair<uint32_t, uint32_t> conversions[] = {{8000, 44100},  {11000, 44100}, {37800, 44100},
                                                         {48000, 44100}, {44100, 8000},  {22050, 48000}};
    for (const auto& [from, to] : conversions) {
        SCOPED_TRACE(::testing::Message() << from << " to " << to);
        // A minute, in which a step off the ratio by 5 ppm would come out 13 samples off.
        const Pcm input(60 * from);
        uint32_t owed = 0;
        const size_t converted = resample(input, from, to, 1, &owed).size();
        // Of the whole chunks that it was given, with what it still owes for those that it holds.
        const double exact = std::ceil(static_cast<double>(input.size() / 1152 * 1152) * to / from);
        // From 8000 to 44100, 480000 samples hold 416 whole chunks, or 479232 samples, which make
        // 2641766.4, rounded up to 2641767.
        EXPECT_NEAR(static_cast<double>(converted + owed), exact, 1);
    }
}

TEST(Resampler, RemovesWhatTheOutputRateCannotHold) {
    // 7000 Hz is above half of the output rate, 4000 Hz; unfiltered, it would fold back to 1000
    // Hz.
    const Pcm output = resample(tone(7000, 44100, 44100, 20000), 44100, 8000);
    EXPECT_LT(levelDb(std::span(output).subspan(100)), -60);
}

TEST(Resampler, ConvertsChannelsApartAndTheSameOnEveryMachine) {
    const Pcm stereo = noise(2 * 20000, INT16_MAX);
    const Pcm output = resample(stereo, 32000, 44100, 2);
    for (int channel : {0, 1}) {
        EXPECT_EQ(channelOf(output, channel, 2), resample(channelOf(stereo, channel, 2), 32000, 44100));
    }
    // Pins the exact samples, so a change to the converter's rounding or coefficients shows here
    // even when it is inaudible.
    EXPECT_EQ(checksum(reinterpret<uint8_t>(output)), 3082899509U);
}

TEST(Resampler, RefusesRatesTooFarApart) {
    EXPECT_FALSE(Conversion::between(0, 8000));
    EXPECT_FALSE(Conversion::between(8000, 0));
    // 80 times up is refused, and below it 75 times down, while the tone test converts 64 times
    // up.
    EXPECT_FALSE(Conversion::between(100, 8000));
    EXPECT_FALSE(Conversion::between(600'000, 8000));
    const auto speech = Conversion::between(44100, 8000).value();
    EXPECT_EQ(std::tuple(speech.gain, speech.history, speech.samplesPerCall), std::tuple(2262, 48, 928));
}

}  // namespace
}  // namespace nuvorel::test
