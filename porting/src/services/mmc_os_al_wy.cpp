/*
 * Provides 32-byte aligned memory on top of wy_malloc and wy_calloc, along with thin wrappers for
 * memory, string and file calls. Each aligned block keeps its distance from the raw block in the
 * byte before it, which is how tolv_mmc_os_al_free finds the address to release.
 */
#include "nuvorel/mmc_os_al_wy.h"

#include "nuvorel/wys_util.h"
#include "services/heap.h"

namespace {

constexpr uint32_t kAlignment = 32;

/// Steps 1 to 32 bytes into a raw block, to a multiple of 32, and notes the distance in the byte before.
void* alignedPartOf(void* raw) {
    if (raw == nullptr) return nullptr;
    // An address 8 past a multiple of 32 gives 24, and one already aligned gives 32 rather than 0,
    // so there is always a byte in front for the distance.
    const auto distance = static_cast<uint8_t>(kAlignment - reinterpret_cast<uintptr_t>(raw) % kAlignment);
    uint8_t* block = static_cast<uint8_t*>(raw) + distance;
    block[-1] = distance;
    return block;
}

}  // namespace

void* tolv_mmc_os_al_malloc(uint32_t size) {
    // The upper bound keeps size plus 32 within the int32_t that wy_malloc takes.
    if (size == 0 || size > nuvorel::kLargestBlock - kAlignment) return nullptr;
    return alignedPartOf(wy_malloc(static_cast<int32_t>(size + kAlignment)));
}

void* tolv_mmc_os_al_calloc(uint32_t count, uint32_t size) {
    if (count == 0 || count > nuvorel::kLargestBlock - kAlignment) return nullptr;
    // The padding is 32 more elements, not bytes: 10 elements of 4 bytes become 42, or 168 bytes.
    return alignedPartOf(wy_calloc(static_cast<int32_t>(count + kAlignment), static_cast<int32_t>(size)));
}

void tolv_mmc_os_al_free(void* block) {
    if (block == nullptr) return;
    auto* bytes = static_cast<uint8_t*>(block);
    // Valid just for blocks from the two allocators above; for another pointer the byte before it
    // is not a distance.
    wy_free(bytes - bytes[-1]);
}

void* tolv_mmc_os_al_memset(void* destination, int32_t value, int32_t length) {
    return wy_memset(destination, value, length);
}

void* tolv_mmc_os_al_memcpy(void* destination, const void* source, int32_t length) {
    return wy_memcpy(destination, source, length);
}

char* tolv_mmc_os_al_strcpy(char* destination, const char* source) {
    return destination != nullptr && source != nullptr ? wy_strcpy(destination, source) : destination;
}

int32_t tolv_mmc_os_al_fread(int32_t descriptor, void* buffer, int32_t length, int32_t* count) {
    *count = 0;
    int32_t got = 0;
    // All or nothing: a short read counts as a failure and leaves the count at 0.
    if (buffer == nullptr || length < 0 || !wy_read(descriptor, buffer, length, &got) || got != length) return 0;
    *count = length;
    return 1;
}

int32_t tolv_mmc_os_al_fseek(int32_t descriptor, int64_t offset, int32_t whence) {
    return wy_lseek(descriptor, offset, whence);
}
