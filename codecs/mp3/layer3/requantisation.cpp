// A line is sign(x) |x|^(4/3) 2^(t/4), where the exponent t is its band's.
#include "layer3/requantisation.h"

#include <algorithm>
#include <cstdlib>

#include "common/operators.h"

namespace nuvorel::mp3 {
namespace {

constexpr int kUnityGain = 210;
constexpr int kLargestTabulated = 256;
/// Of a Q13 power times a Q14 mantissa.
constexpr int kProductQ = 12;
constexpr int kSpareBits = 3;
constexpr int kLargestQ = 45;

/// x^(4/3) in Q13.
constexpr auto tolv_mmc_mp3_ispow = constexpr_math::tabulate<int32_t, kLargestTabulated + 2>(
    [](int x) { return x == 0 ? 0 : toFixed<13>(constexpr_math::pow(x, 4.0 / 3)); });

/// 2^(k/4) in Q14.
constexpr auto tolv_mmc_mp3_twoPow2Gain =
    constexpr_math::tabulate<int16_t, 4>([](int k) { return toFixed<14>(constexpr_math::pow(2, k / 4.0)); });

using Exponents = std::array<int, kMaxBands>;

/// Above the table, from the power of a 32nd of the value: 32^(4/3) is 128 x 2^(-1/3).
int32_t powerOf(int32_t magnitude) {
    if (magnitude <= kLargestTabulated) [[likely]] {
        return tolv_mmc_mp3_ispow[magnitude];
    }
    constexpr int32_t kCubeRootOfHalf = toFixed<15>(constexpr_math::pow(2, -1.0 / 3));
    const int32_t below = tolv_mmc_mp3_ispow[magnitude / 32];
    const int32_t above = tolv_mmc_mp3_ispow[magnitude / 32 + 1];
    return mpy_32_16(L_add(below * 128, (above - below) * (magnitude % 32) * 4), kCubeRootOfHalf);
}

/// Fills in each band's exponent. @return the largest of those of bands that hold a line, in whole steps: a band of
/// zeros, such as the top one whose scale factor is always 0, must not push the others' bits out of the word.
int tolv_mmc_mp3_findQformat(const Spectrum& spectrum, int lines, Exponents& exponents) {
    const GranuleInfo& info = spectrum.info;
    int largest = INT32_MIN;
    for (size_t i = 0; i < spectrum.bands.size(); ++i) {
        const Band& band = spectrum.bands[i];
        const int factor = spectrum.factors[i] + (band.isLong() && info.preflag ? tolv_mmc_mp3_pretab1[i] : 0);
        const int windowGain = band.isLong() ? 0 : 8 * info.subblockGain[band.window];
        exponents[i] = info.globalGain - kUnityGain - windowGain - (factor << (info.scalefacScale + 1));
        const auto values = band.of(spectrum.lines);
        if (band.start < lines && std::any_of(values.begin(), values.end(), [](int32_t x) { return x != 0; })) {
            largest = std::max(largest, exponents[i]);
        }
    }
    // A granule of zeros comes out as zeros whatever the reference.
    return largest == INT32_MIN ? 0 : largest >> 2;
}

/// What a band's powers are multiplied by, relative to the granule's reference exponent.
struct Gain {
    int32_t mantissa;
    int shift;

    /// For -1, 0 and 1.
    int32_t timesUnit(int32_t value) const { return L_shr(value * mantissa, shift + 2); }

    int32_t timesPowerOf(int32_t value) const {
        const int32_t magnitude = std::abs(value);
        const int32_t sign = value >> 31;
        const int32_t signedMantissa = (mantissa ^ sign) - sign;
        // For a magnitude of 1, the bit that the product drops is put back. A branch here could not be predicted.
        const int32_t lastBit = signedMantissa >> 2 & static_cast<int32_t>(magnitude == 1);
        return L_shr(2 * product<16>(powerOf(magnitude), signedMantissa) + lastBit, shift);
    }
};

Gain tolv_mmc_mp3_findDenorm(int exponent, int reference) {
    return {tolv_mmc_mp3_twoPow2Gain[exponent & 3], reference - (exponent >> 2)};
}

/// @return the Q format afterwards.
int tolv_mmc_mp3_normArrayDouble31(std::span<int32_t> lines, int q) {
    const int headroom = normalize(magnitudeBits(lines) | 1);
    const int shift = std::min(headroom, kLargestQ - q) - kSpareBits;
    shiftAll(lines, shift);
    return q + shift;
}

}  // namespace

void requantise(Spectrum& spectrum, int lines) {
    Exponents exponents;
    const int reference = tolv_mmc_mp3_findQformat(spectrum, lines, exponents);
    spectrum.subbandLimit = 0;
    for (size_t i = 0; i < spectrum.bands.size() && spectrum.bands[i].start < lines; ++i) {
        const Band& band = spectrum.bands[i];
        const Gain gain = tolv_mmc_mp3_findDenorm(exponents[i], reference);
        if (band.start < 2 * spectrum.info.bigValues) {
            for (int32_t& value : band.of(spectrum.lines)) value = gain.timesPowerOf(value);
        } else {
            for (int32_t& value : band.of(spectrum.lines)) value = gain.timesUnit(value);
        }
        spectrum.subbandLimit = band.subbandLimit;
    }
    if (spectrum.info.kind() == BlockKind::kMixed) spectrum.subbandLimit = kSubbands;
    spectrum.q = tolv_mmc_mp3_normArrayDouble31(spectrum.used(), kProductQ - reference);
}

}  // namespace nuvorel::mp3
