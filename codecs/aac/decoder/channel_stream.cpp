/*
 * Parses one channel in the strict order of its fields, since each part decides how the next is
 * read. The layout gives the number of bands, the sections give each band a codebook, and the
 * codebook selects both the kind of band value and whether spectral lines follow. Any status other
 * than OK ends the parse at once and leaves the channel half filled. Input that ends early reads
 * as zeros here and is noticed only by the caller, through the reader's `overrun`.
 */
#include "decoder/channel_stream.h"

#include <cstdlib>

#include "decoder/huffman.h"

namespace nuvorel::aac {
namespace {

constexpr int kNoiseEnergyOffset = 90;
constexpr int kFirstNoiseBits = 9;

struct Pulses {
    struct Pulse {
        int offset;
        int amplitude;
    };

    int count = 0;
    int startBand = 0;
    std::array<Pulse, 4> list{};
};

/// A set bit of `grouping`, from bit 6 down, joins a window to the group of the one before.
void window_grouping_info(WindowLayout& layout, uint32_t grouping) {
    // The lengths add up to the window count. Grouping 1011000 in binary gives groups of 2, 3, 1,
    // 1 and 1 windows; a long block skips the loop and keeps one group of one window.
    layout.groupCount = 1;
    layout.groupLengths = {1};
    for (int w = 1; w < layout.windowCount(); ++w) {
        if ((grouping >> (kShortWindows - 1 - w) & 1) == 0) ++layout.groupCount;
        ++layout.groupLengths[layout.groupCount - 1];
    }
}

Status section_data(ics_channel_info& channel, aac_bit_reader& in) {
    const int lengthBits = fieldWidths(channel.layout.sequence).sectionLength;
    // A length field of all ones means that another field follows and is added. With 3 bits, the
    // fields 7, 7 and 2 make a section of 16 bands.
    const int escape = (1 << lengthBits) - 1;
    // Empty sections are let through, but not without end.
    int sections = 0;
    for (int group = 0, index = 0; group < channel.layout.groupCount; ++group) {
        const int groupEnd = index + channel.layout.maxSfb;
        while (index < groupEnd) {
            // Beyond the end of the input each length reads as 0, so `index` would stand still and
            // the loop would never finish.
            if (++sections > kMaxCodedBands) return TOLV_AACDEC_MALFORMED;
            const auto book = static_cast<uint8_t>(in.read(4));
            for (int increment = escape; increment == escape; index += increment) {
                increment = static_cast<int>(in.read(lengthBits));
                // Tested before the fill, which keeps the writes inside the group: a section may
                // not run on into the next one.
                if (index + increment > groupEnd) return TOLV_AACDEC_MALFORMED;
                std::fill_n(channel.codebooks.begin() + index, increment, book);
            }
        }
    }
    return TOLV_AACDEC_OK;
}

Status scale_factor_data(ics_channel_info& channel, aac_bit_reader& in, int globalGain) {
    int scalefactor = globalGain;
    int intensityPosition = 0;
    // Each kind of band value has its own running sum. The first noise energy is sent as an offset
    // from this start: with a gain of 150 and a field of 260 it is 150 - 90 + 260 - 256 = 64.
    // Later ones are differences, like the others.
    int noiseEnergy = globalGain - kNoiseEnergyOffset;
    bool firstNoise = true;
    for (int index = 0; index < channel.layout.codedBands(); ++index) {
        const int book = channel.codebooks[index];
        int value = 0;
        if (hasSpectralData(book)) {
            value = scalefactor += readScalefactorDifference(in);
            if (value < 0 || value > kMaxScalefactor) return TOLV_AACDEC_BAD_SCALEFACTOR;
        } else if (isIntensity(book)) {
            value = intensityPosition += readScalefactorDifference(in);
        } else if (book == NOISE_HCB) {
            value = noiseEnergy += firstNoise
                                       ? static_cast<int>(in.read(kFirstNoiseBits)) - (1 << (kFirstNoiseBits - 1))
                                       : readScalefactorDifference(in);
            firstNoise = false;
        } else if (book == RESERVED_HCB) {
            return TOLV_AACDEC_RESERVED_CODEBOOK;
        }
        // Bands without lines store 0 and leave the running sums as they were.
        channel.bandValues[index] = static_cast<int16_t>(value);
    }
    return TOLV_AACDEC_OK;
}

Pulses pulse_data(aac_bit_reader& in) {
    Pulses pulses;
    pulses.count = static_cast<int>(in.read(2)) + 1;
    pulses.startBand = static_cast<int>(in.read(6));
    for (Pulses::Pulse& pulse : std::span(pulses.list).first(pulses.count)) {
        pulse.offset = static_cast<int>(in.read(5));
        pulse.amplitude = static_cast<int>(in.read(4));
    }
    return pulses;
}

Status pulse_decode(ics_channel_info& channel, const Pulses& pulses) {
    if (isShort(channel.layout.sequence)) return TOLV_AACDEC_PULSES_IN_SHORT_BLOCK;
    if (pulses.startBand >= channel.layout.bands->count()) return TOLV_AACDEC_MALFORMED;
    int position = channel.layout.bands->edges[pulses.startBand];
    for (const Pulses::Pulse& pulse : std::span(pulses.list).first(pulses.count)) {
        // Offsets count from the pulse before, the first from the start of the band. An offset of
        // 0 may hit the same line again, so the magnitude is tested after each pulse.
        position += pulse.offset;
        if (position >= kFrameLength) return TOLV_AACDEC_MALFORMED;
        int16_t& value = channel.quantised[position];
        // Pulses move a value away from zero: with an amplitude of 3, 5 becomes 8 and -5 becomes
        // -8. A zero becomes -3.
        value += value > 0 ? pulse.amplitude : -pulse.amplitude;
        if (std::abs(value) > kMaxMagnitude) return TOLV_AACDEC_MALFORMED;
    }
    return TOLV_AACDEC_OK;
}

void readTnsCoefficients(TnsFilter& filter, int codedOrder, aac_bit_reader& in) {
    filter.downward = in.flag();
    const int bits = filter.resolution - static_cast<int>(in.read(1));
    filter.order = std::min(codedOrder, kTnsMaxOrder);
    for (int8_t& index : std::span(filter.indices).first(filter.order)) {
        // Moves the field to the top of the word and back to extend its sign: the 4 bits 1101
        // become -3.
        index = static_cast<int8_t>(static_cast<int32_t>(in.read(bits) << (32 - bits)) >> (32 - bits));
    }
    // Dropped coefficients must still be consumed, or all later fields would be misread.
    in.skip((codedOrder - filter.order) * bits);
}

void tns_data(ics_channel_info& channel, aac_bit_reader& in) {
    const FieldWidths widths = fieldWidths(channel.layout.sequence);
    for (int w = 0; w < channel.layout.windowCount(); ++w) {
        const uint32_t filters = in.read(widths.tnsFilterCount);
        if (filters == 0) continue;
        TnsFilter filter{};
        filter.window = w;
        filter.resolution = kTnsLowResolution + in.read(1);
        // Filters are stacked from the highest band of the table downwards, not from maxSfb. With
        // 40 bands, lengths of 10 and 20 cover bands 30 to 39 and then 10 to 29.
        filter.bottomBand = channel.layout.bands->count();
        for (uint32_t i = 0; i < filters; ++i) {
            filter.topBand = filter.bottomBand;
            filter.bottomBand = std::max(filter.topBand - static_cast<int>(in.read(widths.tnsLength)), 0);
            const auto order = static_cast<int>(in.read(widths.tnsOrder));
            // A filter of order 0 has no further fields and is not stored, but its length has
            // already moved the place where the next one starts.
            if (order == 0) continue;
            readTnsCoefficients(filter, order, in);
            channel.tnsFilters[channel.tnsFilterCount++] = filter;
        }
    }
}

Status spectral_data(ics_channel_info& channel, aac_bit_reader& in) {
    channel.quantised.fill(0);
    bool valid = true;
    forEachBand(channel.layout, [&](const CodedBand& band) {
        const int book = channel.codebooks[band.index];
        // The visit cannot be broken off, so after a failure the remaining bands are passed over
        // without reading. Bands without spectral data keep the zeros filled in above.
        if (!valid || !hasSpectralData(book)) return;
        valid = readSpectralValues(in, book,
                                   std::span(channel.quantised).subspan(band.groupedStart, band.width * band.windows));
    });
    return valid ? TOLV_AACDEC_OK : TOLV_AACDEC_MALFORMED;
}

}  // namespace

Status ics_info(WindowLayout& layout, aac_bit_reader& in, const StreamFormat& format) {
    in.skip(1);  // ics_reserved_bit
    layout.sequence = static_cast<WindowSequence>(in.read(2));
    layout.shape = in.read(1);
    if (format.objectType == kErAacLd && layout.sequence != ONLY_LONG_SEQUENCE) return TOLV_AACDEC_LOW_DELAY_WINDOW;

    layout.bands = &bandLayout(format.rateIndex, layout.sequence);
    layout.maxSfb = static_cast<int>(in.read(fieldWidths(layout.sequence).maxSfb));
    // The prediction bit exists only in long blocks; the short-circuit keeps a short block from
    // consuming it.
    const bool predicted = !isShort(layout.sequence) && in.flag();
    if (predicted) return TOLV_AACDEC_BAD_OBJECT_TYPE;
    window_grouping_info(layout, isShort(layout.sequence) ? in.read(kShortWindows - 1) : 0);
    // Everything after this uses band numbers below maxSfb as indices into the edges, so the
    // layout must not be used if this fails.
    return layout.maxSfb <= layout.bands->count() ? TOLV_AACDEC_OK : TOLV_AACDEC_MALFORMED;
}

Status individual_channel_stream(ics_channel_info& channel, aac_bit_reader& in, const StreamFormat& format,
                                 bool commonWindow) {
    const auto globalGain = static_cast<int>(in.read(8));
    if (!commonWindow) {
        if (const Status status = ics_info(channel.layout, in, format)) return status;
    }
    if (const Status status = section_data(channel, in)) return status;
    if (const Status status = scale_factor_data(channel, in, globalGain)) return status;
    const Pulses pulses = in.flag() ? pulse_data(in) : Pulses{};

    // Cleared even when no filters follow, so that those of an earlier block do not linger.
    channel.tnsFilterCount = 0;
    const bool hasTns = in.flag();
    // Error resilient streams put the filters after the gain control flag, the others before it.
    if (hasTns && !format.isErrorResilient()) tns_data(channel, in);
    if (in.flag()) return TOLV_AACDEC_GAIN_CONTROL;
    if (hasTns && format.isErrorResilient()) tns_data(channel, in);

    if (const Status status = spectral_data(channel, in)) return status;
    // Pulses are read early but correct the finished values, so they are applied last.
    return pulses.count > 0 ? pulse_decode(channel, pulses) : TOLV_AACDEC_OK;
}

}  // namespace nuvorel::aac
