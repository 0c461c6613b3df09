#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>

#include "nuvorel/host/storage.h"

/// For the interfaces that take a path: stores one fuzz input as `name` in the process's private storage.
/// @return the file's path.
inline std::string inputFile(const char* name, std::span<const uint8_t> bytes) {
    std::string path = nuvorel::host::storageRoot() + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())).flush();
    if (!out) std::abort();
    return path;
}
