/*
 * Decodes the Huffman coded scalefactor differences and spectral values. The tables are built at
 * compile time from the codebooks: DecodingTable turns the bits ahead into a symbol, and kTuples
 * turns the symbol's number into its values. readSpectralValues picks an instance of readTuples by
 * book, which reads codeword, signs and escapes in that order. A lookup only looks at the reader's
 * window; its caller skips the bits.
 */
#include "decoder/huffman.h"

#include <array>
#include <bit>
#include <utility>

#include "common/codebooks.h"
#include "common/fixed_point.h"

namespace nuvorel::aac {
namespace {

constexpr int kDirectBits = 9;
constexpr int kLongestCode = 19;
constexpr int kLongestEscapePrefix = 8;

struct Symbol {
    uint16_t number;
    uint8_t length;  ///< 0 in the direct table where the codeword is longer.
    uint8_t signBits;
};

/// The books are complete and canonical: in the order of their values, the codewords never get shorter. A short one is
/// looked up directly, a long one by the first length whose codewords reach beyond it.
template <size_t kSymbols>
class DecodingTable {
public:
    template <class SignBits>
    constexpr DecodingTable(std::span<const Codeword> codes, SignBits signBitsOf) {
        std::array<uint32_t, kLongestCode + 1> counts{};
        for (const Codeword& code : codes) ++counts[code.length];
        uint32_t nextCode = 0;
        uint32_t nextRank = 0;
        // Finds the codeword one past the last of each length. rankOffsets_ turns a codeword into
        // its place in byRank_ and may wrap below zero, which the later unsigned addition undoes.
        // Lengths 1, 2, 2 give ends 1 and 4 and offsets 0 and -1, so codeword 10 has rank 2 - 1 =
        // 1.
        for (int length = 1; length <= kLongestCode; ++length) {
            rankOffsets_[length] = nextRank - nextCode;
            nextRank += counts[length];
            ends_[length] = nextCode + counts[length];
            nextCode = 2 * ends_[length];
        }

        for (size_t number = 0; number < kSymbols; ++number) {
            const Codeword code = codes[number];
            const Symbol symbol{static_cast<uint16_t>(number), code.length, signBitsOf(number)};
            byRank_[code.bits + rankOffsets_[code.length]] = symbol;
            if (const int spare = kDirectBits - code.length; spare >= 0) {
                // A codeword of 3 bits fills the 64 entries that begin with it.
                std::fill_n(&direct_[code.bits << spare], 1 << spare, symbol);
            }
        }
    }

    Symbol symbolAt(uint32_t window) const {
        const Symbol symbol = direct_[window >> (32 - kDirectBits)];
        if (symbol.length != 0) [[likely]] {
            return symbol;
        }
        // The search ends because the book is complete: at its greatest length, every prefix lies
        // below ends_.
        int length = kDirectBits + 1;
        while (window >> (32 - length) >= ends_[length]) ++length;
        return byRank_[(window >> (32 - length)) + rankOffsets_[length]];
    }

private:
    std::array<Symbol, 1 << kDirectBits> direct_{};
    std::array<Symbol, kSymbols> byRank_{};
    std::array<uint32_t, kLongestCode + 1> ends_{};
    std::array<uint32_t, kLongestCode + 1> rankOffsets_{};
};

/// The values of each symbol.
template <int kBook>
constexpr auto kTuples = [] {
    constexpr SpectralBook kShape = kSpectralBooks[kBook];
    std::array<std::array<int16_t, kShape.dimension>, kShape.codes.size()> tuples{};
    for (size_t number = 0; number < tuples.size(); ++number) {
        // The number is taken apart in the book's radix, last digit first. With radix 3 and 1 as
        // the digit of zero, 40 is 1111 and gives four zeros.
        for (int j = kShape.dimension - 1, rest = static_cast<int>(number); j >= 0; --j, rest /= kShape.radix()) {
            tuples[number][j] = static_cast<int16_t>(rest % kShape.radix() - kShape.digitOfZero());
        }
    }
    return tuples;
}();

template <int kBook>
constexpr uint8_t signBitsOf(size_t number) {
    uint8_t count = 0;
    // In an unsigned book, each non-zero value has a sign bit behind the codeword.
    for (const int value : kTuples<kBook>[number]) count += value != 0;
    return kSpectralBooks[kBook].isSigned ? 0 : count;
}

template <int kBook>
constexpr DecodingTable<kTuples<kBook>.size()> kSpectralTable(kSpectralBooks[kBook].codes, signBitsOf<kBook>);

constexpr DecodingTable<std::size(kScalefactorCodes)> kScalefactorTable(kScalefactorCodes,
                                                                        [](size_t) { return uint8_t{0}; });

/// @return the magnitude; 0 for a prefix that no stream may hold.
int readEscape(aac_bit_reader& in) {
    const uint32_t window = in.window();
    const int ones = std::countl_one(window);
    if (ones > kLongestEscapePrefix) return 0;
    const int wordBits = kShortestEscapeWord + ones;
    in.skip(ones + 1 + wordBits);
    // After the shift by `ones` the terminating 0 leads, so wordBits + 1 bits can be taken without
    // masking. With a shortest word of 4 bits, 10 00011 has a word of 5 bits and gives 32 + 3 =
    // 35.
    return static_cast<int>(1U << wordBits | window << ones >> (31 - wordBits));
}

template <int kBook>
bool readTuples(aac_bit_reader& source, std::span<int16_t> values) {
    // A copy, which the compiler can keep in registers.
    aac_bit_reader in = source;
    bool valid = true;
    for (int16_t* out = values.data(); out != values.data() + values.size();) {
        const uint32_t window = in.window();
        const Symbol symbol = kSpectralTable<kBook>.symbolAt(window);
        in.skip(symbol.length + symbol.signBits);
        // The signs are kept from the window, because readEscape moves the reader on while later
        // signs are still needed.
        uint32_t signs = window << symbol.length;
        for (int value : kTuples<kBook>[symbol.number]) {
            if (kBook == ESC_HCB && value == kEscapeMagnitude) {
                value = readEscape(in);
                valid &= value != 0;
            }
            if constexpr (!kSpectralBooks[kBook].isSigned) {
                value = withSign(value, static_cast<int32_t>(signs) >> 31);
                // A zero has no sign bit to use up.
                signs <<= value != 0;
            }
            *out++ = static_cast<int16_t>(value);
        }
    }
    source = in;
    return valid;
}

template <int... kBooksBefore>
constexpr auto tupleReaders(std::integer_sequence<int, kBooksBefore...>) {
    // Book 1 stands at index 0, which is why readSpectralValues subtracts 1.
    return std::array{readTuples<kBooksBefore + 1>...};
}

}  // namespace

int readScalefactorDifference(aac_bit_reader& in) {
    const Symbol symbol = kScalefactorTable.symbolAt(in.window());
    in.skip(symbol.length);
    return symbol.number - kScalefactorBias;
}

bool readSpectralValues(aac_bit_reader& in, int book, std::span<int16_t> values) {
    static constexpr auto kReaders = tupleReaders(std::make_integer_sequence<int, ESC_HCB>());
    return kReaders[book - 1](in, values);
}

}  // namespace nuvorel::aac
