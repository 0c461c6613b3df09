// From the coded indices of a temporal noise shaping filter to its coefficients.
#pragma once

#include <cstdint>
#include <span>

namespace nuvorel::aac {

/// The resolution in bits that a cleared coef_res stands for; a set one adds 1.
inline constexpr int kTnsLowResolution = 3;
inline constexpr int kTnsMaxShortOrder = 7;
inline constexpr int kTnsMaxOrder = 20;

/// @return the reflection coefficient of a signed `index` of `resolution` bits, in Q30.
int32_t tnsReflection(int index, int resolution);

/// Builds the order + 1 direct-form coefficients, the first of which is `one`. They saturate.
void AACEnc_stepUp(std::span<const int8_t> indices, int resolution, int32_t one, int32_t* coefficients);

}  // namespace nuvorel::aac
