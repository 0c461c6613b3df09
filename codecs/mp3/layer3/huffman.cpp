/*
 * Decodes the Huffman-coded lines of one channel in one granule. At compile time each pair book
 * becomes a two-step table and each quadruple book a direct table of 64 entries. At run time the
 * big values are read as pairs, region by region, then the quadruples of small values up to the
 * end of the channel's bits. Each pair or quadruple is taken from one Lookahead, whose used bits
 * are then skipped in the reader.
 */
#include "layer3/huffman.h"

#include <algorithm>
#include <bit>

#include "tables/huffman_codes.h"

namespace nuvorel::mp3 {
namespace {

using Book = std::span<const Codeword>;

constexpr int kLongestCode = 19;
constexpr int kEscape = 15;
constexpr int kFirstEscapeTable = 16;
constexpr int kLongestQuadrupleCode = 6;

struct Entry {
    uint8_t length;
    uint8_t values;  ///< 16 x + y, or the four flags of a quadruple.
};

// The long codewords of a book mostly begin with zeros. So a pair is looked up in two steps without a branch: its
// leading zeros choose a row, and the bits behind the first 1 an entry of that row.
struct Row {
    uint16_t first;
    uint8_t bits;
};

struct Rows {
    std::array<Row, kLongestCode + 1> byZeros{};
    int mostZeros = 0;  ///< The length of the codeword that is all zeros.
    size_t entries = 0;
};

constexpr int zerosOf(Codeword word) {
    // Leading zeros within the codeword: 00101 has length 5 and bit width 3, so 2 zeros and a tail
    // of 2 bits, 01.
    return word.length - static_cast<int>(std::bit_width(word.code));
}

/// The bits behind the first 1.
constexpr int tailOf(Codeword word) {
    return std::max(static_cast<int>(std::bit_width(word.code)) - 1, 0);
}

constexpr Rows rowsOf(Book book) {
    Rows rows;
    for (const Codeword word : book) {
        Row& row = rows.byZeros[zerosOf(word)];
        // At least 1 bit, even for the all-zero codeword with its empty tail, since find would
        // otherwise shift a 32-bit value by 32.
        row.bits = std::max<int>({row.bits, tailOf(word), 1});
        rows.mostZeros = std::max(rows.mostZeros, zerosOf(word));
    }
    for (int zeros = 0; zeros <= rows.mostZeros; ++zeros) {
        rows.byZeros[zeros].first = rows.entries;
        rows.entries += size_t{1} << rows.byZeros[zeros].bits;
    }
    return rows;
}

template <const auto& kBook>
constexpr Rows kRows = rowsOf(kBook);

template <const auto& kBook>
constexpr auto kEntries = [] {
    // A book lists its pairs row by row in a square, so its side gives x and y back: in a book of
    // 9 the side is 3, and index 5 becomes x = 1, y = 2, stored as 0x12.
    size_t side = 1;
    while (side * side < std::size(kBook)) ++side;
    std::array<Entry, kRows<kBook>.entries> entries{};
    for (size_t i = 0; i < std::size(kBook); ++i) {
        const Codeword word = kBook[i];
        const Row row = kRows<kBook>.byZeros[zerosOf(word)];
        // A tail shorter than the row's index fills every entry that begins with it. In a row of 3
        // bits, the tail 01 has 1 spare bit and takes entries 2 and 3.
        const int spare = row.bits - tailOf(word);
        const int tail = word.code & ((1 << tailOf(word)) - 1);
        std::fill_n(&entries[row.first + (tail << spare)], 1 << spare,
                    Entry{word.length, static_cast<uint8_t>(i / side << 4 | i % side)});
    }
    return entries;
}();

struct PairTable {
    const Rows* rows = nullptr;  ///< Null when every value is 0 and takes no bits.
    const Entry* entries = nullptr;

    Entry find(uint32_t bits) const {
        // The bit set at mostZeros stops the count there, so zeros that follow the all-zero
        // codeword cannot choose a row beyond the last.
        const int zeros = std::countl_zero(bits | 0x80000000U >> rows->mostZeros);
        const Row row = rows->byZeros[zeros];
        // Shifts out the zeros and the first 1, then keeps the next row.bits bits as the index.
        return entries[row.first + (bits << 1 << zeros >> (32 - row.bits))];
    }
};

template <const auto& kBook>
constexpr PairTable kTable{&kRows<kBook>, kEntries<kBook>.data()};

/// Tables 16 to 23 share a book, and so do 24 to 31.
PairTable tolv_mmc_mp3_htOpt(int select) {
    static constexpr PairTable kSmallTables[kFirstEscapeTable] = {{},
                                                                  kTable<kPairBook1>,
                                                                  kTable<kPairBook2>,
                                                                  kTable<kPairBook3>,
                                                                  {},
                                                                  kTable<kPairBook5>,
                                                                  kTable<kPairBook6>,
                                                                  kTable<kPairBook7>,
                                                                  kTable<kPairBook8>,
                                                                  kTable<kPairBook9>,
                                                                  kTable<kPairBook10>,
                                                                  kTable<kPairBook11>,
                                                                  kTable<kPairBook12>,
                                                                  kTable<kPairBook13>,
                                                                  {},
                                                                  kTable<kPairBook15>};
    // Selections 0, 4 and 14 yield a table without rows, for which the caller reads nothing and
    // leaves its lines at zero.
    return select < kFirstEscapeTable ? kSmallTables[select] : select < 24 ? kTable<kPairBook16> : kTable<kPairBook24>;
}

using QuadrupleTable = std::array<Entry, 1 << kLongestQuadrupleCode>;

constexpr QuadrupleTable quadrupleTableOf(Book book) {
    QuadrupleTable entries{};
    for (size_t flags = 0; flags < book.size(); ++flags) {
        const Codeword word = book[flags];
        // As with the pairs, a short codeword fills all entries that it begins: the one-bit code 1
        // has 5 spare bits and takes entries 32 to 63.
        const int spare = kLongestQuadrupleCode - word.length;
        std::fill_n(&entries[word.code << spare], 1 << spare, Entry{word.length, static_cast<uint8_t>(flags)});
    }
    return entries;
}

constexpr QuadrupleTable tolv_mmc_mp3_htcOpt[] = {quadrupleTableOf(kQuadrupleBookA), quadrupleTableOf(kQuadrupleBookB)};

/// One look at the stream, which is enough for any codeword with its extensions and signs.
class Lookahead {
public:
    explicit Lookahead(const BitReader& bits) : bits_(bits.peek()) {}

    int used() const { return used_; }
    uint32_t top() const { return static_cast<uint32_t>(bits_ >> 32); }

    void skip(int count) {
        bits_ <<= count;
        used_ += count;
    }

    /// `count` is at least 1.
    int32_t get(int count) {
        const auto value = static_cast<int32_t>(top() >> (32 - count));
        skip(count);
        return value;
    }

    /// 0 has no sign bit.
    int32_t withSign(int32_t magnitude) {
        // The sign is 0 or -1, so the return value is the magnitude or its negative: 5 ^ -1 is -6,
        // and -6 + 1 is -5. A magnitude of 0 stays 0 whatever bit comes next, which is why that
        // bit can be left in place.
        const int32_t sign = static_cast<int32_t>(top()) >> 31;
        skip(magnitude != 0 ? 1 : 0);
        return (magnitude ^ sign) - sign;
    }

private:
    uint64_t bits_;
    int used_ = 0;
};

template <bool kEscapes>
BitReader readPairs(BitReader bits, PairTable table, int linbits, std::span<int32_t> values) {
    // Two lines are written per step, so the span must have an even length. The end of the
    // channel's bits is not checked here; the caller compares positions after the last region.
    for (size_t line = 0; line < values.size(); line += 2) {
        Lookahead next(bits);
        const Entry entry = table.find(next.top());
        next.skip(entry.length);
        const auto complete = [&](int32_t value) {
            // Only with kEscapes does 15 announce linbits more bits; in the tables below 16 it is
            // a plain value. The extension is read as part of the argument, hence before the sign
            // bit, as the stream has them.
            return next.withSign(kEscapes && value == kEscape ? value + next.get(linbits) : value);
        };
        values[line] = complete(entry.values >> 4);
        values[line + 1] = complete(entry.values & 15);
        bits.skip(next.used());
    }
    return bits;
}

constexpr auto huffGetNormal = readPairs<false>;
constexpr auto huffGetEscape = readPairs<true>;

/// Reads the quadruples of -1, 0 and 1 from `line` on. One that the granule's end cuts off is dropped.
/// @return the line behind the last.
int tolv_mmc_mp3_decodeRemainder(BitReader bits, int end, const QuadrupleTable& table, int line, Granule& values) {
    // The reader is a copy, so the caller's position does not move. If the pairs already ran past
    // `end`, the loop reads nothing.
    for (; line + 4 <= kGranuleLines && bits.position() < end; line += 4) {
        Lookahead next(bits);
        const Entry entry = table[next.top() >> (32 - kLongestQuadrupleCode)];
        next.skip(entry.length);
        // The highest of the four flags belongs to the first line: flags 1010 give nonzero values
        // at line and line + 2.
        for (int i = 0; i < 4; ++i) values[line + i] = next.withSign(entry.values >> (3 - i) & 1);
        bits.skip(next.used());
        if (bits.position() > end) {
            std::fill_n(&values[line], 4, 0);
            break;
        }
    }
    return line;
}

}  // namespace

HuffmanResult tolv_mmc_mp3_III_dequantizeSample(BitReader& bits, int end, const GranuleInfo& info, Granule& values) {
    values.fill(0);
    int line = 0;
    for (size_t region = 0; region < info.tableSelect.size(); ++region) {
        const int pairs = region < info.regionStarts.size() ? info.regionStarts[region] : info.bigValues;
        const int regionEnd = 2 * std::min(pairs, info.bigValues);
        const int select = info.tableSelect[region];
        if (const PairTable table = tolv_mmc_mp3_htOpt(select); table.rows != nullptr) {
            const auto read = select < kFirstEscapeTable ? huffGetNormal : huffGetEscape;
            bits = read(bits, table, kLinbits[select], std::span(values).subspan(line, regionEnd - line));
        }
        line = regionEnd;
    }
    // Must be noted before moveTo sets the position to `end` and hides the overrun.
    const bool overran = bits.position() > end;
    line = tolv_mmc_mp3_decodeRemainder(bits, end, tolv_mmc_mp3_htcOpt[info.count1Table], line, values);
    // Whether bits are left over or too many were used, the next channel begins exactly here.
    bits.moveTo(end);
    while (line > 0 && values[line - 1] == 0) --line;
    // Trailing zeros are cut off first, so `lines` ends behind the last nonzero value and is 0 for
    // a silent channel.
    return {line, overran};
}

}  // namespace nuvorel::mp3
