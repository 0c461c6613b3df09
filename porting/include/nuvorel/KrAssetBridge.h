// Access to the files packaged inside the application. An open asset is an untyped pointer, used by one thread at a
// time; a null asset gives 0 or null everywhere.
#pragma once

#include <cstdint>
#include <cstdio>

#include "nuvorel/api.h"

struct AAssetManager;

/// Comes before any other use of assets. The manager stays the application's.
NUVOREL_API void KrLoadAssetManager(AAssetManager* manager);

/// @return the asset, to be closed with KrAssetClose; null without a manager or when there is no such asset.
NUVOREL_API void* KrAssetOpen(const char* name);
NUVOREL_API void KrAssetClose(void* asset);

/// @return the size of the whole asset in bytes.
NUVOREL_API int32_t KrAssetGetLenght(void* asset);

/// Reads from the asset's position into a new buffer of the whole asset's size; what was not filled is zero.
/// @return the buffer, to be freed with KrAssetFreeBuffer; null when memory is exhausted.
NUVOREL_API char* KrAssetRead(void* asset);
NUVOREL_API void KrAssetFreeBuffer(char* buffer);

/// @return a stream on the package, placed at the asset's first byte, that is the caller's to close and outlives the
/// asset; null for a compressed asset.
NUVOREL_API FILE* KrAssetGetFilePtr(void* asset);

/// Opens the package and stores where the asset lies in it. The descriptor is the caller's and outlives the asset.
/// @return the descriptor; 0 (not -1) on failure.
NUVOREL_API int32_t KrAssetGetFileDscptr(void* asset, int32_t* start, int32_t* length);

/// @return 1 when `path` names a packaged asset, that is, begins with "soundscene_share/"; else 0.
NUVOREL_API int32_t KrCheckIsAssetFile(const char* path);
