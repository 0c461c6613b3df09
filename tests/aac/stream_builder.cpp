/*
 * Writes AAC streams from a description of each channel, without the encoder's own writer.
 * Channels become elements, elements a raw block, and blocks ADTS frames, all through Bits, which
 * collects single bits and pads to whole bytes on conversion. Symbols are looked up in the
 * library's codebooks, and the caller has to supply values that fit them.
 */
#include "stream_builder.h"

#include <bit>
#include <cstdlib>
#include <utility>

#include "common/bands.h"
#include "common/codebooks.h"

namespace nuvorel::test {
namespace {

using namespace nuvorel::aac;

constexpr int kRateIndex = 4;

Bits codeword(Codeword code) {
    return {{static_cast<int>(code.bits), code.length}};
}

int maxSfb(const Channel& channel) {
    return static_cast<int>(channel.bands.size() / channel.groups.size());
}

Bits icsInfo(const Channel& channel) {
    Bits bits{{0, 1}, {static_cast<int>(channel.sequence), 2}, {channel.shape, 1}};
    if (!isShort(channel.sequence)) return bits + Bits{{maxSfb(channel), 6}, {0, 1}};
    int joined = 0;
    // Each group gives a 0 followed by a 1 for every further window. Groups of 3 and 5 give 011
    // 01111; the leading 0 is implied, so 7 bits are written. The lengths must add up to 8.
    for (const int length : channel.groups) joined = joined << length | ((1 << (length - 1)) - 1);
    return bits + Bits{{maxSfb(channel), 4}, {joined, 7}};
}

Bits bandValues(const Channel& channel) {
    Bits bits;
    int scalefactor = channel.globalGain;
    int position = 0;
    int energy = channel.globalGain - 90;
    bool firstNoise = true;
    for (const Band& band : channel.bands) {
        if (band.book == ZERO_HCB) continue;
        // Scalefactors, intensity positions and noise energies are each coded as differences from
        // the previous one of their own kind, so three values run side by side.
        int& previous = band.book == NOISE_HCB ? energy : band.book > NOISE_HCB ? position : scalefactor;
        const int difference = band.value - std::exchange(previous, band.value);
        const bool inFull = band.book == NOISE_HCB && std::exchange(firstNoise, false);
        // The first noise energy is written in 9 bits with an offset of 256. Other differences
        // pick a codeword 60 entries up, which limits them to -60 to 60: with a gain of 100, a
        // first scalefactor of 103 uses entry 63.
        bits += inFull ? Bits{{difference + 256, 9}} : codeword(kScalefactorCodes[difference + 60]);
    }
    return bits;
}

Bits tuple(int book, std::span<const int> values) {
    const SpectralBook& shape = kSpectralBooks[book];
    int symbol = 0;
    Bits signs;
    Bits escapes;
    for (const int value : values) {
        const int magnitude = std::abs(value);
        symbol = symbol * shape.radix() + (shape.isSigned ? value + shape.largest : std::min(magnitude, 16));
        if (!shape.isSigned && value != 0) signs += Bits{{value < 0, 1}};
        const int wordBits = 31 - std::countl_zero(static_cast<uint32_t>(magnitude));
        // A magnitude from 16 on is entered as 16 in the symbol and spelled out behind the signs.
        // For 37 wordBits is 5: one 1, a 0, then the low five bits 00101, without the leading one.
        if (magnitude >= 16) escapes += Bits{{-1, wordBits - 4}, {0, 1}, {magnitude, wordBits}};
    }
    return codeword(shape.codes[symbol]) + signs + escapes;
}

Bits spectralData(const Channel& channel) {
    Bits bits;
    for (size_t index = 0; index < channel.bands.size(); ++index) {
        const Band& band = channel.bands[index];
        if (band.book == ZERO_HCB || band.book > ESC_HCB) continue;
        const int width = bandLayout(kRateIndex, channel.sequence).width(index % maxSfb(channel));
        std::vector<int> lines(width * channel.groups[index / maxSfb(channel)]);
        // A short pattern is repeated over the whole band, so band.lines must not be empty.
        for (size_t i = 0; i < lines.size(); ++i) lines[i] = band.lines[i % band.lines.size()];
        const size_t dimension = kSpectralBooks[band.book].dimension;
        for (size_t i = 0; i < lines.size(); i += dimension) bits += tuple(band.book, {&lines[i], dimension});
    }
    return bits;
}

Bits channelStream(const Channel& channel, bool commonWindow) {
    Bits bits{{channel.globalGain, 8}};
    if (!commonWindow) bits += icsInfo(channel);
    // Each band gets its own section of length 1; the length field has 3 bits for short windows,
    // else 5.
    for (const Band& band : channel.bands) bits += Bits{{band.book, 4}, {1, isShort(channel.sequence) ? 3 : 5}};
    bits += bandValues(channel);
    for (const Bits& tool : {channel.pulses, channel.tns}) bits += Bits{{!tool.empty(), 1}} + tool;
    return bits + Bits{{0, 1}} + spectralData(channel);
}

}  // namespace

Bits::Bits(std::initializer_list<Field> fields) {
    for (const auto& [value, width] : fields) {
        for (int bit = width - 1; bit >= 0; --bit) bits_.push_back((value >> bit & 1) != 0);
    }
}

Bits::Bits(std::string_view digits) {
    for (const char digit : digits) {
        if (digit != ' ') bits_.push_back(digit == '1');
    }
}

Bits Bits::zeros(size_t count) {
    return Bits(std::string(count, '0'));
}

Bits& Bits::operator+=(const Bits& other) {
    bits_.insert(bits_.end(), other.bits_.begin(), other.bits_.end());
    return *this;
}

Bytes Bits::bytes() const {
    Bytes bytes((bits_.size() + 7) / 8);
    for (size_t i = 0; i < bits_.size(); ++i) bytes[i / 8] |= bits_[i] << (7 - i % 8);
    return bytes;
}

Channel noisyChannel(int seed, int bands, WindowSequence sequence, std::vector<int> groups) {
    Channel channel{{}, sequence, 0, std::move(groups)};
    for (size_t index = 0; index < bands * channel.groups.size(); ++index) {
        const Pcm lines = noise(61, 7, 1000 * seed + index + 1);
        channel.bands.push_back({7, channel.globalGain, {lines.begin(), lines.end()}});
    }
    return channel;
}

Bits singleElement(const Channel& channel, int tag, ElementId id) {
    return Bits{{id, 3}, {tag, 4}} + channelStream(channel, false);
}

Bits pairElement(const Channel& left, const Channel& right, const Bits& midSide) {
    const bool common = !midSide.empty();
    // A shared window is taken from `left` alone, so `right` must have the same sequence and
    // groups.
    const Bits start = Bits{{ID_CPE, 3}, {0, 4}, {common, 1}} + (common ? icsInfo(left) + midSide : Bits());
    return start + channelStream(left, common) + channelStream(right, common);
}

Bytes rawBlock(const Bits& elements) {
    return (elements + Bits{{ID_END, 3}}).bytes();
}

Bytes adtsFrame(const Frames& blocks, int channels, bool withCrc) {
    // Ahead of n blocks stand n - 1 block positions and one checksum of 2 bytes each, hence 2 * n.
    // None is computed; the bytes are filler.
    Frames parts{Bytes(withCrc ? 2 * blocks.size() : 0, 0xC3)};
    for (const Bytes& block : blocks) {
        parts.push_back(block);
        if (withCrc && blocks.size() > 1) parts.emplace_back(2, 0xC3);
    }
    const Bytes body = join(parts);
    // The length includes these 7 header bytes. Two blocks of 100 and 50 bytes with CRC give 4 +
    // 102 + 52 + 7 = 165. Two bits for the count allow one to four blocks.
    const Bits header =
        Bits{{0xFFF, 12}, {0, 3}, {!withCrc, 1}, {1, 2}, {kRateIndex, 4}, {channels, 4}, {0, 4}} +
        Bits{{static_cast<int>(body.size()) + 7, 13}, {0x7FF, 11}, {static_cast<int>(blocks.size()) - 1, 2}};
    return join({header.bytes(), body});
}

Bytes adtsStream(const Frames& blocks, int channels) {
    Frames frames;
    for (const Bytes& block : blocks) frames.push_back(adtsFrame({block}, channels));
    return join(frames);
}

}  // namespace nuvorel::test
