// How the two gains of a subframe are coded. The code gain is sent as a factor on a prediction from the past factors.
#pragma once

#include <array>
#include <cstdint>

#include "common/frame.h"
#include "common/scaled.h"
#include "common/vectors.h"

namespace nuvorel::amrnb {

struct Gains {
    int16_t pitch;  ///< Q14.
    int16_t code;   ///< Q1.
};

inline constexpr int16_t kPitchGainOne = 16384;
inline constexpr int kFactorBits = 12;

/// A row of a gain book.
struct GainEntry {
    int16_t pitch;   ///< Q14.
    int32_t factor;  ///< Q12.
};

inline constexpr int kPitchGainLevels = 16;
inline constexpr int kCodeFactorLevels = 32;

/// MR795 and MR122 send each gain by itself.
int16_t pitchGainOf(AMRNBMode mode, int index);
int32_t codeFactorOf(int index);

/// The other modes send one index for both; in MR475 it serves an even and the following odd subframe.
class JointGainBook {
public:
    JointGainBook(AMRNBMode mode, int subframe);

    int size() const { return size_; }
    GainEntry operator[](int index) const { return {rows_[index * stride_], rows_[index * stride_ + 1]}; }

private:
    const int16_t* rows_;
    int stride_;
    int size_;
};

/// `predicted` x `factor` (Q12), as a code gain. MR122 keeps its gains, the predicted one too, to whole numbers.
inline int16_t codeGainOf(AMRNBMode mode, Scaled predicted, int32_t factor) {
    const int16_t gain = sature((predicted * Scaled(factor, -kFactorBits)).toFixed(1));
    return mode == MR122 ? gain & ~1 : gain;
}

/// A factor on the two scales of the predictor, Q10.
struct FactorLevel {
    int16_t decibels;
    int16_t log2;  ///< For MR122.
};

inline constexpr FactorLevel kLowestLevel{-14336, -2381};

class GainPredictor {
public:
    static constexpr int kTaps = 4;

    /// The gain that gives `code` the expected energy.
    Scaled gc_pred(AMRNBMode mode, const Subframe& code) const;

    void gc_pred_update(FactorLevel level);
    /// `factor` is Q12.
    void gc_pred_update(int32_t factor);

    /// The gains that `entry` stands for; its factor then becomes part of the history.
    Gains accept(AMRNBMode mode, const Subframe& code, GainEntry entry);

    /// Stands in for a lost factor with the mean of the history.
    void conceal();

    /// Lets speech go on from comfort noise whose amplitude is 2^`level` (Q10).
    void restartFromNoise(int level);

private:
    // The oldest first.
    std::array<int16_t, kTaps> decibels_ = filledWith<kTaps>(kLowestLevel.decibels);
    std::array<int16_t, kTaps> log2_ = filledWith<kTaps>(kLowestLevel.log2);
};

/// pitch gain x `adaptive` + code gain x `code`.
Subframe mixExcitation(AMRNBMode mode, const Subframe& adaptive, const Subframe& code, Gains gains);

}  // namespace nuvorel::amrnb
