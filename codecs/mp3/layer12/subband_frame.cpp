#include "layer12/subband_frame.h"

#include <bit>

#include "common/operators.h"

namespace nuvorel::mp3 {
namespace {

constexpr int kScaleFactorCodeBits = 6;
constexpr int kForbiddenScaleFactor = 63;

/// 2^(1 - i/3) in Q29.
constexpr auto tolv_mmc_scaleFactors = constexpr_math::tabulate<int32_t, 64>(
    [](int i) { return i == kForbiddenScaleFactor ? 0 : toFixed<29>(constexpr_math::pow(2, 1 - i / 3.0)); });

/// The standard's requantisation, C x (fraction + D), which maps value v of n levels to (2v + 1 - n) / n.
struct Quantiser {
    int bits;
    int32_t c;  ///< Q29.
    int32_t d;  ///< Q15.

    constexpr Quantiser() = default;
    constexpr explicit Quantiser(unsigned levels)
        : bits(static_cast<int>(std::bit_width(levels))),
          c(toFixed<29>(static_cast<double>(1 << bits) / levels)),
          d(toFixed<15>(1 - (levels - 1.0) / (1 << bits))) {}

    /// @return Q29.
    int32_t requantise(uint32_t value) const {
        // Flipping the top bit makes the code signed. Adding d can carry past 16 bits, but
        // mpy_32_16 takes the low half alone. With 3 levels (2 bits, c = 4/3, d = 0.5), value 0
        // gives 0x8000 + 0x4000 = 0xC000, which is -0.5, and the result is -2/3.
        return mpy_32_16(c, static_cast<int32_t>(value << (16 - bits) ^ 0x8000) + d);
    }
};

/// Those of 2^n - 1 levels, by n.
constexpr auto kPlainQuantisers =
    constexpr_math::tabulate<Quantiser, 17>([](int bits) { return Quantiser((1U << std::max(bits, 2)) - 1); });

/// Three values of kLevels levels share one codeword.
template <unsigned kLevels>
std::array<int32_t, 3> readGroup(BitReader& bits) {
    constexpr Quantiser kQuantiser(kLevels);
    // The 27 combinations of 3 levels take 5 bits, the 125 of 5 levels 7 and the 729 of 9 levels
    // 10. The first sample is the lowest digit: code 14 of 3 levels gives 2, 1, 1.
    const uint32_t code = bits.get(std::bit_width(kLevels * kLevels * kLevels));
    return {kQuantiser.requantise(code % kLevels), kQuantiser.requantise(code / kLevels % kLevels),
            kQuantiser.requantise(code / (kLevels * kLevels))};
}

template <int kSlots>
std::array<int32_t, kSlots> readSamples(BitReader& bits, unsigned levels) {
    if constexpr (kSlots == 3) {
        if (levels == 3) return readGroup<3>(bits);
        if (levels == 5) return readGroup<5>(bits);
        if (levels == 9) return readGroup<9>(bits);
    }
    const Quantiser& quantiser = kPlainQuantisers[std::bit_width(levels)];
    std::array<int32_t, kSlots> samples;
    for (int32_t& sample : samples) sample = quantiser.requantise(bits.get(quantiser.bits));
    return samples;
}

}  // namespace

SubbandFrame::SubbandFrame(const Frame& frame, BitReader& bits, std::span<const AllocationRun> table)
    : frame_(frame),
      bits_(bits),
      bound_(frame.header.mode == Mode::kJointStereo ? 4 * frame.header.modeExtension + 4 : kSubbands) {
    for (const AllocationRun& run : table) {
        for (int i = 0; i < run.subbands; ++i, ++limit_) {
            auto& [first, second] = bands_[limit_];
            first.levels = run.levels[bits.get(run.codeBits)];
            if (frame.header.channels == 1) continue;
            // From the bound on, which is 4, 8, 12 or 16 in joint stereo, the second channel
            // copies the allocation without reading bits.
            second.levels = limit_ < bound_ ? run.levels[bits.get(run.codeBits)] : first.levels;
        }
    }
    // Nothing writes the silent sub-bands later.
    frame.work.slots.fill(0);
}

void SubbandFrame::readScaleFactor(int subband, int channel, int part) {
    auto& factors = bands_[subband][channel].scaleFactors;
    // A later call overwrites the tail, so parts must come in ascending order: 10 read for part 0
    // and 20 for part 2 leave 10, 10, 20.
    std::fill(factors.begin() + part, factors.end(), bits_.get(kScaleFactorCodeBits));
}

template <int kSlots>
void SubbandFrame::decodeSlots(int part) {
    Granule& slots = frame_.work.slots;
    // Declared outside the visitor because, from the bound on, channel 1 reuses what channel 0 of
    // the same sub-band has just read, with a scale factor of its own.
    std::array<int32_t, kSlots> samples{};
    forEachCoded([&](int subband, int channel) {
        const Band& band = bands_[subband][channel];
        if (channel == 0 || subband < bound_) samples = readSamples<kSlots>(bits_, band.levels);
        const int32_t scale = tolv_mmc_scaleFactors[band.scaleFactors[part]];
        for (int slot = 0; slot < kSlots; ++slot) {
            // Q29 x Q29 gives Q27, and the synthesis takes Q22.
            slots[(channel * kSlots + slot) * kSubbands + placeInSlot(subband)] =
                L_shr(mult_32_32(samples[slot], scale), 5);
        }
    });

    // A single-channel frame leaves the right rows at zero, so a wish for the right channel must
    // not apply to it.
    const bool takesRight = frame_.header.channels == 2 && frame_.selection == ChannelSelection::kRight;
    for (int slot = 0; slot < kSlots; ++slot) {
        const SlotView left = slotOf(slots, slot);
        const SlotView right = slotOf(slots, kSlots + slot);
        if (frame_.putsOutBoth()) {
            tolv_mmc_mp3_synth_1to1(frame_.output, left, right);
        } else {
            tolv_mmc_mp3_synth_1to1_mono(frame_.output, takesRight ? right : left);
        }
    }
}

template void SubbandFrame::decodeSlots<1>(int part);
template void SubbandFrame::decodeSlots<3>(int part);

}  // namespace nuvorel::mp3
