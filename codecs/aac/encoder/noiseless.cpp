/*
 * Picks Huffman books for quantised bands, prices them and writes the coded channel.
 * AACEnc_BitSearch must follow quantisation and sets the books and bit counts that the writers
 * rely on; once the values carry signs, recountWithSigns has to bring the counts up to date.
 * Sections, scalefactors and spectral values go to a BitWriter, which may only be counting.
 */
#include "encoder/noiseless.h"

#include <cstdlib>

#include "common/codebooks.h"
#include "common/fixed_point.h"

namespace nuvorel::aac {
namespace {

using Values = std::span<const int16_t>;

/// Only the first book of each pair is used.
uint8_t AACEnc_getOptimalBook(int peak) {
    if (peak == 0) return ZERO_HCB;
    // Tries the odd books upward and ends at the escape book whatever the peak. A peak of 5 passes
    // over books 1, 3 and 5, which reach 1, 2 and 4, and takes 7.
    uint8_t book = 1;
    while (book < ESC_HCB && peak > kSpectralBooks[book].largest) book += 2;
    return book;
}

/// A one for each bit of the word beyond four, a zero, and the word: the magnitude without its top bit.
Codeword AACEnc_CalculateEscSequence(int magnitude) {
    // 40 gives a single one and a word of 5 bits: 10, then 40 - 32 = 8 as 01000, so 7 bits in all.
    // The magnitude must be at least kEscapeMagnitude, or the subtraction wraps.
    const int ones = bitLength(magnitude / (2 * kEscapeMagnitude));
    const int wordBits = kShortestEscapeWord + ones;
    const uint32_t prefix = ((1U << ones) - 1) << 1;
    return {prefix << wordBits | (magnitude - (1U << wordBits)), static_cast<uint8_t>(ones + 1 + wordBits)};
}

/// @return the tuple's codeword with its sign bits.
template <int kBook>
inline Codeword codeOfTuple(std::span<const int16_t, kSpectralBooks[kBook].dimension> tuple) {
    constexpr SpectralBook kShape = kSpectralBooks[kBook];
    int symbol = 0;
    uint32_t signs = 0;
    int signCount = 0;
    // Reads the tuple as the digits of one number, the index into the book. In book 7, of radix 8,
    // (-3, 0) becomes 3 x 8 + 0 = 24 with one sign bit, 1.
    for (const int value : tuple) {
        if constexpr (kShape.isSigned) {
            symbol = symbol * kShape.radix() + value + kShape.digitOfZero();
        } else {
            symbol = symbol * kShape.radix() + std::min(std::abs(value), kShape.largest);
            signs = signs << (value != 0) | (value < 0);
            signCount += value != 0;
        }
    }
    const Codeword code = kShape.codes[symbol];
    return {code.bits << signCount | signs, static_cast<uint8_t>(code.length + signCount)};
}

// The size of `values` must be a multiple of the book's dimension.
template <int kBook, class Sink>
void codeTuples(Values values, Sink sink) {
    constexpr size_t kDimension = kSpectralBooks[kBook].dimension;
    for (size_t i = 0; i < values.size(); i += kDimension) {
        const auto tuple = values.subspan(i).first<kDimension>();
        sink(codeOfTuple<kBook>(tuple));
        if constexpr (kBook == ESC_HCB) {
            for (const int value : tuple) {
                // Comes after the sign bits of the whole tuple. A magnitude of exactly 16 needs a
                // sequence too, since that digit only announces one.
                if (std::abs(value) >= kEscapeMagnitude) sink(AACEnc_CalculateEscSequence(std::abs(value)));
            }
        }
    }
}

/// Counting and writing both go through here, so they cannot disagree.
template <class Sink>
void codeBand(int book, Values values, Sink sink) {
    // Turns the run-time book into a template argument. The zero book, like any other without a
    // case, produces no bits.
    switch (book) {
        case 1: return codeTuples<1>(values, sink);
        case 3: return codeTuples<3>(values, sink);
        case 5: return codeTuples<5>(values, sink);
        case 7: return codeTuples<7>(values, sink);
        case 9: return codeTuples<9>(values, sink);
        case ESC_HCB: return codeTuples<ESC_HCB>(values, sink);
        default: return;
    }
}

int16_t AACEnc_CalcBits(const AACEncChannelStream& stream, int band) {
    int bits = 0;
    codeBand(stream.codebooks[band], stream.bandOf(*stream.quantised, band),
             [&](Codeword code) { bits += code.length; });
    return static_cast<int16_t>(bits);
}

void AACEnc_OutputBits(int book, Values values, BitWriter& out) {
    codeBand(book, values, [&](Codeword code) { out.put(code.bits, code.length); });
}

}  // namespace

void AACEnc_BitSearch(AACEncChannelStream& stream, const PerBand<int16_t>& largest) {
    stream.spectralBits = 0;
    for (int band = 0; band < stream.maxSfb; ++band) {
        stream.codebooks[band] = AACEnc_getOptimalBook(largest[band]);
        stream.bandBits[band] = AACEnc_CalcBits(stream, band);
        stream.spectralBits += stream.bandBits[band];
    }
}

void recountWithSigns(AACEncChannelStream& stream) {
    stream.spectralBits = 0;
    for (int band = 0; band < stream.maxSfb; ++band) {
        // An unsigned book spends one bit on each non-zero value whatever its sign, so its count
        // still holds.
        if (kSpectralBooks[stream.codebooks[band]].isSigned) stream.bandBits[band] = AACEnc_CalcBits(stream, band);
        stream.spectralBits += stream.bandBits[band];
    }
}

void AACEnc_SortBookNumbers(const AACEncChannelStream& stream, BitWriter& out) {
    const int lengthBits = fieldWidths(stream.windowSequence).sectionLength;
    const int escape = (1 << lengthBits) - 1;
    for (int start = 0, end = 0; start < stream.maxSfb; start = end) {
        while (end < stream.maxSfb && stream.codebooks[end] == stream.codebooks[start]) ++end;
        out.put(stream.codebooks[start], 4);
        int length = end - start;
        // A run equal to the escape value still needs a closing field: with 5 bits, 31 is written
        // as 31, 0 and 40 as 31, 9.
        for (; length >= escape; length -= escape) out.put(escape, lengthBits);
        out.put(length, lengthBits);
    }
}

void AACEnc_WriteScalefactors(const AACEncChannelStream& stream, BitWriter& out) {
    int scalefactor = stream.globalGain;
    int intensityPosition = 0;
    for (int band = 0; band < stream.maxSfb; ++band) {
        if (stream.codebooks[band] == ZERO_HCB) continue;
        // Intensity positions and scalefactors form separate chains of differences, which start
        // from 0 and from the global gain. With a gain of 150, a first scalefactor of 147 becomes
        // -3 plus the bias.
        int& previous = isIntensity(stream.codebooks[band]) ? intensityPosition : scalefactor;
        const int symbol = stream.scalefactors[band] - previous + kScalefactorBias;
        previous = stream.scalefactors[band];
        // Only the rate loop, which counts offsets against its gain, can get outside the book.
        if (symbol < 0 || symbol >= 2 * kScalefactorBias) continue;
        out.put(kScalefactorCodes[symbol].bits, kScalefactorCodes[symbol].length);
    }
}

void AACEnc_DumpSpectralData(const AACEncChannelStream& stream, BitWriter& out) {
    // Relies on an up-to-date total, as no value is coded here.
    if (out.countsOnly()) return out.putZeros(stream.spectralBits);
    for (int band = 0; band < stream.maxSfb; ++band) {
        AACEnc_OutputBits(stream.codebooks[band], stream.bandOf(*stream.quantised, band), out);
    }
}

}  // namespace nuvorel::aac
