/*
 * Estimates the pitch lag by correlating the weighted speech with delayed copies of itself. For
 * each half frame, or once for a whole frame in the lowest modes, `ol_ltp` builds a scaled table
 * of correlations and passes it to one of two searches. The plain search favours short lags and
 * keeps no state. The MR102 search also leans towards a usual lag, carried from frame to frame
 * with a confidence that fades while the signal is unvoiced. The voice detector, if present, is
 * fed along the way.
 */
#include "encoder/open_loop_pitch.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "common/formulas.h"

namespace nuvorel::amrnb {
namespace {

constexpr int kHalfFrame = kFrameLength / 2;

/// Falls gently with the distance from a favoured lag, Q15.
constexpr auto kLagWeights =
    math::tabulate<int16_t, kLongestLag>([](int distance) { return q15(math::pow(1 + distance, -0.1)); });

}  // namespace

/// A stretch of signal, scaled so that its sums fit 32 bits, and its correlation with each delayed copy.
class OpenLoopPitch::Correlations {
public:
    Correlations(const int16_t* signal, int length, int shortestLag) : length_(length), shortestLag_(shortestLag) {
        constexpr int64_t kFaint = 1 << 20;
        const std::span samples(samples_.data(), kLongestLag + length);
        // The signal follows its history in the copy, so lag 0 starts at index kLongestLag.
        std::copy_n(signal - kLongestLag, samples.size(), samples.begin());
        int64_t energy = 2 * energyOf(samples);
        // Below this limit a sample is under 725 in magnitude, so three more bits still fit
        // int16_t, and the energy stays below 2^26.
        if (energy < kFaint) {
            for (int16_t& sample : samples) sample <<= 3;
        }
        // The energy covers history and signal together, so it also bounds the correlation of any
        // two stretches. Each pass divides it by about 64.
        for (; energy >= INT32_MAX; energy = 2 * energyOf(samples)) {
            for (int16_t& sample : samples) sample >>= 3;
        }
        // Entries below `shortestLag` stay unset and must not be read.
        for (int lag = shortestLag; lag <= kLongestLag; ++lag) values_[lag] = comp_corr(0, lag);
    }

    int shortestLag() const { return shortestLag_; }
    int32_t operator[](int lag) const { return values_[lag]; }
    int32_t energyAt(int lag) const { return comp_corr(lag, lag); }

    /// The lag from `first` to `last` with the highest `score`; of equals, the shortest.
    template <class Score>
    static int bestLag(int first, int last, Score score) {
        int best = first;
        auto highest = score(first);
        for (int lag = first + 1; lag <= last; ++lag) {
            if (const auto value = score(lag); value > highest) {
                highest = value;
                best = lag;
            }
        }
        return best;
    }

    /// The highest normalised correlation that the signal would have after a high-pass filter, Q15.
    int16_t hp_max() const {
        int64_t highest = 0;
        // The correlation of the signal's first difference is twice a lag minus its two
        // neighbours, so the outermost lags cannot take part.
        for (int lag = shortestLag_ + 1; lag < kLongestLag; ++lag) {
            highest = std::max(highest, std::abs(2 * int64_t{values_[lag]} - values_[lag - 1] - values_[lag + 1]));
        }
        // The same formula at lag 0, where both neighbours equal lag 1. That lag is computed here
        // because the table starts at `shortestLag_`. A peak of 300 over an energy of 400 gives
        // 24576, or 0.75.
        const int64_t energy = 2 * std::abs(int64_t{energyAt(0)} - comp_corr(0, 1));
        return energy == 0 ? 0 : std::min<int64_t>((highest << 15) / energy, INT16_MAX);
    }

private:
    int32_t comp_corr(int lagA, int lagB) const {
        return 2 * dot(&samples_[kLongestLag - lagA], &samples_[kLongestLag - lagB], length_);
    }

    int length_;
    int shortestLag_;
    std::array<int16_t, kLongestLag + kFrameLength> samples_;
    std::array<int32_t, kLongestLag + 1> values_;
};

OpenLoopLags OpenLoopPitch::ol_ltp(AMRNBMode mode, const int16_t* weighted, VoiceDetector* detector) {
    const bool oneLag = mode <= MR515;
    // Only the MR102 search sets these flags again, so after a frame of another mode
    // `noteClosedLoopLags` changes nothing.
    voiced_ = {};
    OpenLoopLags lags{};
    // A single lag runs as half 1, so the once-per-frame detector update below still takes place.
    for (int half = oneLag ? 1 : 0; half < 2; ++half) {
        const Correlations correlations(oneLag ? weighted : weighted + half * kHalfFrame,
                                        oneLag ? kFrameLength : kHalfFrame, shortestLagOf(mode));
        if (detector != nullptr) detector->vad_tone_detection_update(oneLag);
        lags[half] = mode == MR102 ? Pitch_ol_wgh(correlations, half, detector) : Pitch_ol(correlations, detector);
        if (detector != nullptr && half == 1) detector->vad_complex_detection_update(correlations.hp_max());
    }
    if (oneLag) lags[0] = lags[1];
    return lags;
}

int OpenLoopPitch::Pitch_ol(const Correlations& correlations, VoiceDetector* detector) {
    // No section holds both a lag and its double, and a shorter lag wins unless it is clearly worse: together that
    // keeps the search off the multiples of the pitch.
    constexpr int16_t kHandicap = q15(0.85);
    int best = 0;
    int64_t toBeat = INT64_MIN;
    int last = kLongestLag;
    // With a shortest lag of 20, the sections start at 80, 40 and 20, and each ends just before
    // the one searched previously.
    for (int first = 4 * correlations.shortestLag(); first >= correlations.shortestLag(); first /= 2) {
        const int lag = Correlations::bestLag(first, last, [&](int candidate) { return correlations[candidate]; });
        const int32_t energy = correlations.energyAt(lag);
        if (detector != nullptr) detector->vad_tone_detection(correlations[lag], energy);

        // Dividing by the root of the delayed copy's energy makes lags comparable. The energy of
        // the signal itself is common to all of them and can be left out.
        const int32_t normalised = Mpy_32(correlations[lag], Inv_sqrt(energy));
        if (normalised > toBeat) {
            // A winner of 1000 sets the mark at 850. A shorter lag with 900 then takes over and
            // lowers the mark to 765.
            toBeat = int64_t{normalised} * kHandicap >> 15;
            best = lag;
        }
        last = first - 1;
    }
    return best;
}

int OpenLoopPitch::Pitch_ol_wgh(const Correlations& correlations, int half, VoiceDetector* detector) {
    constexpr int kFavouredShortLag = 16;
    constexpr int16_t kConfident = q15(0.3);
    constexpr int16_t kVoicedGain = q15(0.4);
    constexpr int16_t kDecay = q15(0.9);

    const int lag = Correlations::bestLag(correlations.shortestLag(), kLongestLag, [&](int candidate) {
        // The table begins at lag 16, so a shorter candidate would index before its start.
        const int32_t score = wrap(Mpy_32_16(correlations[candidate], kLagWeights[candidate - kFavouredShortLag]));
        // The pull towards `usualLag_` ends after 12 unvoiced halves in a row, when 0.9^12 = 0.28
        // falls below 0.3.
        return confidence_ < kConfident ? score : Mpy_32_16(score, kLagWeights[std::abs(candidate - usualLag_)]);
    });
    const int32_t energy = correlations.energyAt(lag);
    if (detector != nullptr) detector->vad_tone_detection(correlations[lag], energy);

    // Voiced means that the correlation, without the lag weights, exceeds 0.4 of the delayed
    // copy's energy.
    voiced_[half] = round(L_msu(correlations[lag], round(energy), kVoicedGain)) > 0;
    if (voiced_[half]) {
        push(voicedLags_, lag);
        usualLag_ = gmed_n(voicedLags_);
        confidence_ = INT16_MAX;
    } else {
        // An unvoiced lag becomes the usual one but stays out of the history, so it has no part in
        // the next value taken from there.
        usualLag_ = lag;
        confidence_ = mult(confidence_, kDecay);
    }
    return lag;
}

// Relies on the flags of the latest `ol_ltp`, so it belongs between that call and the next.
// `usualLag_` is not updated here: the new lags count from the next voiced half on.
void OpenLoopPitch::noteClosedLoopLags(int first, int last) {
    if (voiced_[0]) voicedLags_[voicedLags_.size() - 2] = first;
    if (voiced_[1]) voicedLags_.back() = last;
}

}  // namespace nuvorel::amrnb
