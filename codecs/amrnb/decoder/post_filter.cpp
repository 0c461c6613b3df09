/*
 * Filters each subframe with a numerator and a denominator made from its own synthesis filter,
 * corrects the tilt this causes and restores the energy. Post_Process then turns the frame into
 * PCM. Inputs, outputs, residual and gain carry over between subframes, so a stream needs its own
 * PostFilter and Biquad and its frames in order.
 */
#include "decoder/post_filter.h"

#include <algorithm>
#include <optional>

#include "common/scaled.h"
#include "common/vectors.h"

namespace nuvorel::amrnb {
namespace {

constexpr Powers kPowersOf55 = powersOf(0.55);
constexpr Powers kPowersOf70 = powersOf(0.7);
constexpr Powers kPowersOf75 = powersOf(0.75);

constexpr int kGainBits = 12;

/// The gain that gives `signal` the energy of `reference`, Q12; none for silence.
std::optional<int16_t> matchingGain(const Subframe& reference, const Subframe& signal) {
    const Scaled energy(energyOf(signal));
    if (!energy.positive()) return std::nullopt;
    const Scaled gain = (Scaled(energyOf(reference)) / energy).squareRoot();
    // One bit more than needed is asked for and then rounded off: a ratio of 1 gives 8192, then
    // 4096. Gains of 8 or more saturate.
    return sature(L_shr_r(gain.toFixed(kGainBits + 1), 1));
}

/// The formant filter also tilts the spectrum. @return the pre-emphasis that undoes most of that.
int16_t tiltOf(const Lpc& numerator, const Lpc& denominator) {
    constexpr int kLength = 22;
    constexpr int16_t kShare = q15(0.8);
    std::array<int16_t, kLength> response{};
    // The numerator followed by zeros is its own impulse response, so filtering it in place from
    // empty memory gives the first 22 samples of both filters together.
    std::copy(numerator.begin(), numerator.end(), response.begin());
    Syn_filt(denominator, response, {}, response.data());

    const int16_t energy = extract_h(L_sature(2 * energyOf(response)));
    const int16_t correlation = extract_h(L_sature(2 * exactDot(&response[0], &response[1], kLength - 1)));
    return div_s(mult(correlation, kShare), energy);
}

}  // namespace

void agc2(const Subframe& reference, Subframe& signal) {
    const int16_t gain = matchingGain(reference, signal).value_or(0);
    for (int16_t& sample : signal) sample = sature(sample * gain >> kGainBits);
}

Frame PostFilter::Post_Filter(AMRNBMode mode, const Synthesis& synthesis) {
    // The residual filter looks back kOrder samples from the start of a subframe. For the first
    // subframe those come from the previous frame.
    std::array<int16_t, kOrder + kFrameLength> input;
    std::copy(synthesis.samples.begin(), synthesis.samples.end(), std::copy_n(inputs_.begin(), kOrder, input.begin()));
    inputs_ = tailOf<kOrder>(input);

    Frame output;
    for (int subframe = 0; subframe < kSubframes; ++subframe) {
        const int start = subframe * kSubframeLength;
        const Subframe filtered = filterSubframe(mode, synthesis.filters[subframe], &input[kOrder + start]);
        std::copy(filtered.begin(), filtered.end(), &output[start]);
    }
    return output;
}

Subframe PostFilter::filterSubframe(AMRNBMode mode, const Lpc& a, const int16_t* input) {
    // The highest rates have less noise to hide.
    const Lpc numerator = Weight_Ai(a, mode >= MR102 ? kPowersOf70 : kPowersOf55);
    const Lpc denominator = Weight_Ai(a, mode >= MR102 ? kPowersOf75 : kPowersOf70);

    Subframe residual = Residu(numerator, input);
    preemphasise(residual, tiltOf(numerator, denominator), lastResidual_);

    Subframe output;
    // On overflow the subframe is made again with saturation. outputs_ is still untouched here, so
    // both runs start from the same memory.
    if (Syn_filt(denominator, residual, outputs_, output.data())) {
        output = synthesiseSaturating(denominator, residual, outputs_);
    }
    // Taken before the gain is applied, since the recursion must continue from the filter's own
    // output.
    outputs_ = tailOf<kOrder>(output);
    agc(copyOf<kSubframeLength>(input), output);
    return output;
}

/// Glides towards the gain that restores the energy.
void PostFilter::agc(const Subframe& reference, Subframe& signal) {
    constexpr int16_t kInertia = q15(0.9);
    const auto wanted = matchingGain(reference, signal);
    if (!wanted) {
        // The next subframe that is not silent fades in from zero.
        gain_ = 0;
        return;
    }
    const int16_t pull = mult(*wanted, INT16_MAX - kInertia);
    Subframe gains;
    int16_t gain = gain_;
    // A tenth of the distance is covered per sample: from 4096 towards 8192 the first gain is
    // 4505.
    for (int16_t& next : gains) next = gain = mult(gain, kInertia) + pull;
    gain_ = gain;
    for (int n = 0; n < kSubframeLength; ++n) signal[n] = sature(signal[n] * gains[n] >> kGainBits);
}

void Post_Process(Biquad& highPass, const Frame& frame, int16_t* pcm) {
    constexpr Biquad::Coefficients kHighPassQ13{7699, -15398, 7699, 15836, -7667};
    for (const int16_t input : frame) {
        const int32_t output = L_sature(highPass.sum(kHighPassQ13, input) << 2);
        // The recursion keeps the unrounded output. Rounding is for the PCM alone: 49152 gives 3,
        // then 4, then 2.
        highPass.advance(input, output);
        *pcm++ = truncateTo13Bits(sature(((output >> 14) + 1) >> 1));
    }
}

}  // namespace nuvorel::amrnb
