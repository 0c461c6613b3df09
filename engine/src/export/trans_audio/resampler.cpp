#include "export/trans_audio/resampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "nuvorel/export_properties.h"
#include "nuvorel/result_codes.h"
#include "nuvorel/wys_util.h"

namespace nuvorel {
namespace {

constexpr int filterSize_Aa = 13;            // zero crossings
constexpr uint16_t filterTabSize_Aa = 1536;  // entries in one wing, 256 for each zero crossing
constexpr int8_t interpolationFilter_Aa = 0;
constexpr int kNominalOutputSamples = 9216;

constexpr int kTimeBits = 15;  // the fraction bits of a position in the input
constexpr uint32_t kOneSample = 1U << kTimeBits;
constexpr int kFractionBits = 32;  // further ones, that only the time's steps carry
constexpr int kTableBits = 7;      // the fraction bits of a position in the table
constexpr int kProductShift = 14;
constexpr int kSumShift = 2;
constexpr int kGainShift = 13;
constexpr double kUnityGain = 12471;

/// The modified Bessel function of order 0.
double besselI0(double x) {
    double sum = 1;
    double term = 1;
    for (int k = 1; term > sum * 1e-18; ++k) {
        term *= x * x / (4.0 * k * k);
        sum += term;
    }
    return sum;
}

/// One wing of a Kaiser-windowed sinc that cuts off at 0.9 of the lower Nyquist frequency. Entries are doubled.
struct Filter {
    std::array<int32_t, filterTabSize_Aa> filterCoefficients_Aa{};
    std::array<int32_t, filterTabSize_Aa> filterCoefficientsD_Aa{};

    Filter() {
        constexpr double kBeta = 9;
        int32_t next = 0;
        for (int i = filterTabSize_Aa - 1; i >= 0; --i) {
            const double angle = std::numbers::pi * 0.9 * i / 256;
            const double edge = i / (filterTabSize_Aa - 1.0);
            const double window = besselI0(kBeta * std::sqrt(1 - edge * edge)) / besselI0(kBeta);
            const double sinc = i == 0 ? 1 : std::sin(angle) / angle;
            filterCoefficients_Aa[i] = 2 * static_cast<int32_t>(std::lround(INT16_MAX * sinc * window));
            filterCoefficientsD_Aa[i] = next - filterCoefficients_Aa[i];
            next = filterCoefficients_Aa[i];
        }
    }
};

/// The step between two output samples, in positions of the input with kFractionBits further fraction bits. A step
/// cut to whole positions would drift from the ratio of the rates by up to 70 ppm, 250 ms an hour; this one does not
/// drift a sample in a year.
uint64_t timeStepOf(double factor) {
    return static_cast<uint64_t>(std::llround(std::ldexp(kOneSample, kFractionBits) / factor));
}

uint64_t fineTime(uint32_t time, uint32_t fraction) {
    return uint64_t{time} << kFractionBits | fraction;
}

/// Converts one channel. @return the number of output samples.
uint32_t convertChannel(const sAudioTrackProperties& track, const int16_t* in, int16_t* out, uint32_t* time,
                        uint32_t* fraction) {
    static const Filter filter;
    return resampleDownConv(in, out, track.conversionFactor, time, fraction, track.track_samplesRemaining,
                            filterTabSize_Aa, track.converterGain, filter.filterCoefficients_Aa.data(),
                            filter.filterCoefficientsD_Aa.data(), interpolationFilter_Aa);
}

/// Appends one channel of the decoded chunk to a converter input. A mono track serves for either channel.
void appendChannel(const sAudioTrackProperties& track, uint32_t channel, uint32_t frames, int16_t* input) {
    const bool stereo = track.track_noofchannel == 2;
    const int16_t* source = track.DecodeBuffer_Mix + (stereo ? channel : 0);
    for (uint32_t k = 0; k < frames; ++k) input[track.track_inBufPos + k] = source[stereo ? 2 * k : k];
}

}  // namespace

std::optional<Conversion> Conversion::between(uint32_t inRate, uint32_t outRate, uint32_t span) {
    if (inRate == 0 || std::max(inRate, outRate) > uint64_t{kLargestRateRatio} * std::min(inRate, outRate)) return {};

    Conversion conversion{};
    const double factor = static_cast<double>(static_cast<float>(outRate)) / static_cast<float>(inRate);
    conversion.factor = factor;
    conversion.gain = static_cast<uint16_t>(std::lround(std::min(factor, 1.0) * kUnityGain));
    conversion.history = static_cast<uint16_t>(10 + (filterSize_Aa + 1) / 2.0 / std::min(factor, 1.0));
    conversion.samplesPerCall = static_cast<uint16_t>(span - 2 * conversion.history);
    conversion.startTime = conversion.history * kOneSample;
    return conversion;
}

bool Init_Resampler_Audio(uint32_t inRate, uint32_t outRate, uint32_t /*channels*/, uint32_t /*trackIndex*/,
                          uint32_t /*reserved*/, sAudioTrackProperties* track) {
    const auto conversion = Conversion::between(inRate, outRate);
    if (!conversion) return false;

    track->conversionFactor = conversion->factor;
    track->converterGain = conversion->gain;
    track->track_buffOffset = track->track_position = track->track_inBufPos = conversion->history;
    track->converterTime = conversion->startTime;
    track->converterTimeFraction = 0;
    track->track_samplesRemaining = conversion->samplesPerCall;
    for (int16_t* input : {track->track_inBuf1, track->track_inBuf2}) std::fill_n(input, conversion->history, 0);
    printf_wy("\n buffOffset_Aa = %d, filterSize_Aa = %d, sampleRateConvFactor_Aa = %f, OUTPUT_BUFFER_SIZE_Aa =%d",
              conversion->history, filterSize_Aa, conversion->factor, kNominalOutputSamples);
    return true;
}

uint32_t VT_Resample_Audio(uint32_t frames, uint32_t trackIndex, sAudioTrackProperties* track) {
    const uint32_t channels = VtOutFileProperties.channel_cnt;
    if (track->leftoverPass != 0) {
        track->leftoverPass = 0;
    } else {
        if (channels == 1 && track->track_noofchannel == 2) printf_wy("Convert Stereo to Mono for Additional Audio\n");
        appendChannel(*track, 0, frames, track->track_inBuf1);
        if (channels == 2) appendChannel(*track, 1, frames, track->track_inBuf2);
    }
    track_convertSampleRate(channels, static_cast<uint8_t>(track->sourceKind), trackIndex, frames, track);
    return kSuccess;
}

uint32_t outputStillOwed(const sAudioTrackProperties& track, uint32_t frames) {
    // Output samples fall at every step from the converter's time on; those before the end of the input are owed.
    const uint64_t end = fineTime((track.track_inBufPos + frames) * kOneSample, 0);
    const uint64_t time = fineTime(track.converterTime, track.converterTimeFraction);
    const uint64_t step = timeStepOf(track.conversionFactor);
    return end > time ? static_cast<uint32_t>((end - time + step - 1) / step) : 0;
}

void track_convertSampleRate(uint32_t channels, uint8_t /*sourceKind*/, uint32_t /*trackIndex*/, uint32_t frames,
                             sAudioTrackProperties* track) {
    printf_wy("Convert Stereo to Mono for Additional Audio 1 trackInfo->track_samplesRemaining %d\n",
              track->track_samplesRemaining);
    uint32_t secondTime = track->converterTime;
    uint32_t secondFraction = track->converterTimeFraction;
    track->convertedCount = convertChannel(*track, track->track_inBuf1, track->track_outBuf1, &track->converterTime,
                                           &track->converterTimeFraction);
    if (channels == 2) convertChannel(*track, track->track_inBuf2, track->track_outBuf2, &secondTime, &secondFraction);

    // The last output step overshoots; whole samples of that creep count as consumed.
    const uint16_t history = track->track_buffOffset;
    track->converterTime -= track->track_samplesRemaining * kOneSample;
    track->creep = static_cast<uint16_t>((track->converterTime >> kTimeBits) - history);
    track->converterTime -= track->creep * kOneSample;

    const uint32_t consumed = track->track_position + track->track_samplesRemaining + track->creep - history;
    const uint32_t kept = track->track_inBufPos + frames - consumed;
    std::copy_n(track->track_inBuf1 + consumed, kept, track->track_inBuf1);
    if (channels == 2) std::copy_n(track->track_inBuf2 + consumed, kept, track->track_inBuf2);
    track->track_inBufPos = static_cast<uint16_t>(kept);
    track->track_position = history;
    printf_wy("Convert Stereo to Mono for Additional Audio 6\n");
}

uint32_t resampleDownConv(const int16_t* in, int16_t* out, double factor, uint32_t* time, uint32_t* fraction,
                          uint16_t count, uint16_t wing, uint16_t gain, const int32_t* table, const int32_t* diffTable,
                          int8_t interpolate) {
    const uint64_t timeStep = timeStepOf(factor);
    const auto tableStep = static_cast<uint16_t>(std::lround(kOneSample * std::min(factor, 1.0)));

    uint32_t produced = 0;
    uint64_t fine = fineTime(*time, *fraction);
    for (const uint64_t end = fine + fineTime(count * kOneSample, 0); fine < end; fine += timeStep) {
        const auto position = static_cast<uint32_t>(fine >> kFractionBits);
        const int16_t* x = in + (position >> kTimeBits);
        const auto leftPhase = static_cast<int16_t>(position % kOneSample);
        const auto rightPhase = static_cast<int16_t>((kOneSample - leftPhase) % kOneSample);
        const int32_t left = lowPassFilter(table, diffTable, wing, interpolate, x, leftPhase, -1, tableStep);
        const int32_t right = lowPassFilter(table, diffTable, wing, interpolate, x + 1, rightPhase, 1, tableStep);
        out[produced++] = WordTommInt16(gain * ((left + right) >> kSumShift), kGainShift);
    }
    *time = static_cast<uint32_t>(fine >> kFractionBits);
    *fraction = static_cast<uint32_t>(fine);
    return produced;
}

int32_t lowPassFilter(const int32_t* table, const int32_t* /*diffTable*/, uint16_t wing, int8_t /*interpolate*/,
                      const int16_t* x, int16_t phase, int16_t increment, uint16_t step) {
    uint32_t position = (static_cast<uint32_t>(phase) * step) >> kTimeBits;
    uint32_t end = wing;
    if (increment == 1) {
        --end;
        if (phase == 0) position += step;  // the left wing has the centre tap
    }

    int32_t sum = 0;
    for (; (position >> kTableBits) < end; position += step, x += increment) {
        const int32_t product = (table[position >> kTableBits] >> 1) * *x;
        sum += (product + (1 << (kProductShift - 1))) >> kProductShift;
    }
    return sum;
}

int16_t WordTommInt16(int32_t value, int32_t shift) {
    const int64_t rounded = (int64_t{value} + ((int64_t{1} << shift) >> 1)) >> shift;
    return static_cast<int16_t>(std::clamp<int64_t>(rounded, INT16_MIN, INT16_MAX));
}

}  // namespace nuvorel
