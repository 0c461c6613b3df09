// The audio codecs' memory and file shim. Any thread may call it.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

/// @return a block aligned to 32 bytes, for tolv_mmc_os_al_free; null for size 0, a size too large or no memory.
NUVOREL_API void* tolv_mmc_os_al_malloc(uint32_t size);
/// The same, zeroed, for `count` x `size` bytes.
NUVOREL_API void* tolv_mmc_os_al_calloc(uint32_t count, uint32_t size);
/// Null is ignored.
NUVOREL_API void tolv_mmc_os_al_free(void* block);

/// These three do nothing when a pointer is null, and answer `destination`.
NUVOREL_API void* tolv_mmc_os_al_memset(void* destination, int32_t value, int32_t length);
NUVOREL_API void* tolv_mmc_os_al_memcpy(void* destination, const void* source, int32_t length);
NUVOREL_API char* tolv_mmc_os_al_strcpy(char* destination, const char* source);

/// @return 1, with `count` set to `length`, when exactly that many bytes came; else 0 with `count` 0.
NUVOREL_API int32_t tolv_mmc_os_al_fread(int32_t descriptor, void* buffer, int32_t length, int32_t* count);
/// As wy_lseek: 1 on success, 0 on failure.
NUVOREL_API int32_t tolv_mmc_os_al_fseek(int32_t descriptor, int64_t offset, int32_t whence);
