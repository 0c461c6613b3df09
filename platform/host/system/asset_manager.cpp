/*
 * Keeps packaged assets in one temporary file, with a map from each name to its place there.
 * Adding appends to the file; opening copies the map entry into an AAsset, which then reads at its
 * own position. An AAsset refers to its manager, which must outlive it.
 */
#include "nuvorel/platform/asset_manager.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "nuvorel/host/asset_package.h"
#include "nuvorel/host/storage.h"

using nuvorel::host::AssetPackage;

namespace {

/// Stands for a real package's entry headers, which keep every asset away from offset 0.
constexpr int32_t kEntryHeaderBytes = 48;

struct Entry {
    int32_t start;
    int32_t length;
    AssetPackage::Storage storage;
};

}  // namespace

struct AAssetManager {
    std::string path = nuvorel::host::storageRoot() + "/package-XXXXXX";
    // mkostemp writes the final name into `path`, which must therefore be declared, and so
    // initialised, first.
    int descriptor = mkostemp(path.data(), O_CLOEXEC);
    int32_t size = 0;
    std::map<std::string, Entry, std::less<>> entries;
};

struct AAsset {
    const AAssetManager& package;
    Entry entry;
    int32_t position = 0;
};

AssetPackage::AssetPackage() : manager_(std::make_unique<AAssetManager>()) {}

AssetPackage::~AssetPackage() {
    if (manager_->descriptor < 0) return;
    close(manager_->descriptor);
    unlink(manager_->path.c_str());
}

bool AssetPackage::add(const std::string& name, std::span<const uint8_t> bytes, Storage storage) {
    // Summed in 64 bits so that every offset fits an int32_t. A first asset of 100 bytes starts at
    // 48 and leaves the size at 148; the next starts at 196.
    if (uint64_t{bytes.size()} + manager_->size + kEntryHeaderBytes > INT32_MAX) return false;
    const Entry entry{manager_->size + kEntryHeaderBytes, static_cast<int32_t>(bytes.size()), storage};
    // After a short or failed write the size is unchanged, so the next add reuses the space.
    if (pwrite(manager_->descriptor, bytes.data(), bytes.size(), entry.start) != entry.length) return false;
    manager_->size = entry.start + entry.length;
    // A repeated name takes the new entry. The old bytes stay in the file, so assets already open
    // still read them.
    manager_->entries.insert_or_assign(name, entry);
    return true;
}

AAsset* AAssetManager_open(AAssetManager* manager, const char* name, int /*mode*/) {
    if (manager == nullptr || name == nullptr) return nullptr;
    const auto found = manager->entries.find(name);
    return found == manager->entries.end() ? nullptr : new AAsset{*manager, found->second};
}

int32_t AAsset_getLength(AAsset* asset) {
    return asset->entry.length;
}

int AAsset_read(AAsset* asset, void* buffer, size_t count) {
    // With 10 bytes, position 8 and a count of 5, this asks for 2; at the end it asks for 0.
    const size_t wanted = std::min<size_t>(count, asset->entry.length - asset->position);
    const auto got =
        static_cast<int>(pread(asset->package.descriptor, buffer, wanted, asset->entry.start + asset->position));
    if (got > 0) asset->position += got;
    return got;
}

int AAsset_openFileDescriptor(AAsset* asset, int32_t* start, int32_t* length) {
    if (asset->entry.storage == AssetPackage::Storage::kCompressed) return -1;
    *start = asset->entry.start;
    *length = asset->entry.length;
    return open(asset->package.path.c_str(), O_RDONLY | O_CLOEXEC);
}

void AAsset_close(AAsset* asset) {
    delete asset;
}
