// Memory that the Zelmar chips' 2-D blocks can reach. Any thread may call these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nuvorel/api.h"

/// One mapped region of libzetion.so.
struct ZetIonMemory {
    int32_t client;
    int32_t buffer;  ///< -1 when there is none.
    uint32_t size;
    uint8_t* virtualAddress;
    uint32_t physicalAddress;
};

extern "C" {

// In both libion_zelmar.so and libzetion.so.

/// @return a client that is the caller's to destroy; negative on failure.
NUVOREL_API int32_t ion_client_create();
NUVOREL_API void ion_client_destroy(int32_t client);

// In libion_zelmar.so.

/// @return a buffer that is the caller's until ion_free; negative on failure.
NUVOREL_API int32_t ion_alloc(int32_t client, size_t length, size_t alignment, uint32_t heapMask, uint32_t flags);
NUVOREL_API void ion_free(int32_t buffer);
/// @return an address that is valid until ion_unmap; MAP_FAILED (-1) on failure.
NUVOREL_API void* ion_map(int32_t buffer, size_t length, size_t offset);
/// @return 0; negative when the range is not mapped.
NUVOREL_API int32_t ion_unmap(void* address, size_t length);

// In libzetion.so. Both answer 0, or a negative number with the record unchanged.

/// Allocates and maps `size` bytes for the record's client, and fills in the rest of the record.
NUVOREL_API int32_t createIONMem(ZetIonMemory* memory, uint32_t size, uint32_t flags);
NUVOREL_API int32_t destroyIONMem(ZetIonMemory* memory, uint32_t size);
}
