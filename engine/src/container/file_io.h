// Whole reads and writes over the porting layer, which moves at most 2 GiB a call and calls a short read a success.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "container/RW_porting.h"

namespace nuvorel::container {

inline int32_t nextTransfer(size_t bytesLeft) {
    constexpr size_t kLargestTransfer = size_t{1} << 30;
    return static_cast<int32_t>(std::min(bytesLeft, kLargestTransfer));
}

inline bool readAll(int32_t descriptor, std::span<uint8_t> bytes) {
    for (int32_t count = 0; !bytes.empty(); bytes = bytes.subspan(count)) {
        if (!rw_wrap_ReadFile(descriptor, bytes.data(), nextTransfer(bytes.size()), &count)) return false;
    }
    return true;
}

inline bool writeAll(int32_t descriptor, std::span<const uint8_t> bytes) {
    for (int32_t count = 0; !bytes.empty(); bytes = bytes.subspan(count)) {
        count = nextTransfer(bytes.size());
        if (!rw_wrap_WriteFile(descriptor, bytes.data(), count)) return false;
    }
    return true;
}

}  // namespace nuvorel::container
