#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "nuvorel/api.h"
#include "nuvorel/platform/asset_manager.h"

namespace nuvorel::host {

/// Stands for the application's package: one file that holds its assets one after another.
/// Fill it before other threads use its manager, and keep it until they are done.
class NUVOREL_API AssetPackage {
public:
    enum class Storage {
        kPlain,
        kCompressed,  ///< Can be read, but has no file descriptor.
    };

    AssetPackage();
    ~AssetPackage();

    /// @return false when the package file could not be written.
    [[nodiscard]] bool add(const std::string& name, std::span<const uint8_t> bytes, Storage storage = Storage::kPlain);

    /// What an application hands to KrLoadAssetManager. The package keeps ownership.
    AAssetManager* manager() const { return manager_.get(); }

private:
    std::unique_ptr<AAssetManager> manager_;
};

}  // namespace nuvorel::host
