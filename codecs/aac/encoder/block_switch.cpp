/*
 * Decides from sudden rises in high-pass energy which window sequence the next transform gets.
 * AACEnc_BlocktypeCal reduces the incoming frame to four energies and compares them with the four
 * kept from the call before; its verdict drives the steps of AACEnc_BlockSwitch. Both carry state
 * over, so a channel needs its own detector and stream, and a frame must pass through both once,
 * in order.
 */
#include "encoder/block_switch.h"

#include <utility>

#include "encoder/kernels.h"
#include "encoder/operators.h"

namespace nuvorel::aac {
namespace {

constexpr int kTaps = 16;
/// A high-pass filter in Q15. Its gain is below 1 for every input.
constexpr int16_t AACEnc_filterCoeffs[kTaps] = {-9,     24,   -51,  101, -204, 461, -1404, 13207,
                                                -13207, 1404, -461, 204, -101, 51,  -24,   9};
/// Few enough for the energy of a quarter to fit 30 bits.
constexpr int kFilteredBits = 10;
constexpr int kQuarters = 4;
constexpr int kQuarterLength = kFrameLength / kQuarters;
/// 0.8 in Q15: b - a > 0.8 (b + a) says b > 9 a.
constexpr int16_t kAttackThreshold = 26214;

QuarterEnergies AACEnc_blockTypeFilter(const SampleFrame& newer, const SampleFrame& current) {
    std::array<int16_t, kTaps + kFrameLength> samples;
    AACEnc_memcopy16_16(std::span(newer).last(kTaps), samples.data());
    AACEnc_memcopy16_16(current, samples.data() + kTaps);

    std::array<int32_t, kFrameLength> filtered;
    for (int n = 0; n < kFrameLength; ++n) {
        int32_t sum = 0;
        // The magnitudes of the coefficients add up to 30922, less than 32768, so even the doubled
        // sum fits 32 bits.
        for (int j = 0; j < kTaps; ++j) sum += AACEnc_filterCoeffs[j] * samples[n + j];
        filtered[n] = 2 * sum;
    }

    QuarterEnergies energies{{}, 2 * AACEnc_norm_array_31_var_Y(filtered, kFilteredBits)};
    for (int quarter = 0; quarter < kQuarters; ++quarter) {
        int32_t sum = 0;
        for (int n = 0; n < kQuarterLength; ++n) {
            const auto value = static_cast<int16_t>(filtered[quarter * kQuarterLength + n]);
            sum += value * value;
        }
        energies.values[quarter] = 2 * sum;
    }
    return energies;
}

}  // namespace

bool AACEnc_BlocktypeCal(AttackDetector& detector, const SampleFrame& newer, const SampleFrame& current) {
    const QuarterEnergies now = AACEnc_blockTypeFilter(newer, current);
    // The energies are stored before the early return, so the first call, which reports an attack
    // without comparing, still leaves the second a predecessor.
    const QuarterEnergies before = std::exchange(detector.previous, now);
    if (std::exchange(detector.firstCall, false)) return true;

    // The smaller exponent is the coarser scale, so both shifts go right: with exponents 12 and 8
    // the older energies lose 4 bits.
    const int exponent = std::min(before.exponent, now.exponent);
    std::array<int32_t, 2 * kQuarters> energy;
    for (int i = 0; i < kQuarters; ++i) {
        energy[i] = shiftRight(before.values[i], before.exponent - exponent);
        energy[kQuarters + i] = shiftRight(now.values[i], now.exponent - exponent);
    }
    const auto rises = [](int32_t a, int32_t b) { return b != 0 && b - a > sat2(mulhi(b + a, kAttackThreshold)); };
    return std::adjacent_find(energy.begin(), energy.end(), rises) != energy.end();
}

// From long blocks, the attacks true, false, false give start, short, stop. A start leads to a
// short block even without a new attack, since the one that caused it is still pending.
void AACEnc_BlockSwitch(AACEncChannelStream& stream, bool attack) {
    const bool endedLong = stream.windowSequence == ONLY_LONG_SEQUENCE || stream.windowSequence == LONG_STOP_SEQUENCE;
    if (endedLong) {
        stream.windowSequence = attack ? LONG_START_SEQUENCE : ONLY_LONG_SEQUENCE;
    } else {
        stream.windowSequence = attack || stream.pendingAttack ? EIGHT_SHORT_SEQUENCE : LONG_STOP_SEQUENCE;
    }
    stream.pendingAttack = attack;
}

}  // namespace nuvorel::aac
