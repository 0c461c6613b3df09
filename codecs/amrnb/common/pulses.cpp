/*
 * Packs the pulses of a subframe into parameter words and unpacks them, with one scheme for the
 * modes up to MR795, one for MR102 and one for MR122. Each scheme splits a position into a track,
 * the remainder by the step, and a slot, the quotient. The sign bits differ: a set bit means
 * positive up to MR795, but negative in MR102 and MR122.
 */
#include "common/pulses.h"

#include <algorithm>
#include <utility>

namespace nuvorel::amrnb {
namespace {

constexpr int kStep = kMaxTracks;
constexpr int kStepMr102 = trackCountOf(MR102);

// Indexed by code and searched by grayCodeOf for the other way, so one table serves both
// directions: code 2 is slot 3, and slot 3 gives code 2.
constexpr std::array<uint8_t, 8> kSlotOfGrayCode{0, 1, 3, 2, 5, 6, 4, 7};

constexpr TrackChoice kTracks9Bits[kSubframes][2] = {
    {{0, 2}, {1, 3}}, {{0, 3}, {2, 4}}, {{0, 2}, {1, 4}}, {{0, 3}, {1, 4}}};
constexpr TrackChoice kTracks11Bits[] = {{1, 0}, {1, 1}, {1, 2}, {1, 4}, {3, 0}, {3, 1}, {3, 2}, {3, 4}};
constexpr TrackChoice kTracks14Bits[] = {{0, 1, 2}, {0, 1, 4}, {0, 3, 2}, {0, 3, 4}};
constexpr TrackChoice kTracks17Bits[] = {{0, 1, 2, 3}, {0, 1, 2, 4}};

/// The position word of the modes up to MR795.
struct SparseLayout {
    std::array<uint8_t, 4> slotShifts;    ///< Where each pulse's three bits lie.
    std::array<uint8_t, 3> choiceShifts;  ///< Where the bits of the track choice lie, its lowest first.
    int choiceBits;
    bool grayCoded;
};

constexpr SparseLayout k2i40In9Bits{{0, 3}, {6}, 1, false};
// Each choice bit lies just below the slot of the pulse whose track it picks: bit 0 of the word
// picks track 1 or 3 for the first pulse, and bits 4 and 5 pick the second pulse's track.
constexpr SparseLayout k2i40In11Bits{{1, 6}, {4, 5, 0}, 3, false};
constexpr SparseLayout k3i40In14Bits{{0, 4, 8}, {7, 3}, 2, false};
constexpr SparseLayout k4i40In17Bits{{0, 3, 6, 10}, {9}, 1, true};
constexpr std::array kSparseLayouts{k2i40In9Bits,  k2i40In9Bits,  k2i40In11Bits,
                                    k3i40In14Bits, k4i40In17Bits, k4i40In17Bits};

// In MR59 a positive pulse at 13 and a negative one at 22 have slots 2 and 4 on tracks 3 and 2,
// which is choice 6. The position word is 2 << 1 | 4 << 6 | 1 << 5 | 1 = 293, and the sign word is
// 1.
void encodeSparse(AMRNBMode mode, int subframe, const Pulses& pulses, std::span<int16_t> parameters) {
    const SparseLayout& layout = kSparseLayouts[mode];
    TrackChoice tracks{};
    int positions = 0;
    int signs = 0;
    for (int i = 0; i < pulseCountOf(mode); ++i) {
        const int slot = pulses[i].position / kStep;
        tracks[i] = pulses[i].position % kStep;
        positions |= (layout.grayCoded ? grayCodeOf(slot) : slot) << layout.slotShifts[i];
        signs |= (pulses[i].negative ? 0 : 1) << i;
    }
    const auto choices = trackChoicesOf(mode, subframe);
    // Unused entries are zero on both sides, so whole arrays compare. The pulses must follow one
    // of the listed choices, in its order.
    const auto choice = std::find(choices.begin(), choices.end(), tracks) - choices.begin();
    for (int bit = 0; bit < layout.choiceBits; ++bit) positions |= (choice >> bit & 1) << layout.choiceShifts[bit];
    parameters[0] = positions;
    parameters[1] = signs;
}

Pulses decodeSparse(AMRNBMode mode, int subframe, std::span<const int16_t> parameters) {
    const SparseLayout& layout = kSparseLayouts[mode];
    int choice = 0;
    for (int bit = 0; bit < layout.choiceBits; ++bit) choice |= (parameters[0] >> layout.choiceShifts[bit] & 1) << bit;
    const TrackChoice& tracks = trackChoicesOf(mode, subframe)[choice];
    Pulses pulses{};
    for (int i = 0; i < pulseCountOf(mode); ++i) {
        const int code = parameters[0] >> layout.slotShifts[i] & 7;
        const int slot = layout.grayCoded ? kSlotOfGrayCode[code] : code;
        pulses[i] = {kStep * slot + tracks[i], (parameters[1] >> i & 1) == 0};
    }
    return pulses;
}

/// MR102 and MR122 send one sign for the two pulses of a track: the second has the other sign if it lies earlier.
struct PairedPulses {
    std::array<int, kMaxPulses> slots;
    std::array<bool, kMaxTracks> negative;
};

PairedPulses pairUp(const Pulses& pulses, int tracks) {
    PairedPulses paired{};
    for (int track = 0; track < tracks; ++track) {
        Pulse first = pulses[track];
        Pulse second = pulses[track + tracks];
        // Puts the pulses in the order that tells the second sign. In MR122, +5 and -20 become -20
        // first and 5 second, and the earlier second pulse is then read as positive. Two pulses at
        // one position must have equal signs, since no order can tell them apart.
        if ((second.position < first.position) != (second.negative != first.negative)) std::swap(first, second);
        paired.slots[track] = first.position / tracks;
        paired.slots[track + tracks] = second.position / tracks;
        paired.negative[track] = first.negative;
    }
    return paired;
}

Pulses unpair(const PairedPulses& paired, int tracks) {
    Pulses pulses{};
    for (int track = 0; track < tracks; ++track) {
        const int first = paired.slots[track];
        const int second = paired.slots[track + tracks];
        pulses[track] = {tracks * first + track, paired.negative[track]};
        pulses[track + tracks] = {tracks * second + track, paired.negative[track] != (second < first)};
    }
    return pulses;
}

// MR102 has ten slots to a track. The lowest bit of each is sent as it is, and the halves as digits in base 5.
constexpr int kTriples[2][3] = {{0, 4, 1}, {2, 6, 5}};
constexpr int kCouple[2] = {3, 7};
constexpr int kLargestTriple = 5 * 5 * 5 - 1;

void encode8i40In31Bits(const Pulses& pulses, std::span<int16_t> parameters) {
    const auto [slots, negative] = pairUp(pulses, kStepMr102);
    std::copy_n(negative.begin(), kStepMr102, parameters.begin());
    for (int word = 0; word < 2; ++word) {
        int digits = 0;
        int lowBits = 0;
        // Runs from the last pulse down, so that the first gets the lowest digit and bit, where
        // the decoder looks for it. Halves reach 4, so a word is at most 124 << 3 | 7 = 999 and
        // fits ten bits.
        for (int i = 2; i >= 0; --i) {
            digits = 5 * digits + slots[kTriples[word][i]] / 2;
            lowBits = 2 * lowBits + slots[kTriples[word][i]] % 2;
        }
        parameters[kStepMr102 + word] = digits << 3 | lowBits;
    }
    const int a = slots[kCouple[0]];
    const int b = slots[kCouple[1]];
    // Every other row runs backwards, so neighbouring values differ by one step in one half only.
    // For a = 8 and b = 3 the halves are 4 and 1, digits is 5 + 0 = 5, it is scaled to (160 + 12)
    // / 25 = 6, and the word is 6 << 2 | 1 << 1 | 0 = 26.
    const int digits = 5 * (b / 2) + (b / 2 % 2 == 1 ? 4 - a / 2 : a / 2);
    parameters[kStepMr102 + 2] = (32 * digits + 12) / 25 << 2 | b % 2 << 1 | a % 2;
}

Pulses decode_8i40_31bits(std::span<const int16_t> parameters) {
    PairedPulses paired{};
    std::copy_n(parameters.begin(), kStepMr102, paired.negative.begin());
    for (int word = 0; word < 2; ++word) {
        const int value = parameters[kStepMr102 + word];
        // Seven bits can hold 125 to 127, which three base-5 digits never reach; these count as
        // 124, three halves of 4.
        int digits = std::min(value >> 3, kLargestTriple);
        for (int i = 0; i < 3; ++i, digits /= 5) paired.slots[kTriples[word][i]] = 2 * (digits % 5) + (value >> i & 1);
    }
    const int value = parameters[kStepMr102 + 2];
    // Undoes the scaling: 6 gives (150 + 12) >> 5 = 5. The largest input, 31, gives 24, so both
    // halves stay within 0 to 4.
    const int digits = ((value >> 2 & 31) * 25 + 12) >> 5;
    paired.slots[kCouple[0]] = 2 * (digits / 5 % 2 == 1 ? 4 - digits % 5 : digits % 5) + (value & 1);
    paired.slots[kCouple[1]] = 2 * (digits / 5) + (value >> 1 & 1);
    return unpair(paired, kStepMr102);
}

constexpr int kSignBitMr122 = 8;

void encode10i40In35Bits(const Pulses& pulses, std::span<int16_t> parameters) {
    const PairedPulses paired = pairUp(pulses, kStep);
    for (int i = 0; i < kMaxPulses; ++i) {
        // Only the first five words carry a sign, in bit 3, which makes 5 x 4 + 5 x 3 = 35 bits.
        parameters[i] = grayCodeOf(paired.slots[i]) | (i < kStep && paired.negative[i] ? kSignBitMr122 : 0);
    }
}

Pulses decode_10i40_35bits(std::span<const int16_t> parameters) {
    PairedPulses paired{};
    for (int i = 0; i < kMaxPulses; ++i) paired.slots[i] = kSlotOfGrayCode[parameters[i] & 7];
    for (int track = 0; track < kStep; ++track) paired.negative[track] = (parameters[track] & kSignBitMr122) != 0;
    return unpair(paired, kStep);
}

}  // namespace

std::span<const TrackChoice> trackChoicesOf(AMRNBMode mode, int subframe) {
    switch (mode) {
        case MR475:
        case MR515: return kTracks9Bits[subframe];
        case MR59: return kTracks11Bits;
        case MR67: return kTracks14Bits;
        default: return kTracks17Bits;
    }
}

int grayCodeOf(int slot) {
    return static_cast<int>(std::find(kSlotOfGrayCode.begin(), kSlotOfGrayCode.end(), slot) - kSlotOfGrayCode.begin());
}

void encodePulses(AMRNBMode mode, int subframe, const Pulses& pulses, std::span<int16_t> parameters) {
    switch (mode) {
        case MR122: return encode10i40In35Bits(pulses, parameters);
        case MR102: return encode8i40In31Bits(pulses, parameters);
        default: return encodeSparse(mode, subframe, pulses, parameters);
    }
}

Pulses decodePulses(AMRNBMode mode, int subframe, std::span<const int16_t> parameters) {
    switch (mode) {
        case MR122: return decode_10i40_35bits(parameters);
        case MR102: return decode_8i40_31bits(parameters);
        default: return decodeSparse(mode, subframe, parameters);
    }
}

Subframe codeVectorOf(AMRNBMode mode, const Pulses& pulses) {
    const int one = 1 << codeFractionBitsOf(mode);
    Subframe code{};
    for (const Pulse& pulse : std::span(pulses).first(pulseCountOf(mode))) {
        const int amplitude = pulse.negative ? -one : one;
        // Two pulses at one position add up, and 2 x 8192 = 16384 still fits 16 bits. If they
        // cancel, the later one stays.
        const int sum = code[pulse.position] + amplitude;
        // MR59 can name two pulses that cancel, and a vector without energy has no gain.
        code[pulse.position] = sum != 0 ? sum : amplitude;
    }
    return code;
}

}  // namespace nuvorel::amrnb
