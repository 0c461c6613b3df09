// What an rw_app_info means, for the registration, the writer and the reader alike.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "nuvorel/rw_types.h"

namespace nuvorel::container {

/// The application that copies sample descriptions from the reader to the writer as they are.
inline constexpr uint32_t kPassThroughApplication = 5;

constexpr bool isApplicationId(uint32_t id) {
    return id >= 1 && id <= kPassThroughApplication;
}

constexpr bool isVideoEditor(uint32_t id) {
    return id == 2 || id == 3;
}

constexpr bool bringsQcelpStsd(uint32_t id) {
    return id == 4 || id == kPassThroughApplication;
}

/// A field without terminator counts whole, which is longer than any user of it accepts.
inline std::string_view directoryOf(const rw_app_info& info) {
    const char* field = info.temporaryDirectory;
    return {field, static_cast<size_t>(std::find(field, field + kRwPathBytes, '\0') - field)};
}

constexpr const char* separatorFor(std::string_view directory) {
    return directory.find('\\') != std::string_view::npos ? "\\" : "/";
}

}  // namespace nuvorel::container
