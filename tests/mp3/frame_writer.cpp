#include "frame_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>

#include "layer12/layers.h"
#include "tables/huffman_codes.h"
#include "tables/scale_factor_bands.h"

namespace nuvorel::test {
namespace {

using namespace mp3;

struct Bits : std::vector<bool> {
    // Writes the low `count` bits, highest first: put(5, 4) appends 0101. A count of 0 appends
    // nothing, which callers use for optional fields.
    Bits& put(uint32_t value, int count) {
        while (count-- > 0) push_back(value >> count & 1);
        return *this;
    }
    void add(const Bits& other) { insert(end(), other.begin(), other.end()); }
    int count() const { return static_cast<int>(size()); }
};

int widthOf(int value) {
    return static_cast<int>(std::bit_width(static_cast<unsigned>(value)));
}

// Tables 0, 4 and 14 have no book. Tables 16 to 23 share one and 24 to 31 another, and differ in
// their `kLinbits`.
std::span<const Codeword> bookOf(int table) {
    const std::span<const Codeword> books[] = {
        {},         kPairBook1, kPairBook2,  kPairBook3,  {},          kPairBook5,  kPairBook6, kPairBook7,
        kPairBook8, kPairBook9, kPairBook10, kPairBook11, kPairBook12, kPairBook13, {},         kPairBook15};
    return table < 16 ? books[table] : table < 24 ? kPairBook16 : kPairBook24;
}

class Writer {
public:
    explicit Writer(const StreamPlan& plan)
        : plan_(plan), lowRate_(plan.rateIndex >= 3), channels_(plan.mode == kMono ? 1 : 2) {}

    Bytes frame(int index) {
        const int padding = index % 3 == 1;
        // Outside joint stereo the intensity bit must mean nothing. FFmpeg heeds the M/S bit there.
        extension_ = index % (plan_.mode == kJointStereo ? 4 : 2);
        const int version = plan_.rateIndex < 3 ? 3 : plan_.rateIndex < 6 ? 2 : 0;
        const uint32_t word = 0xFFE00000 | version << 19 | (4 - plan_.layer) << 17 | !plan_.crc << 16 |
                              (plan_.freeFormat ? 0 : plan_.bitRateIndex) << 12 | plan_.rateIndex % 3 << 10 |
                              padding << 9 | plan_.mode << 6 | extension_ << 4;
        const int bitRate = 1000 * tolv_mmc_mp3_bitrate_123[lowRate_][plan_.layer - 1][plan_.bitRateIndex];
        const int rate = tolv_mmc_mp3_freqs[plan_.rateIndex];
        const int size = plan_.layer == 1 ? (12 * bitRate / rate + padding) * 4
                                          : (plan_.layer == 3 && lowRate_ ? 72 : 144) * bitRate / rate + padding;
        Bits bits;
        bits.put(word, 32).put(0xBAD, plan_.crc ? 16 : 0);
        const int room = 8 * size - bits.count();
        bits.add(plan_.layer == 3 ? layer3(room) : subbands(word, room));
        EXPECT_LE(bits.count(), 8 * size);
        Bytes bytes(size);
        for (int i = 0; i < std::min(bits.count(), 8 * size); ++i) bytes[i / 8] |= bits[i] << (7 - i % 8);
        return bytes;
    }

    // The counters walk through a book from its first entry, so a count that reaches the book's
    // size means that each entry was written.
    void expectEveryEntryUsed() const {
        for (int table = 0; table < 32; ++table) EXPECT_GE(nextEntry_[table], std::ssize(bookOf(table))) << table;
    }

private:
    // Uses the engine's raw output, whose sequence the C++ standard fixes, unlike that of the
    // distributions. An added or moved call changes the content that follows it. `limit` must be
    // above 0.
    int below(int limit) { return static_cast<int>(random_() % limit); }

    // Layer II packs three samples of 3, 5 or 9 levels into one number: 27, 125 or 729
    // combinations in 5, 7 or 10 bits. Other samples stand alone, and since their value stays
    // below `levels`, 7 levels in 3 bits never give the pattern 111.
    void putSamples(Bits& bits, int levels) {
        if (plan_.layer == 2 && (levels == 3 || levels == 5 || levels == 9)) {
            bits.put(below(levels * levels * levels), levels == 3 ? 5 : levels == 5 ? 7 : 10);
            return;
        }
        for (int i = 0; i < (plan_.layer == 2 ? 3 : 1); ++i) bits.put(below(levels), widthOf(levels));
    }

    /// Layers I and II: fewer and fewer sub-bands get samples, until the frame has room for them.
    Bits subbands(uint32_t word, int room) {
        AllocationRun layer1{32, 4, {}};
        for (int code = 1; code < 15; ++code) layer1.levels[code] = (2 << code) - 1;
        // A free-format frame takes the table of a frame that shows its bit rate.
        const auto table =
            plan_.layer == 1 ? std::span(&layer1, 1) : allocationTableOf(headerOf(word | plan_.bitRateIndex << 12));
        for (int sparseness = 1;; ++sparseness) {
            if (Bits bits = subbands(table, sparseness); bits.count() <= room) return bits;
        }
    }

    Bits subbands(std::span<const AllocationRun> table, int sparseness) {
        const int bound = plan_.mode == kJointStereo ? 4 * extension_ + 4 : 32;
        Bits bits;
        Bits factors;
        Bits selections;
        std::vector<int> coded;
        int subband = 0;
        for (const AllocationRun& run : table) {
            for (int i = 0; i < run.subbands; ++i, ++subband) {
                // `levels` outlives the pass for channel 0: from `bound` on, channel 1 has no
                // allocation of its own and shares the samples, yet it still gets its own scale
                // factors.
                for (int channel = 0, levels = 0; channel < channels_; ++channel) {
                    if (channel == 0 || subband < bound) {
                        const int code = below(sparseness) == 0 ? below((1 << run.codeBits) - (plan_.layer == 1)) : 0;
                        bits.put(code, run.codeBits);
                        if (levels = run.levels[code]; levels != 0) coded.push_back(levels);
                    }
                    if (levels == 0) continue;
                    const int selection = plan_.layer == 1 ? 2 : below(4);
                    selections.put(selection, plan_.layer == 1 ? 0 : 2);
                    for (int n = selection == 0 ? 3 : selection == 2 ? 1 : 2; n > 0; --n) {
                        factors.put(13 + below(12), 6);
                    }
                }
            }
        }
        bits.add(selections);
        bits.add(factors);
        for (int step = 0; step < 12; ++step) {
            for (const int levels : coded) putSamples(bits, levels);
        }
        return bits;
    }

    Bits layer3(int room) {
        Bits side;
        // The zeros include the back pointer, so the main data of a frame starts in that frame and
        // needs no bytes of an earlier one.
        side.put(0, lowRate_ ? 8 + channels_ : channels_ == 1 ? 14 : 12);
        const int granules = lowRate_ ? 1 : 2;
        // The windows must follow each other in a legal order.
        constexpr int kBlockTypes[] = {0, 0, 0, 1, 2, 2, 3};
        const auto typeOf = [&](int granule) { return kBlockTypes[(granule_ + granule) % 7]; };
        int scfsi[2] = {};
        for (int channel = 0; channel < channels_ && !lowRate_; ++channel) {
            // A set bit lets the second granule reuse a group of scale factors from the first,
            // which is ruled out when either has short windows.
            scfsi[channel] = typeOf(0) == 2 || typeOf(1) == 2 ? 0 : below(16);
            side.put(scfsi[channel], 4);
        }
        Bits main;
        // 256 bits is the largest side information, that of stereo at the high rates. The cap
        // keeps the length within its 12-bit field: mono at 320 kbit/s and 44100 Hz would get
        // (8320 - 256) / 2 = 4032 bits and is held to 4000.
        const int budget = std::min((room - 256) / (granules * channels_), 4000);
        for (int granule = 0; granule < granules; ++granule) {
            for (int channel = 0; channel < channels_; ++channel) {
                const bool overruns = granule == 0 && channel == plan_.overrunChannel;
                main.add(channelData(side, channel, typeOf(granule), granule * scfsi[channel], budget, overruns));
            }
        }
        granule_ += granules;
        side.add(main);
        return side;
    }

    // `kind` is 0 for long, 1 for short and 2 for mixed blocks. `compress` yields one bit length
    // for each of four groups of factors, and a group whose bit is set in `scfsi` is left out.
    Bits scaleFactors(int compress, int kind, int scfsi, bool intensity) {
        constexpr uint8_t kMpeg1Groups[3][4] = {{6, 5, 5, 5}, {9, 9, 9, 9}, {8, 9, 9, 9}};
        std::array<int, 5> coding{};  // four lengths and the row of group sizes
        if (!lowRate_) {
            const auto [lower, upper] = kScaleFactorBits[compress];
            coding = {lower, lower, upper, upper};
        } else if (const int s = compress / 2; intensity) {
            // The lengths are packed as digits of mixed base: a `compress` of 300 makes s = 150
            // and the lengths 4, 1, 0 and 0. The bit lost in halving selects the intensity ratio.
            coding = s < 180   ? std::array{s / 36, s % 36 / 6, s % 6, 0, 3}
                     : s < 244 ? std::array{(s - 180) / 16, (s - 180) % 16 / 4, (s - 180) % 4, 0, 4}
                               : std::array{(s - 244) / 3, (s - 244) % 3, 0, 0, 5};
        } else if (const int u = compress % 100; compress >= 400) {
            coding = compress < 500 ? std::array{u / 4 / 5, u / 4 % 5, u % 4, 0, 1} : std::array{u / 3, u % 3, 0, 0, 2};
        } else {
            coding = {compress / 16 / 5, compress / 16 % 5, compress % 16 / 4, compress % 4, 0};
        }
        const auto& sizes = lowRate_ ? kLowRateGroupSizes[coding[4]][kind] : kMpeg1Groups[kind];
        Bits bits;
        for (int group = 0; group < 4; ++group) {
            for (int i = 0; i < sizes[group] && (scfsi & 8 >> group) == 0; ++i) {
                const int factor = below(intensity || below(4) == 0 ? 16 : 3) % (1 << coding[group]);
                // At the low rates, decoders differ over position 7.
                bits.put(intensity && lowRate_ && factor == 7 ? 6 : factor, coding[group]);
            }
        }
        return bits;
    }

    /// Each table goes through the entries of its book in turn. @return the larger magnitude.
    int putPair(Bits& bits, int table, bool silent) {
        const auto book = bookOf(table);
        if (book.empty()) return 0;
        // Entry 0 is the pair (0, 0). A silent pair does not move the counter, so it cannot pass
        // for a use of the book.
        const int index = silent ? 0 : nextEntry_[table]++ % static_cast<int>(book.size());
        const int side = book.size() == 256 ? 16 : static_cast<int>(std::lround(std::sqrt(book.size())));
        bits.put(book[index].code, book[index].length);
        int largest = 0;
        // In a book of 16 entries the side is 4, and index 7 is the pair (1, 3). The value 15 is
        // an escape to which the extension is added; its bits come before the sign, and a zero has
        // no sign.
        for (const int value : {index / side, index % side}) {
            const int extension = value == 15 ? below(1 << kLinbits[table]) : 0;
            if (value == 15) bits.put(extension, kLinbits[table]);
            if (value != 0) bits.put(below(2), 1);
            largest = std::max(largest, value + extension);
        }
        return largest;
    }

    void putQuadruple(Bits& bits, int table) {
        const int flags = below(16);
        const Codeword word = (table == 0 ? kQuadrupleBookA : kQuadrupleBookB)[flags];
        bits.put(word.code, word.length);
        bits.put(below(16), std::popcount(static_cast<unsigned>(flags)));
    }

    /// Appends the granule's side information to `side`. @return its main data.
    Bits channelData(Bits& side, int channel, int type, int scfsi, int budget, bool overruns) {
        const bool intensity = channel == 1 && plan_.mode == kJointStereo && (extension_ & 1) != 0;
        const bool mixed = plan_.mixedBlocks && type != 0;
        // A third of the low-rate draws fall between 488 and 511, where the seldom used forms of
        // `scaleFactors` lie: from 500 on, or with intensity from 488 on.
        const int compress = !lowRate_ ? below(16) : below(3) == 0 ? 488 + below(24) : below(512);
        Bits data = scaleFactors(compress, type != 2 ? 0 : mixed ? 2 : 1, scfsi, intensity);

        const int region0 = below(16);
        const int region1 = below(8);
        const auto& edges = kLongBandEdges[plan_.rateIndex];
        const int switchedStart = (type != 2 && lowRate_ ? 54 : 36) * (plan_.rateIndex == 8 ? 2 : 1);
        const int start1 = type != 0 ? switchedStart : edges[region0 + 1];
        const int start2 = type != 0 || region0 + region1 > 20 ? 576 : edges[region0 + region1 + 2];
        const int first = 1 + below(31);
        // The first table always has a book. The second can be 4 or 14 and the third 0; then the
        // lines advance without any bits.
        const int tables[] = {first == 4 || first == 14 ? first + 1 : first, first % 31 + 1, below(4)};

        // The intensity channel mostly ends early, since only the bands above its last non-zero
        // line are panned.
        const int lines = intensity ? 2 * below(below(2) == 0 ? 12 : 120) : 40 + 2 * below(269);
        int line = 0;
        // Sets the gain further down. Output grows with the power 4/3 of a magnitude and doubles
        // every four gain steps, so each bit of width takes off 16/3 steps: a largest value of 15
        // has width 4, which gives 191 - 21 = 170, plus up to 3.
        int largest = 1;
        for (; line < lines && data.count() < budget - 200; line += 2) {
            // Gaps give the short windows of an intensity channel different ends.
            const int table = tables[(line >= start1) + (line >= start2)];
            largest = std::max(largest, putPair(data, table, intensity && line / 10 % 3 != 0));
        }
        const int pairs = line / 2;
        const int pairBits = data.count();
        const int count1Table = below(2);
        for (int n = below(intensity ? 2 : 100); n > 0 && line <= 572 && data.count() < budget - 11; --n, line += 4) {
            putQuadruple(data, count1Table);
        }
        // The start of a quadruple that is cut off, but not at the last lines, where FFmpeg keeps it.
        if (line <= 568) data.put(0, below(2));
        // `pairs` was counted before the cut, so the side information announces more than the data
        // holds.
        if (overruns) data.resize(pairBits - 9);

        // Loud enough that the quietest stretch stays 60 dB above the step of 16-bit output.
        const int gain = 191 - 16 * widthOf(largest) / 3 + below(4);
        side.put(data.count(), 12).put(pairs, 9).put(gain, 8);
        side.put(compress, lowRate_ ? 9 : 4).put(type != 0, 1);
        // Both branches write 22 bits, which keeps the length of the side information fixed.
        if (type != 0) {
            side.put(type, 2).put(mixed, 1).put(tables[0], 5).put(tables[1], 5);
            for (int window = 0; window < 3; ++window) side.put(below(3), 3);
        } else {
            side.put(tables[0], 5).put(tables[1], 5).put(tables[2], 5).put(region0, 4).put(region1, 3);
        }
        side.put(below(4), lowRate_ ? 1 : 2).put(count1Table, 1);
        return data;
    }

    const StreamPlan plan_;
    const bool lowRate_;
    const int channels_;
    std::mt19937 random_{1};
    int extension_ = 0;
    int granule_ = 0;
    std::array<int, 32> nextEntry_{};
};

}  // namespace

std::vector<Bytes> writeFrames(const StreamPlan& plan) {
    Writer writer(plan);
    std::vector<Bytes> frames;
    for (int i = 0; i < plan.frames; ++i) frames.push_back(writer.frame(i));
    if (plan.everyEntry) writer.expectEveryEntryUsed();
    return frames;
}

Bytes join(const std::vector<Bytes>& pieces) {
    Bytes whole;
    for (const Bytes& piece : pieces) whole.insert(whole.end(), piece.begin(), piece.end());
    return whole;
}

}  // namespace nuvorel::test
