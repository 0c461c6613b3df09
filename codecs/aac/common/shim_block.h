#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "nuvorel/mmc_os_al_wy.h"

namespace nuvorel::aac {

struct ShimDeleter {
    template <class T>
    void operator()(T* record) const {
        record->~T();
        tolv_mmc_os_al_free(record);
    }
    void operator()(void* block) const { tolv_mmc_os_al_free(block); }
};

/// Owns a block of the codecs' memory shim.
template <class T>
using ShimPtr = std::unique_ptr<T, ShimDeleter>;

/// @return a T at the start of a zeroed block of kBytes; null when memory is exhausted.
template <class T, uint32_t kBytes = sizeof(T)>
ShimPtr<T> makeInShimBlock() {
    static_assert(sizeof(T) <= kBytes);
    void* block = tolv_mmc_os_al_memset(tolv_mmc_os_al_malloc(kBytes), 0, kBytes);
    return ShimPtr<T>(block != nullptr ? new (block) T{} : nullptr);
}

}  // namespace nuvorel::aac
