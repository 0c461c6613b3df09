#include <dlfcn.h>

#include <array>
#include <atomic>
#include <filesystem>

#include "nuvorel/host/blit.h"
#include "nuvorel/platform/vendor_library.h"
#include "system/firmware.h"

namespace nuvorel {
namespace {

namespace fs = std::filesystem;

/// In the order of VendorSet.
constexpr std::array kSetFolders = {"kelm", "qcom", "zelmar4", "zelmar3"};

constexpr unsigned bitOf(host::VendorSet set) {
    return 1U << static_cast<unsigned>(set);
}

std::atomic<unsigned> chosenSets = bitOf(host::VendorSet::kKelm);

/// The loader's search path will not do: the sanitizers call dlopen from a library of their own, which has none.
fs::path pathOf(const char* name) {
    const fs::path folder = host::firmwareRoot();
    for (size_t set = 0; set < kSetFolders.size(); ++set) {
        if ((chosenSets & bitOf(static_cast<host::VendorSet>(set))) == 0) continue;
        std::error_code ignored;
        if (fs::path path = folder / kSetFolders[set] / name; fs::exists(path, ignored)) return path;
    }
    return folder / name;  // nothing lies there, and dlerror() will say so
}

}  // namespace

void host::chooseVendorSets(const std::vector<VendorSet>& sets) {
    unsigned bits = 0;
    for (const VendorSet set : sets) bits |= bitOf(set);
    chosenSets = bits;
}

void* platform::openVendorLibrary(const char* name) {
    return dlopen(pathOf(name).c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace nuvorel
