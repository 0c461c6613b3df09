// The files packaged inside the application. One asset is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nuvorel/api.h"

struct AAssetManager;
struct AAsset;

enum : int { AASSET_MODE_UNKNOWN = 0 };

extern "C" {

/// @return the asset, positioned at its start and the caller's to close; null when the package has no such name.
NUVOREL_API AAsset* AAssetManager_open(AAssetManager* manager, const char* name, int mode);

/// @return the size of the whole asset in bytes.
NUVOREL_API int32_t AAsset_getLength(AAsset* asset);

/// Reads from the asset's position and advances it.
/// @return the number of bytes read, 0 at the end, negative on an error.
NUVOREL_API int AAsset_read(AAsset* asset, void* buffer, size_t count);

/// Opens the package file and tells where in it the asset lies. The descriptor is the caller's and outlives the asset.
/// @return the descriptor; negative when the asset is stored compressed.
NUVOREL_API int AAsset_openFileDescriptor(AAsset* asset, int32_t* start, int32_t* length);

NUVOREL_API void AAsset_close(AAsset* asset);
}
