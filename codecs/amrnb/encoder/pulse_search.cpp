#include "encoder/pulse_search.h"

#include <algorithm>
#include <cstdlib>

#include "common/operators.h"
#include "common/pulses.h"
#include "common/vectors.h"
#include "encoder/pulse_correlations.h"

namespace nuvorel::amrnb {
namespace {

using Positions = std::array<int16_t, kMaxPulses>;

/// correlation^2 / energy: the part of the target that a set of pulses explains at its best gain.
struct Score {
    static constexpr Score worst() { return {-1, 0}; }
    static Score of(int32_t correlation, int32_t energy) { return {int64_t{correlation} * correlation, energy}; }

    bool beats(const Score& other) const { return square * other.energy > other.square * energy; }

    int64_t square;
    int32_t energy;
};

/// The search problem once each position has its sign.
struct Problem {
    /// Each position takes the sign of `guide`.
    Problem(const Subframe& impulse, const Subframe& unsignedCorrelation, const Subframe& guide, int trackCount)
        : signs(signsOf(guide)), matrix(cor_h(impulse, signs)), tracks(trackCount) {
        for (int n = 0; n < kSubframeLength; ++n) {
            correlation[n] = signs[n] < 0 ? negate(unsignedCorrelation[n]) : unsignedCorrelation[n];
        }
    }

    static Signs signsOf(Subframe guide) {
        for (int16_t& value : guide) value = value < 0 ? -INT16_MAX : INT16_MAX;
        return guide;
    }

    Signs signs;
    CorrelationMatrix matrix;
    Subframe correlation;
    int tracks;
};

/// Some pulses, and what one or two more would do.
class PulseSet {
public:
    explicit PulseSet(const Problem& problem) : problem_(problem) {
        for (int n = 0; n < kSubframeLength; ++n) growth_[n] = problem.matrix[n][n];
    }

    Score score() const { return Score::of(correlation_, energy_); }
    const Positions& positions() const { return positions_; }

    void add(int position) {
        positions_[count_++] = position;
        correlation_ += problem_.correlation[position];
        energy_ += growth_[position];
        const Subframe& row = problem_.matrix[position];
        for (int n = 0; n < kSubframeLength; ++n) growth_[n] += 2 * row[n];
    }

    void addBestIn(int track) {
        Score best = Score::worst();
        int chosen = track;
        for (int n = track; n < kSubframeLength; n += problem_.tracks) {
            const Score score = Score::of(correlation_ + problem_.correlation[n], energy_ + growth_[n]);
            if (score.beats(best)) {
                best = score;
                chosen = n;
            }
        }
        add(chosen);
    }

    /// Most of the encoder's time goes here. With a constant number of tracks the inner loop unrolls.
    template <int kTracks>
    void addBestPairIn(int trackA, int trackB) {
        Score best = Score::worst();
        int chosenA = trackA;
        int chosenB = trackB;
        for (int a = trackA; a < kSubframeLength; a += kTracks) {
            const int32_t correlation = correlation_ + problem_.correlation[a];
            const int32_t energy = energy_ + growth_[a];
            const Subframe& row = problem_.matrix[a];
            for (int slot = 0; slot < kSubframeLength / kTracks; ++slot) {
                const int b = trackB + slot * kTracks;
                const Score score = Score::of(correlation + problem_.correlation[b], energy + growth_[b] + 2 * row[b]);
                if (score.beats(best)) [[unlikely]] {
                    best = score;
                    chosenA = a;
                    chosenB = b;
                }
            }
        }
        add(chosenA);
        add(chosenB);
    }

private:
    const Problem& problem_;
    Positions positions_{};
    int count_ = 0;
    int32_t correlation_ = 0;
    int32_t energy_ = 0;
    std::array<int32_t, kSubframeLength> growth_;  ///< The energy that a pulse at each position would add.
};

/// The best set so far; of equals, the first.
class BestPulses {
public:
    /// The k-th pulse of `set` becomes pulse `slots`[k] of the codebook.
    void consider(const Problem& problem, const PulseSet& set, std::span<const int> slots) {
        if (found_ && !set.score().beats(score_)) return;
        found_ = true;
        score_ = set.score();
        for (size_t k = 0; k < slots.size(); ++k) {
            const int position = set.positions()[k];
            pulses_[slots[k]] = {position, problem.signs[position] < 0};
        }
    }

    const Pulses& pulses() const { return pulses_; }

private:
    bool found_ = false;
    Score score_{};
    Pulses pulses_{};
};

/// Whether `position` is among the `count` of its track that correlate most.
bool isPromising(const Problem& problem, int position, int count) {
    int better = 0;
    for (int n = position % problem.tracks; n < kSubframeLength; n += problem.tracks) {
        const int lead = problem.correlation[n] - problem.correlation[position];
        better += lead > 0 || (lead == 0 && n > position) ? 1 : 0;
    }
    return better < count;
}

/// Two to four pulses: the first tries the promising positions of its track, and each further one is the best given
/// those before it. With more than two, every pulse has a turn at being first.
Pulses searchSparse(AMRNBMode mode, int subframe, const Target& target) {
    const int count = pulseCountOf(mode);
    const int promising = 12 - 2 * count;
    const Subframe correlation = cor_h_x(target.impulse, target.signal, kMaxTracks, 1);
    const Problem problem(target.impulse, correlation, correlation, kMaxTracks);
    const PulseSet empty(problem);

    BestPulses best;
    for (const TrackChoice& tracks : trackChoicesOf(mode, subframe)) {
        std::array slots{0, 1, 2, 3};
        const auto order = std::span(slots).first(count);
        for (int turn = 0; turn < (count > 2 ? count : 1); ++turn) {
            for (int first = tracks[order[0]]; first < kSubframeLength; first += kMaxTracks) {
                if (!isPromising(problem, first, promising)) continue;
                PulseSet set = empty;
                set.add(first);
                for (const int slot : order.subspan(1)) set.addBestIn(tracks[slot]);
                best.consider(problem, set, order);
            }
            std::rotate(order.begin(), order.end() - 1, order.end());
        }
    }
    return best.pulses();
}

/// Where pulses are wanted and with which sign: the correlation and the residual in equal parts.
Subframe set_sign12k2(const Subframe& correlation, const Subframe& residual) {
    const auto scaleOf = [](const Subframe& signal) {
        return extract_h(L_shl(Inv_sqrt(L_sature(2 * energyOf(signal) + 256)), 5));
    };
    const int16_t correlationScale = scaleOf(correlation);
    const int16_t residualScale = scaleOf(residual);
    Subframe guide;
    for (int n = 0; n < kSubframeLength; ++n) {
        guide[n] = sature((residualScale * residual[n] + correlationScale * correlation[n] + 16) >> 5);
    }
    return guide;
}

/// Two pulses in every track: two go to the peaks of their tracks, and the others follow in pairs. The first stays on
/// the highest peak; the order of the other tracks rotates from one try to the next.
template <int kTracks>
Pulses search_10and8i40(const Target& target) {
    const Subframe correlation = cor_h_x(target.impulse, target.signal, kTracks, 2);
    const Subframe guide = set_sign12k2(correlation, target.residual);
    const Problem problem(target.impulse, correlation, guide, kTracks);
    const PulseSet empty(problem);

    std::array<int, kTracks> peaks{};
    int highest = 0;
    for (int track = 0; track < kTracks; ++track) {
        peaks[track] = track;
        for (int n = track; n < kSubframeLength; n += kTracks) {
            if (std::abs(guide[n]) > std::abs(guide[peaks[track]])) peaks[track] = n;
        }
        if (std::abs(guide[peaks[track]]) > std::abs(guide[peaks[highest]])) highest = track;
    }

    std::array<int, 2 * kTracks> order{};
    for (int k = 0; k < 2 * kTracks; ++k) order[k] = (highest + k) % (2 * kTracks);

    BestPulses best;
    for (int turn = 0; turn < kTracks; ++turn) {
        PulseSet set = empty;
        set.add(peaks[highest]);
        set.add(peaks[order[1] % kTracks]);
        for (int k = 2; k < 2 * kTracks; k += 2) {
            set.addBestPairIn<kTracks>(order[k] % kTracks, order[k + 1] % kTracks);
        }
        best.consider(problem, set, order);
        std::rotate(order.begin() + 1, order.begin() + 2, order.end());
    }
    return best.pulses();
}

Pulses searchPulses(AMRNBMode mode, int subframe, const Target& target) {
    switch (mode) {
        case MR122: return search_10and8i40<trackCountOf(MR122)>(target);
        case MR102: return search_10and8i40<trackCountOf(MR102)>(target);
        default: return searchSparse(mode, subframe, target);
    }
}

Subframe filterPulses(AMRNBMode mode, const Pulses& pulses, const Subframe& impulse) {
    const int16_t amplitude = sature(1 << (filteredCodeBitsOf(mode) + 3));
    Positions positions{};
    Positions amplitudes{};
    for (int i = 0; i < pulseCountOf(mode); ++i) {
        positions[i] = pulses[i].position;
        amplitudes[i] = pulses[i].negative ? -amplitude : amplitude;
    }
    return build_code_Final(std::span(positions).first(pulseCountOf(mode)), amplitudes.data(), impulse);
}

}  // namespace

Subframe build_code_Final(std::span<const int16_t> positions, const int16_t* amplitudes, const Subframe& impulse) {
    std::array<int16_t, 2 * kSubframeLength> padded{};
    std::copy(impulse.begin(), impulse.end(), &padded[kSubframeLength]);

    std::array<uint32_t, kSubframeLength> sums{};
    for (const int16_t position : positions) {
        const int16_t amplitude = *amplitudes++;
        const int16_t* delayed = &padded[kSubframeLength - position];
        for (int n = 0; n < kSubframeLength; ++n) sums[n] += static_cast<uint32_t>(amplitude * delayed[n]);
    }
    Subframe filtered;
    for (int n = 0; n < kSubframeLength; ++n) filtered[n] = sature(static_cast<int32_t>(sums[n] + 0x4000) >> 15);
    return filtered;
}

Contribution cbsearch(AMRNBMode mode, int subframe, const Target& target, int lag, int16_t sharpening,
                      ParameterWriter& parameters) {
    // Sharpening the response in place of the pulses lets the search take it into account for nothing.
    Target sharpened = target;
    sharpen(sharpened.impulse, lag, sharpening);
    const Pulses pulses = searchPulses(mode, subframe, sharpened);
    encodePulses(mode, subframe, pulses, parameters.next(pulseParameterCountOf(mode)));

    Contribution code{codeVectorOf(mode, pulses), filterPulses(mode, pulses, sharpened.impulse)};
    sharpen(code.vector, lag, sharpening);
    return code;
}

}  // namespace nuvorel::amrnb
