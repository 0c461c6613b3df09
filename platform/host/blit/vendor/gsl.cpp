// Stands in for libgsl.so.
#include "nuvorel/platform/gsl.h"

#include <cstring>

#include "blit/machine/calls.h"
#include "blit/machine/memory.h"

using namespace nuvorel::blit;

namespace {

constexpr int32_t kFailure = -1;

/// @return where the rows begin in the block; null when they do not all lie in it.
uint8_t* rowsIn(const GslMemory& memory, uint32_t offset, uint32_t stride, uint32_t rowBytes, uint32_t rows) {
    const std::span<uint8_t> block = memoryAt(memory.gpuAddress);
    // With no rows, rows - 1 below would wrap around.
    if (rows == 0 || rowBytes > stride) return nullptr;
    // The sum is formed in 64 bits, so large 32-bit arguments cannot wrap into range.
    return offset + uint64_t{stride} * (rows - 1) + rowBytes <= block.size() ? block.data() + offset : nullptr;
}

int32_t copyRows(void* to, uint32_t toStride, const void* from, uint32_t fromStride, uint32_t rowBytes, uint32_t rows) {
    // A null from rowsIn becomes the failure here, so callers pass its result on unchecked. The
    // caller's own buffer is checked for null only and must be large enough.
    if (to == nullptr || from == nullptr) return kFailure;
    for (size_t row = 0; row < rows; ++row) {
        std::memcpy(static_cast<uint8_t*>(to) + row * toStride, static_cast<const uint8_t*>(from) + row * fromStride,
                    rowBytes);
    }
    return 0;
}

}  // namespace

int32_t gsl_library_open(uint32_t /*flags*/) {
    return admitCall(__func__) ? 0 : kFailure;
}

int32_t gsl_library_close() {
    return admitCall(__func__) ? 0 : kFailure;
}

int32_t gsl_memory_alloc_pure(uint32_t size, uint32_t /*flags*/, GslMemory* memory) {
    // A refused call and a lack of room both give 0, and *memory is then left untouched.
    const uint32_t address = admitCall(__func__) ? allocateBlock(size) : 0;
    if (address == 0) return kFailure;
    *memory = {memoryAt(address).data(), address, size};
    return 0;
}

int32_t gsl_memory_free_pure(GslMemory* memory) {
    // A refused call frees nothing, so the block can still be freed later. It is found by its GPU
    // address; the host pointer plays no part.
    return admitCall(__func__) && freeBlock(memory->gpuAddress) ? 0 : kFailure;
}

int32_t gsl_memory_write(const GslMemory* memory, const void* source, uint32_t bytes, uint32_t offset) {
    if (!admitCall(__func__)) return kFailure;
    // A plain copy is a single row whose stride is its own length.
    return copyRows(rowsIn(*memory, offset, bytes, bytes, 1), bytes, source, bytes, bytes, 1);
}

int32_t gsl_memory_read(const GslMemory* memory, void* destination, uint32_t bytes, uint32_t offset) {
    if (!admitCall(__func__)) return kFailure;
    return copyRows(destination, bytes, rowsIn(*memory, offset, bytes, bytes, 1), bytes, bytes, 1);
}

int32_t gsl_memory_write_multiple(const GslMemory* memory, const void* source, uint32_t sourceStride,
                                  uint32_t destinationStride, uint32_t rowBytes, uint32_t rows, uint32_t offset) {
    if (!admitCall(__func__)) return kFailure;
    // The offset applies to the block alone; the source is read from its first byte.
    uint8_t* destination = rowsIn(*memory, offset, destinationStride, rowBytes, rows);
    return copyRows(destination, destinationStride, source, sourceStride, rowBytes, rows);
}

int32_t gsl_memory_read_multiple(void* destination, const GslMemory* memory, uint32_t sourceStride,
                                 uint32_t destinationStride, uint32_t rowBytes, uint32_t rows, uint32_t offset) {
    if (!admitCall(__func__)) return kFailure;
    // Here the offset and sourceStride describe the block, and the destination is filled from its
    // first byte.
    const uint8_t* source = rowsIn(*memory, offset, sourceStride, rowBytes, rows);
    return copyRows(destination, destinationStride, source, sourceStride, rowBytes, rows);
}
