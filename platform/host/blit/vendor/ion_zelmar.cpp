// Stands in for libion_zelmar.so. A buffer's number is its physical address.
#include <sys/mman.h>

#include "blit/machine/calls.h"
#include "blit/machine/memory.h"
#include "nuvorel/platform/ion.h"

using namespace nuvorel::blit;

int32_t ion_alloc(int32_t client, size_t length, size_t /*alignment*/, uint32_t /*heapMask*/, uint32_t /*flags*/) {
    const uint32_t address = admitCall(__func__) && client >= 0 ? allocateBlock(length) : 0;
    return address != 0 ? static_cast<int32_t>(address) : -1;
}

void ion_free(int32_t buffer) {
    freeBlock(buffer);
}

void* ion_map(int32_t buffer, size_t length, size_t offset) {
    const std::span<uint8_t> block = memoryAt(buffer);
    if (!admitCall(__func__) || offset >= block.size() || length > block.size() - offset) return MAP_FAILED;
    return block.data() + offset;
}

int32_t ion_unmap(void* address, size_t length) {
    return admitCall(__func__) && isReachable(address, length) ? 0 : -1;
}
