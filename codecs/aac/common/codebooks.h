#pragma once

#include <span>

#include "common/huffman_codes.h"
#include "common/syntax.h"

namespace nuvorel::aac {

/// A symbol is a tuple of values, written as the digits of a number with the first value highest.
struct SpectralBook {
    std::span<const Codeword> codes;
    int dimension;
    int largest;
    bool isSigned;  ///< Otherwise the codeword gives magnitudes, and sign bits follow it.

    constexpr int radix() const { return isSigned ? 2 * largest + 1 : largest + 1; }
    constexpr int digitOfZero() const { return isSigned ? largest : 0; }
};

/// In the escape book, this magnitude announces an escape sequence.
inline constexpr int kEscapeMagnitude = 16;
/// The size of an escape's word behind an empty prefix.
inline constexpr int kShortestEscapeWord = 4;

inline constexpr SpectralBook kSpectralBooks[ESC_HCB + 1] = {
    {},
    {kSpectralCodes1, 4, 1, true},
    {kSpectralCodes2, 4, 1, true},
    {kSpectralCodes3, 4, 2, false},
    {kSpectralCodes4, 4, 2, false},
    {kSpectralCodes5, 2, 4, true},
    {kSpectralCodes6, 2, 4, true},
    {kSpectralCodes7, 2, 7, false},
    {kSpectralCodes8, 2, 7, false},
    {kSpectralCodes9, 2, 12, false},
    {kSpectralCodes10, 2, 12, false},
    {kSpectralCodes11, 2, kEscapeMagnitude, false},
};

}  // namespace nuvorel::aac
