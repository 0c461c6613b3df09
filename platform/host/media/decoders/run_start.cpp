#include "media/decoders/run_start.h"

#include <algorithm>
#include <cstdlib>

namespace nuvorel::host {

int64_t RunStart::place(int64_t stamp, int64_t samples, int sampleRate, int64_t jitter) {
    if (count_ > 0 && (sampleRate != sampleRate_ || std::llabs(stamp - (median() + counted_)) > jitter)) count_ = 0;
    if (count_ == 0) {
        sampleRate_ = sampleRate;
        counted_ = 0;
    }
    offsets_[count_ % kStamps] = stamp - counted_;
    ++count_;
    const int64_t start = median() + counted_;
    counted_ += samples;
    return start;
}

// Of the two in the middle of an even count, the earlier: where Ogg is off, it is late.
int64_t RunStart::median() const {
    std::array<int64_t, kStamps> sorted{};
    const auto known = static_cast<std::ptrdiff_t>(std::min(count_, kStamps));
    std::copy_n(offsets_.begin(), known, sorted.begin());
    const auto middle = sorted.begin() + (known - 1) / 2;
    std::nth_element(sorted.begin(), middle, sorted.begin() + known);
    return *middle;
}

}  // namespace nuvorel::host
