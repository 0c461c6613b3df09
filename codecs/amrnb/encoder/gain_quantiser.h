#pragma once

#include <array>
#include <cstdint>

#include "common/gains.h"
#include "encoder/gain_adaptation.h"
#include "encoder/gain_search.h"
#include "encoder/subframe.h"

namespace nuvorel::amrnb {

/// A subframe whose two vectors have been chosen.
struct SubframeMatch {
    Target target;
    PitchMatch pitch;
    Contribution code;
};

/// Codes the gains, and keeps the predictor that the decoder keeps.
class GainQuantiser {
public:
    /// Every mode but MR475. Appends the indices that the pitch search has not.
    Gains gainQuant(AMRNBMode mode, const SubframeMatch& match, ParameterWriter& parameters);

    /// MR475's even subframe. @return the unquantised gains, with which the odd subframe is searched.
    Gains estimate(const SubframeMatch& even);
    /// MR475's odd subframe, after estimate(). @return the gains of both.
    std::array<Gains, 2> quantisePair(const SubframeMatch& even, const SubframeMatch& odd, int16_t& index);

    GainPredictor& predictor() { return predictor_; }

private:
    GainIndices MR795_gain_quant(const SubframeMatch& match, Scaled predicted);

    GainPredictor predictor_;
    GainPredictor provisional_;  ///< Has seen the estimate of MR475's even subframe.
    GainAdapter adapter_;
};

}  // namespace nuvorel::amrnb
