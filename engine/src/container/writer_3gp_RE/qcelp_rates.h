#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace nuvorel::container {

/// Collects the rate map of a QCP format header from the frames that pass.
class QcelpRates {
public:
    static constexpr size_t kMapEntries = 10;

    struct Rate {
        uint8_t payloadBytes;
        uint8_t rateByte;

        bool operator==(const Rate&) const = default;
    };

    /// Looks only at a frame whose size differs from that of the one before. `frame` must not be empty.
    void note(std::span<const uint8_t> frame) {
        if (std::exchange(lastSize_, frame.size()) == frame.size() || count_ == kMapEntries) return;
        const Rate rate{static_cast<uint8_t>(frame.size() - 1), frame[0]};
        const auto known = std::span(rates_).first(count_);
        if (std::find(known.begin(), known.end(), rate) == known.end()) rates_[count_++] = rate;
    }

    /// A stream of one rate is a fixed-rate stream, which has no map.
    std::span<const Rate> map() const { return std::span(rates_).first(count_ == 1 ? 0 : count_); }

private:
    std::array<Rate, kMapEntries> rates_{};
    size_t count_ = 0;
    size_t lastSize_ = 0;
};

}  // namespace nuvorel::container
