// Linear prediction across the lines of a short window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "common/tns_filter.h"

namespace nuvorel::aac {

inline constexpr int kPredictorFractionBits = 24;
/// The coefficients of A(z) by their delay, from 1.
using Predictor = std::array<int32_t, kTnsMaxShortOrder + 1>;
/// Q15.
using Reflections = std::array<int16_t, kTnsMaxShortOrder>;

/// @return nothing unless a stable predictor more than halves the energy of `lines`.
std::optional<Predictor> AACEnc_lpcAnalysis(std::span<const int32_t> lines);

void AACEnc_bwExpand(Predictor& predictor);

Reflections AACEnc_lpc_to_par(Predictor predictor);

}  // namespace nuvorel::aac
