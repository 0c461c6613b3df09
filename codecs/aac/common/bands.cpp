/*
 * Answers what the sampling frequency index decides: the rate itself, the scalefactor band edges
 * and the TNS band limit, and finds the index for an arbitrary rate. The position of a row in
 * kRates is its index, from 96 kHz downward, and kRateBorders has to keep the same order. The
 * layouts are spans over the constant arrays here, so what bandLayout() returns stays valid for
 * the whole program.
 */
#include "common/bands.h"

#include <algorithm>

namespace nuvorel::aac {
namespace {

// The scalefactor band edges of ISO/IEC 14496-3, named after the highest rate (in kHz) that uses them.
constexpr uint16_t kLong96[] = {0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  44,  48,  52,
                                56,  64,  72,  80,  88,  96,  108, 120, 132, 144, 156, 172, 188, 212,
                                240, 276, 320, 384, 448, 512, 576, 640, 704, 768, 832, 896, 960, 1024};
constexpr uint16_t kLong64[] = {0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  44,  48,  52,  56,  64,
                                72,  80,  88,  100, 112, 124, 140, 156, 172, 192, 216, 240, 268, 304, 344, 384,
                                424, 464, 504, 544, 584, 624, 664, 704, 744, 784, 824, 864, 904, 944, 984, 1024};
// The last band, 928 to 1024, is 96 lines wide, three times its neighbours. kLong32 has the same
// edges but cuts that stretch into three, which gives it 51 bands, the number in kMaxLongBands.
constexpr uint16_t kLong48[] = {0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  48,  56,  64,  72,  80,  88,
                                96,  108, 120, 132, 144, 160, 176, 196, 216, 240, 264, 292, 320, 352, 384, 416, 448,
                                480, 512, 544, 576, 608, 640, 672, 704, 736, 768, 800, 832, 864, 896, 928, 1024};
constexpr uint16_t kLong32[] = {0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  48,  56,
                                64,  72,  80,  88,  96,  108, 120, 132, 144, 160, 176, 196, 216,
                                240, 264, 292, 320, 352, 384, 416, 448, 480, 512, 544, 576, 608,
                                640, 672, 704, 736, 768, 800, 832, 864, 896, 928, 960, 992, 1024};
constexpr uint16_t kLong24[] = {0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  44,  52,  60,  68,  76,
                                84,  92,  100, 108, 116, 124, 136, 148, 160, 172, 188, 204, 220, 240, 260, 284,
                                308, 336, 364, 396, 432, 468, 508, 552, 600, 652, 704, 768, 832, 896, 960, 1024};
constexpr uint16_t kLong16[] = {0,   8,   16,  24,  32,  40,  48,  56,  64,  72,  80,  88,  100, 112, 124,
                                136, 148, 160, 172, 184, 196, 212, 228, 244, 260, 280, 300, 320, 344, 368,
                                396, 424, 456, 492, 532, 572, 616, 664, 716, 772, 832, 896, 960, 1024};
constexpr uint16_t kLong8[] = {0,   12,  24,  36,  48,  60,  72,  84,  96,  108, 120, 132, 144, 156,
                               172, 188, 204, 220, 236, 252, 268, 288, 308, 328, 348, 372, 396, 420,
                               448, 476, 508, 544, 580, 620, 664, 712, 764, 820, 880, 944, 1024};
// Each table has one more entry than it has bands, because the end is listed too: 13 entries here
// make 12 bands. Short tables end at 128, the length of one short window, and long ones at 1024.
constexpr uint16_t kShort96[] = {0, 4, 8, 12, 16, 20, 24, 32, 40, 48, 64, 92, 128};
constexpr uint16_t kShort48[] = {0, 4, 8, 12, 16, 20, 28, 36, 44, 56, 68, 80, 96, 112, 128};
// This table and the next two have 15 bands each, the number in kMaxShortBands; code that sizes
// arrays by that constant depends on it.
constexpr uint16_t kShort24[] = {0, 4, 8, 12, 16, 20, 24, 28, 36, 44, 52, 64, 76, 92, 108, 128};
constexpr uint16_t kShort16[] = {0, 4, 8, 12, 16, 20, 24, 28, 32, 40, 48, 60, 72, 88, 108, 128};
constexpr uint16_t kShort8[] = {0, 4, 8, 12, 16, 20, 24, 28, 36, 44, 52, 60, 72, 88, 108, 128};

struct Rate {
    uint32_t hertz;
    BandLayout longWindow;
    BandLayout shortWindow;
};

// The number beside each table is tnsMaxBands. It belongs to the rate and not to the edges: 48000
// and 44100 share kLong48 but stop at 40 and 42 bands, and kShort96 goes with 9 or 10.
constexpr Rate kRates[kRateCount] = {
    {96000, {kLong96, 31}, {kShort96, 9}},  {88200, {kLong96, 31}, {kShort96, 9}},
    {64000, {kLong64, 34}, {kShort96, 10}}, {48000, {kLong48, 40}, {kShort48, 14}},
    {44100, {kLong48, 42}, {kShort48, 14}}, {32000, {kLong32, 51}, {kShort48, 14}},
    {24000, {kLong24, 46}, {kShort24, 14}}, {22050, {kLong24, 46}, {kShort24, 14}},
    {16000, {kLong16, 42}, {kShort16, 14}}, {12000, {kLong16, 42}, {kShort16, 14}},
    {11025, {kLong16, 42}, {kShort16, 14}}, {8000, {kLong8, 39}, {kShort8, 14}},
};

/// The highest rate that is nearer to the next index than to this one.
constexpr uint32_t kRateBorders[kRateCount - 1] = {92016, 75131, 55425, 46008, 37565, 27712,
                                                   23003, 18782, 13855, 11501, 9390};

}  // namespace

// Indices from 12 upward give 0, so a value straight from a 4-bit field can be passed. A negative
// index must not be.
uint32_t sampleRateOf(int rateIndex) {
    return rateIndex < kRateCount ? kRates[rateIndex].hertz : 0;
}

// The borders descend, so the number of borders that are not below the rate is the index. For
// 44100 these are 92016, 75131, 55425 and 46008, which gives 4. A rate equal to a border goes to
// the higher index: 46008 gives 4 and 46009 gives 3. Anything above 92016 gives 0, and anything up
// to 9390 gives 11, so the result always fits kRates.
int aacenc_GetSRIndex(uint32_t sampleRate) {
    return static_cast<int>(std::count_if(std::begin(kRateBorders), std::end(kRateBorders),
                                          [=](uint32_t border) { return sampleRate <= border; }));
}

// `rateIndex` must lie from 0 to 11, since it indexes the table directly. Start and stop windows
// use the long layout; only the eight-short sequence has the other one.
const BandLayout& bandLayout(int rateIndex, WindowSequence sequence) {
    return isShort(sequence) ? kRates[rateIndex].shortWindow : kRates[rateIndex].longWindow;
}

}  // namespace nuvorel::aac
