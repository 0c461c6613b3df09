#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "nuvorel/export_properties.h"

struct Clip {
    std::string path;
    uint32_t start = 0;
    std::optional<uint32_t> end;  ///< The whole clip without it.
};

struct Options {
    VT_file_properties request{};
    std::string output;
    std::vector<Clip> clips;
    uint32_t summaryLength = 0;  ///< In milliseconds; 0 exports the clips as they are.
    bool help = false;
};

extern const char* const kUsage;

/// @return nothing, having said why, when the arguments make no sense.
std::optional<Options> parseOptions(std::span<char*> arguments);
