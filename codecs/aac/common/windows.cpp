/*
 * Computes the window tables at compile time, a sine slope and a Kaiser-Bessel derived slope for
 * each of the two block lengths. In both kinds the squares of entries n and length - 1 - n add up
 * to 1, apart from rounding, so that overlapping halves restore the signal.
 */
#include "common/windows.h"

#include "common/table_math.h"

namespace nuvorel::aac {
namespace {

template <int kLength>
constexpr std::array<int16_t, kLength> sineWindow() {
    return fixedTable<int16_t, kLength>(15, [](int n) { return math::sin(kPi * (n + 0.5) / (2 * kLength)); });
}

/// The modified Bessel function I0, given the square of its argument.
constexpr double besselOfSquare(double square) {
    double sum = 0;
    double term = 1;
    // Ends when the next term is too small to change the sum. A square of 4 adds 1, 1, 0.25 and so
    // on.
    for (int k = 1; sum + term != sum; ++k) {
        sum += term;
        term *= square / (4 * k * k);
    }
    return sum;
}

template <int kLength>
constexpr std::array<int16_t, kLength> kaiserBesselDerivedWindow(double alpha) {
    // One point more than the window has. `total` includes it, so every ratio below stays under 1.
    std::array<double, kLength + 1> runningSums{};
    double total = 0;
    for (int j = 0; j <= kLength; ++j) {
        const double position = 2.0 * j / kLength - 1;
        total += besselOfSquare(kPi * kPi * alpha * alpha * (1 - position * position));
        runningSums[j] = total;
    }
    return fixedTable<int16_t, kLength>(15, [&](int n) { return raise(runningSums[n] / total, 0.5); });
}

}  // namespace

constexpr std::array<int16_t, kFrameLength> AACEnc_sin_long_fixed = sineWindow<kFrameLength>();
constexpr std::array<int16_t, kShortLength> AACEnc_sin_short_fixed = sineWindow<kShortLength>();
constexpr std::array<int16_t, kFrameLength> deckbd_long_fixed = kaiserBesselDerivedWindow<kFrameLength>(4);
constexpr std::array<int16_t, kShortLength> deckbd_short_fixed = kaiserBesselDerivedWindow<kShortLength>(6);

}  // namespace nuvorel::aac
