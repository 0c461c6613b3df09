#include "decoder/tns.h"

#include <algorithm>

namespace nuvorel::aac {
namespace {

constexpr int kLcMaxOrder = 12;
/// Leaves room for every filter of that order, whose coefficients stay below 2^10. Longer filters may saturate.
constexpr int kCoefficientFractionBits = 20;

/// The values below 17 are profiles or, from MPEG-4 ADTS, object types: LC is both 1 and 2.
int maxLongOrder(uint32_t objectType) {
    constexpr uint32_t kMainProfile = 0;
    constexpr uint32_t kLcProfile = 1;
    constexpr uint32_t kLtpProfile = 3;
    constexpr uint32_t kErAacLtp = 19;
    switch (objectType) {
        case kLcProfile:
        case kAacLc:
        case kErAacLc: return kLcMaxOrder;
        case kMainProfile:
        case kLtpProfile:
        case kErAacLtp:
        case kErAacLd: return kTnsMaxOrder;
        default: return 0;
    }
}

/// The all-pole filter over `count` lines from `first`, `step` apart. It wraps where a stream drives it too far.
void tns_ar_filter_fixed(int32_t* first, int count, int step, const int32_t* coefficients, int order) {
    for (int n = 1; n < count; ++n) {
        uint64_t sum = 1 << (kCoefficientFractionBits - 1);
        // The newest output comes last, so that the other products need not wait for it.
        for (int i = std::min(n, order); i >= 1; --i) sum -= int64_t{first[(n - i) * step]} * coefficients[i];
        first[n * step] = static_cast<int32_t>(first[n * step] + (sum >> kCoefficientFractionBits));
    }
}

}  // namespace

void tns_decode_frame(const ics_channel_info& channel, uint32_t objectType, Spectrum& spectrum) {
    const BandLayout& bands = *channel.layout.bands;
    const int maxOrder = isShort(channel.layout.sequence) ? kTnsMaxShortOrder : maxLongOrder(objectType);
    const int maxBand = std::min(bands.tnsMaxBands, channel.layout.maxSfb);
    for (const TnsFilter& filter : std::span(channel.tnsFilters).first(channel.tnsFilterCount)) {
        const int order = std::min<int>(filter.order, maxOrder);
        const int start = bands.edges[std::min<int>(filter.bottomBand, maxBand)];
        const int end = bands.edges[std::min<int>(filter.topBand, maxBand)];
        if (start == end) continue;

        std::array<int32_t, kTnsMaxOrder + 1> coefficients;
        AACEnc_stepUp(std::span(filter.indices).first(order), filter.resolution, 1 << kCoefficientFractionBits,
                      coefficients.data());
        int32_t* first = &spectrum[filter.window * kShortLength + (filter.downward ? end - 1 : start)];
        tns_ar_filter_fixed(first, end - start, filter.downward ? -1 : 1, coefficients.data(), order);
    }
}

}  // namespace nuvorel::aac
