/*
 * Decodes the main data of a Layer III frame granule by granule. Both channels are read and
 * requantised before they are joined, and only then does each go through the hybrid filter bank to
 * the synthesis. The overlaps in Layer3State carry over from granule to granule and from frame to
 * frame, while the buffers in frame.work are reused within a granule.
 */
#include "layer3/frame.h"

#include "layer3/huffman.h"
#include "layer3/hybrid.h"
#include "layer3/requantisation.h"
#include "layer3/scale_factors.h"
#include "layer3/stereo.h"

namespace nuvorel::mp3 {
namespace {

Spectrum spectrumOf(const Frame& frame, GranuleInfo& info, int channel) {
    return {frame.work.spectra[channel], frame.work.scaleFactors[channel], info,
            tolv_mmc_mp3_bandInfo(frame.header.rateIndex, info.kind())};
}

HuffmanResult readChannel(const FrameHeader& header, BitReader& bits, Spectrum& spectrum, bool intensity) {
    // Taken before the scale factors are read, because part23Length counts their bits together
    // with the Huffman data.
    const int end = bits.position() + spectrum.info.part23Length;
    if (header.isLowRate()) {
        tolv_mmc_mp3_III_getScaleFactors_2(bits, spectrum.info, intensity, spectrum.factors);
    } else {
        tolv_mmc_mp3_III_getScaleFactors_1(bits, spectrum.info, spectrum.factors);
    }
    return tolv_mmc_mp3_III_dequantizeSample(bits, end, spectrum.info, spectrum.lines);
}

void toSlots(Spectrum& spectrum, Granule& overlap, Granule& slots) {
    reorderShortBands(spectrum, slots);
    tolv_mmc_mp3_III_antialias(spectrum);
    tolv_mmc_mp3_III_hybrid(spectrum, overlap, slots);
}

/// @return false, without samples, when the first channel overran.
bool decodeGranule(const Frame& frame, BitReader& bits, Layer3State& state, int granule) {
    const FrameHeader& header = frame.header;
    Spectrum left = spectrumOf(frame, state.sideInfo.granules[granule][0], 0);
    Spectrum right = spectrumOf(frame, state.sideInfo.granules[granule][1], 1);

    const HuffmanResult first = readChannel(header, bits, left, false);
    // Leaves before the filter bank, so the overlaps keep the state of the last complete granule.
    if (first.overran) return false;
    requantise(left, first.lines);
    if (header.channels == 2) {
        const HuffmanResult second = readChannel(header, bits, right, header.hasIntensity());
        const BandSet intensityBands = header.hasIntensity() ? findIntensityBands(right) : BandSet();
        requantise(right, second.lines);
        joinChannels(frame, left, right, intensityBands);
    }

    Granule& leftSlots = frame.work.slots;
    toSlots(left, state.overlaps[0], leftSlots);
    // With a single output, only `left` is transformed, so joinChannels has to leave the wanted
    // signal there, and overlaps[1] does not advance.
    if (frame.putsOutBoth()) {
        // This works only after toSlots(left) has consumed those lines. The right channel cannot
        // use frame.work.slots, which holds the left slots until the synthesis below.
        Granule& rightSlots = left.lines;  // no longer needed
        toSlots(right, state.overlaps[1], rightSlots);
        for (int slot = 0; slot < kGranuleSlots; ++slot) {
            tolv_mmc_mp3_synth_1to1(frame.output, slotOf(leftSlots, slot), slotOf(rightSlots, slot));
        }
    } else {
        for (int slot = 0; slot < kGranuleSlots; ++slot) {
            tolv_mmc_mp3_synth_1to1_mono(frame.output, slotOf(leftSlots, slot));
        }
    }
    return true;
}

}  // namespace

void tolv_mmc_mp3_doLayer3(const Frame& frame, BitReader& bits, Layer3State& state) {
    for (int granule = 0; granule < frame.header.granules(); ++granule) {
        // The granules must be decoded in order, as each starts in the stream where the one before
        // it ended.
        if (!decodeGranule(frame, bits, state, granule)) return;
    }
}

}  // namespace nuvorel::mp3
