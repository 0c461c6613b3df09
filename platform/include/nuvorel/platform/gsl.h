// libgsl.so: memory that the QCOM chips' 2-D engine can reach. Any thread may call these. All answer 0 on success.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

struct GslMemory {
    uint8_t* hostAddress;
    uint32_t gpuAddress;
    uint32_t size;
};

extern "C" {

NUVOREL_API int32_t gsl_library_open(uint32_t flags);
NUVOREL_API int32_t gsl_library_close();

/// The block is the caller's until gsl_memory_free_pure.
NUVOREL_API int32_t gsl_memory_alloc_pure(uint32_t size, uint32_t flags, GslMemory* memory);
NUVOREL_API int32_t gsl_memory_free_pure(GslMemory* memory);

// Copies into and out of a block, from `offset` on. They fail rather than pass its end.
NUVOREL_API int32_t gsl_memory_write(const GslMemory* memory, const void* source, uint32_t bytes, uint32_t offset);
NUVOREL_API int32_t gsl_memory_read(const GslMemory* memory, void* destination, uint32_t bytes, uint32_t offset);
NUVOREL_API int32_t gsl_memory_write_multiple(const GslMemory* memory, const void* source, uint32_t sourceStride,
                                              uint32_t destinationStride, uint32_t rowBytes, uint32_t rows,
                                              uint32_t offset);
NUVOREL_API int32_t gsl_memory_read_multiple(void* destination, const GslMemory* memory, uint32_t sourceStride,
                                             uint32_t destinationStride, uint32_t rowBytes, uint32_t rows,
                                             uint32_t offset);
}
