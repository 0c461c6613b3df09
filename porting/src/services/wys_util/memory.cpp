/*
 * Wraps the C memory functions with signed sizes, turning sizes and pointers they could not handle
 * into a null result or no action. The unnamed trailing parameters are ignored.
 */
#include <cstdlib>
#include <cstring>

#include "nuvorel/wys_util.h"
#include "services/heap.h"

void* wy_malloc(int32_t size, const char*, int32_t) {
    return size < 1 ? nullptr : std::malloc(size);
}

void* wy_calloc(int32_t count, int32_t size, const char*, int32_t) {
    // Widened before multiplying: 65,536 times 65,536 would wrap to 0 in 32 bits and pass the
    // test.
    if (count < 1 || size < 1 || static_cast<uint64_t>(count) * size > nuvorel::kLargestBlock) return nullptr;
    return std::calloc(count, size);
}

void* wy_realloc(void* block, int32_t size) {
    // On a negative size the block is untouched and still belongs to the caller, as it does when
    // realloc runs out of memory.
    return size < 0 ? nullptr : std::realloc(block, size);
}

void wy_free(void* block, const char*, int32_t) {
    std::free(block);
}

void* wy_memcpy(void* destination, const void* source, int32_t length, const char*, int32_t) {
    if (destination != nullptr && source != nullptr && length > 0) std::memcpy(destination, source, length);
    return destination;
}

void* wy_memset(void* destination, int32_t value, int32_t length, const char*, int32_t) {
    if (destination != nullptr && length > 0) std::memset(destination, value, length);
    return destination;
}

void* wy_memmove(void* destination, const void* source, int32_t length) {
    if (destination != nullptr && source != nullptr && length > 0) std::memmove(destination, source, length);
    return destination;
}

int32_t wy_memcmp(const void* a, const void* b, int32_t length) {
    // Returns 1 for equal blocks, the reverse of memcmp's 0. Two non-null pointers with length 0
    // count as equal.
    return a != nullptr && b != nullptr && length >= 0 && std::memcmp(a, b, length) == 0;
}

void* WYS_memcpy_multiple(void* destination, const void* source, int32_t sourceStride, int32_t destinationStride,
                          int32_t rowBytes, int32_t rows) {
    if (destination == nullptr || source == nullptr || sourceStride == 0 || destinationStride == 0 || rowBytes == 0 ||
        rows == 0) {
        return nullptr;
    }
    // The ptrdiff_t index makes the offsets pointer-sized. With strides 640 and 320, row 2 goes
    // from byte 1280 to byte 640.
    for (ptrdiff_t row = 0; row < rows; ++row) {
        wy_memcpy(static_cast<uint8_t*>(destination) + row * destinationStride,
                  static_cast<const uint8_t*>(source) + row * sourceStride, rowBytes);
    }
    return destination;
}
