// The memory that the 2-D blocks can reach, with physical addresses of 32 bits whatever the host's pointers have.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "nuvorel/api.h"

namespace nuvorel::blit {

/// @return the physical address of a new block, which is positive as a signed number too; 0 when there is no room.
NUVOREL_API uint32_t allocateBlock(size_t size);

/// @return whether a block began at that address.
NUVOREL_API bool freeBlock(uint32_t physicalAddress);

/// @return the bytes from that address to the end of its block; none when it lies in no block.
NUVOREL_API std::span<uint8_t> memoryAt(uint32_t physicalAddress);

/// @return whether the range lies within one block.
NUVOREL_API bool isReachable(const void* address, uint64_t length);

}  // namespace nuvorel::blit
