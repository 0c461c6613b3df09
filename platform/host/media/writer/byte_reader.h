#pragma once

#include "media/libav.h"

namespace nuvorel::host {

/// Takes a caller's bytes from the front. Asking for more than is left gives nothing and leaves nothing.
class ByteReader {
public:
    explicit ByteReader(ByteView bytes) : rest_(bytes) {}

    ByteView take(size_t count) {
        if (count > rest_.size()) return rest_ = {};
        return std::exchange(rest_, rest_.subspan(count)).first(count);
    }

    /// Big-endian, of up to four bytes.
    uint32_t number(size_t size) {
        uint32_t value = 0;
        for (const uint8_t byte : take(size)) value = value << 8 | byte;
        return value;
    }

    bool empty() const { return rest_.empty(); }

private:
    ByteView rest_;
};

}  // namespace nuvorel::host
