// Stands in for libzetion.so.
#include "blit/machine/calls.h"
#include "blit/machine/memory.h"
#include "nuvorel/platform/ion.h"

using namespace nuvorel::blit;

int32_t createIONMem(ZetIonMemory* memory, uint32_t size, uint32_t /*flags*/) {
    const uint32_t address = admitCall(__func__) && memory->client >= 0 ? allocateBlock(size) : 0;
    if (address == 0) return -1;
    *memory = {memory->client, static_cast<int32_t>(address), size, memoryAt(address).data(), address};
    return 0;
}

int32_t destroyIONMem(ZetIonMemory* memory, uint32_t size) {
    if (!admitCall(__func__) || size != memory->size || !freeBlock(memory->physicalAddress)) return -1;
    *memory = {memory->client, -1, 0, nullptr, 0};
    return 0;
}
