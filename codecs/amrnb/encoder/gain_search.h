// Choosing the indices of the gains.
#pragma once

#include <array>
#include <cstdint>

#include "common/gains.h"
#include "common/scaled.h"
#include "encoder/subframe.h"

namespace nuvorel::amrnb {

/// The nearest pitch gain level that does not exceed `limit`.
int q_gain_pitch(int16_t gain, int16_t limit);

/// The code gain that matches `target` best; never negative.
Scaled G_code(AMRNBMode mode, const Subframe& target, const Subframe& filteredCode);

/// MR122: the level of the code gain factor that comes nearest to `gain`.
int q_gain_code(Scaled predicted, Scaled gain);

/// The weighted error of a subframe, less a constant, as a polynomial in the pitch gain and the code gain factor.
class GainError {
public:
    /// A form that is quick to evaluate. Errors compare if they were fixed at the same exponent.
    struct Fixed {
        int64_t operator()(GainEntry entry) const;

        std::array<int32_t, 5> weights;
    };

    /// `predicted` is the code gain at a factor of 1.
    static GainError calc_filt_energies(AMRNBMode mode, const Subframe& target, const Subframe& filteredAdaptive,
                                        const Subframe& filteredCode, Scaled predicted);

    GainError timesPowerOfTwo(int power) const;

    /// The least exponent at which it can be fixed.
    int exponent() const;
    Fixed fixedAt(int exponent) const;

private:
    std::array<Scaled, 5> weights_;
};

/// The row of the joint book with the least error, among those whose pitch gain is within `limit`.
int Qua_gain(AMRNBMode mode, const GainError& error, int16_t limit);

/// One of the two subframes that share an index in MR475.
struct PairedSubframe {
    GainError error;
    int64_t targetEnergy;
};

int MR475_gain_quant(const PairedSubframe& even, const PairedSubframe& odd, int16_t limit);

struct GainIndices {
    int pitch;
    int code;
};

/// MR795: the best factor together with one of the three pitch gain levels around `pitchGain`.
GainIndices searchSeparateGains(const GainError& error, int16_t pitchGain, int16_t limit);

/// The first index below `count` with the least `cost`.
template <class Cost>
int cheapestOf(int count, Cost cost) {
    int best = 0;
    int64_t least = INT64_MAX;
    for (int index = 0; index < count; ++index) {
        if (const int64_t value = cost(index); value < least) {
            least = value;
            best = index;
        }
    }
    return best;
}

/// The cost of an index that must not be chosen.
inline constexpr int64_t kExcluded = INT64_MAX;

}  // namespace nuvorel::amrnb
