/*
 * Gives access to the assets in an Android package through plain functions and untyped handles.
 * The asset manager has to be set before the first opening. A handle from KrAssetOpen then serves
 * for asking the length, for reading everything into memory, or for getting a stream or descriptor
 * on the underlying file, and KrAssetClose ends it. Buffers, streams and descriptors belong to the
 * caller.
 */
#include "nuvorel/KrAssetBridge.h"

#include <algorithm>
#include <string_view>

#include "nuvorel/platform/asset_manager.h"
#include "services/file.h"
#include "services/heap.h"
#include "services/log.h"

using namespace nuvorel;

namespace {

constexpr std::string_view kAssetPrefix = "soundscene_share/";

AAssetManager* assetManager = nullptr;

// A null asset counts as length 0, so the caller cannot tell it from an empty one.
int32_t lengthOf(void* asset) {
    return asset != nullptr ? AAsset_getLength(static_cast<AAsset*>(asset)) : 0;
}

// The descriptor is for the file that contains the asset, which begins at `start` and runs for
// `length` bytes. Android gives none for an asset stored compressed, and the result is then empty.
Descriptor openPackage(void* asset, int32_t* start, int32_t* length) {
    if (asset == nullptr || start == nullptr || length == nullptr) return {};
    return Descriptor(AAsset_openFileDescriptor(static_cast<AAsset*>(asset), start, length));
}

}  // namespace

void KrLoadAssetManager(AAssetManager* manager) {
    assetManager = manager;
}

void* KrAssetOpen(const char* name) {
    LOG_ERROR("WQD:: KrAssetOpen ENTER filename: %s", name);
    if (assetManager == nullptr) return nullptr;
    AAsset* asset = AAssetManager_open(assetManager, name, AASSET_MODE_UNKNOWN);
    if (asset == nullptr) LOG_ERROR("AAssetManager_open returned NULL");
    return asset;
}

void KrAssetClose(void* asset) {
    if (asset != nullptr) AAsset_close(static_cast<AAsset*>(asset));
}

int32_t KrAssetGetLenght(void* asset) {
    LOG_ERROR("WQD:: KrAssetGetLenght ENTER asset: %p", asset);
    const int32_t length = lengthOf(asset);
    LOG_ERROR("WQD:: KrAssetGetLenght EXIT length: %d", length);
    return length;
}

// The buffer holds just the asset's bytes, with no terminating zero: 5 bytes of text give a buffer
// of 5. It goes back through KrAssetFreeBuffer.
char* KrAssetRead(void* asset) {
    LOG_ERROR("WQD:: KrAssetRead ENTER asset: %p", asset);
    if (asset == nullptr) return nullptr;
    const int32_t length = lengthOf(asset);
    auto buffer = HeapArray<char>::zeroed(std::max(length, 1));  // an empty asset is no failure
    if (!buffer) return nullptr;

    const int count = AAsset_read(static_cast<AAsset*>(asset), buffer.data(), length);
    // A short read is only logged. The caller still gets the buffer, with zeros after the bytes
    // that were read.
    if (count != length) LOG_ERROR("AAsset_read red bytes are proper numBytesRead: %d, bufferSize: %d", count, length);
    LOG_ERROR("WQD:: KrAssetRead EXIT buffer: %p", static_cast<void*>(buffer.data()));
    return buffer.release();
}

void KrAssetFreeBuffer(char* buffer) {
    LOG_ERROR("WQD:: KrAssetFreeBuffer ENTER buffer: %p", static_cast<void*>(buffer));
    wy_free(buffer);
    LOG_ERROR("WQD:: KrAssetFreeBuffer EXIT");
}

// The stream starts at the asset's first byte but runs on to the end of the containing file. A
// reader has to stop by the asset's length, and seeks count from the start of that file.
FILE* KrAssetGetFilePtr(void* asset) {
    LOG_ERROR("WQD:: KrAssetGetFilePtr ENTER asset: %p", asset);
    int32_t start = 0;
    int32_t length = 0;
    Descriptor package = openPackage(asset, &start, &length);
    if (!package) {
        LOG_ERROR("KrAssetGetFP::Couldn't open file\n");
        return nullptr;
    }
    // If fdopen fails, the descriptor still belongs to `package`, which closes it. Giving it up
    // any earlier would leak it.
    Stream stream(fdopen(package.get(), "rb"));
    if (!stream) return nullptr;
    static_cast<void>(package.release());  // the stream closes it from here on
    if (std::fseek(stream.get(), start, SEEK_SET) != 0) return nullptr;

    LOG_ERROR("KrAssetGetFP:: Successfully opened file\n");
    LOG_ERROR("WQD:: KrAssetGetFilePtr EXIT fpAsset: %p", static_cast<void*>(stream.get()));
    return stream.release();
}

// The caller has to close the descriptor. Failure is answered with 0, not with a negative number.
int32_t KrAssetGetFileDscptr(void* asset, int32_t* start, int32_t* length) {
    Descriptor package = openPackage(asset, start, length);
    if (package) return package.release();
    LOG_ERROR("KrAssetGetFileDescriptor::Couldn't open file\n");
    return 0;
}

int32_t KrCheckIsAssetFile(const char* path) {
    // The match is exact and only at the start: "soundscene_share/a" counts as an asset,
    // "/soundscene_share/a" does not.
    return path != nullptr && std::string_view(path).starts_with(kAssetPrefix);
}
