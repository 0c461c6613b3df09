#include "layer3/stereo.h"

#include "common/operators.h"

namespace nuvorel::mp3 {
namespace {

/// The position that leaves a band alone. MPEG-1 has no higher ones.
constexpr int kNoIntensity = 7;
constexpr int kPositions = 32;

/// Q14.
struct Panning {
    int16_t left;
    int16_t right;
};

/// By position: without M/S stereo, and with it, where the factors give back the sqrt(2) that the global gain lost.
using Pannings = std::array<std::array<Panning, kPositions>, 2>;

template <class Factors>
constexpr Pannings tabulatePannings(Factors factors) {
    Pannings pannings{};
    for (int position = 0; position < kPositions; ++position) {
        const auto [left, right] = factors(position);
        for (const bool midSide : {false, true}) {
            const double gain = midSide ? std::numbers::sqrt2 : 1;
            pannings[midSide][position] = {static_cast<int16_t>(toFixed<14>(gain * left)),
                                           static_cast<int16_t>(toFixed<14>(gain * right))};
        }
    }
    return pannings;
}

/// MPEG-1: the factors add up to 1, and their ratio is tan(position x pi / 12).
constexpr Pannings kTangentPannings = tabulatePannings([](int position) {
    if (position >= kNoIntensity) return std::pair(0.0, 0.0);
    const double left = sinPi(position, 12) / (sinPi(position, 12) + cosPi(position, 12));
    return std::pair(left, 1 - left);
});

/// The low rates: an odd position lowers the left channel and an even one the right, in steps of 2^(-1/4) or 2^(-1/2).
constexpr auto kPowerPannings = constexpr_math::tabulate<Pannings, 2>([](int intensityScale) {
    return tabulatePannings([intensityScale](int position) {
        const int steps = (position + 1) / 2;
        const double lowered = constexpr_math::pow(2, -(intensityScale + 1) * steps / 4.0);
        return position % 2 != 0 ? std::pair(lowered, 1.0) : std::pair(1.0, lowered);
    });
});

void undoMidSide(std::span<int32_t> left, std::span<int32_t> right) {
    for (size_t i = 0; i < left.size(); ++i) {
        const int32_t mid = left[i];
        left[i] = L_add(mid, right[i]);
        right[i] = L_sub(mid, right[i]);
    }
}

/// The top band has no scale factor, and takes the position of the one below it.
int positionOf(const Spectrum& right, size_t band) {
    const size_t windows = right.bands[band].isLong() ? 1 : kShortWindows;
    return right.factors[band + windows < right.bands.size() ? band : band - windows];
}

void tolv_mmc_mp3_III_iStereo(const FrameHeader& header, Spectrum& left, Spectrum& right, BandSet bands) {
    const Pannings& pannings = header.isLowRate() ? kPowerPannings[right.info.scalefacCompress & 1] : kTangentPannings;
    const int headroom = normalize(magnitudeBits(left.used()) | magnitudeBits(right.used())) - 1;
    for (size_t i = 0; i < right.bands.size(); ++i) {
        const int position = positionOf(right, i);
        if (!bands[i] || position == kNoIntensity || (position > kNoIntensity && !header.isLowRate())) continue;
        const Panning panning = pannings[header.hasMidSide()][position];
        for (int line = right.bands[i].start; line < right.bands[i].end(); ++line) {
            const int32_t value = L_shl_dir(left.lines[line], headroom);
            left.lines[line] = L_shl_dir(L_shl(mpy_32_16(value, panning.left), 1), -headroom);
            right.lines[line] = L_shl_dir(L_shl(mpy_32_16(value, panning.right), 1), -headroom);
        }
    }
}

void selectChannel(ChannelSelection selection, Spectrum& left, const Spectrum& right) {
    if (selection == ChannelSelection::kRight) {
        left.lines = right.lines;
        left.info = right.info;
        left.bands = right.bands;
        left.subbandLimit = right.subbandLimit;
    } else if (selection == ChannelSelection::kMix) {
        std::transform(left.lines.begin(), left.lines.end(), right.lines.begin(), left.lines.begin(), L_add);
    }
}

}  // namespace

BandSet findIntensityBands(const Spectrum& right) {
    BandSet found;
    // A bit for each short window that has a line further up. A long band lies in all three.
    unsigned occupied = 0;
    for (size_t i = right.bands.size(); i-- > 0;) {
        const Band& band = right.bands[i];
        const unsigned windows = band.isLong() ? (1U << kShortWindows) - 1 : 1U << band.window;
        if (magnitudeBits(band.of(right.lines)) != 0) occupied |= windows;
        found[i] = (occupied & windows) == 0;
    }
    return found;
}

void joinChannels(const Frame& frame, Spectrum& left, Spectrum& right, BandSet intensityBands) {
    const FrameHeader& header = frame.header;
    const int q = std::min(left.q, right.q);
    for (Spectrum* channel : {&left, &right}) {
        shiftAll(channel->used(), q - channel->q);
        channel->q = q;
    }
    if (header.hasMidSide() || header.hasIntensity() || frame.selection == ChannelSelection::kMix) {
        left.subbandLimit = right.subbandLimit = std::max(left.subbandLimit, right.subbandLimit);
    }
    if (header.hasMidSide()) undoMidSide(left.used(), right.used());
    if (header.hasIntensity()) tolv_mmc_mp3_III_iStereo(header, left, right, intensityBands);
    selectChannel(frame.selection, left, right);
}

}  // namespace nuvorel::mp3
