#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvorel::host {

/// @return the bytes of the regular file at `path` when their SHA-256 is `digest` (in lower-case hexadecimal); none
/// when it is anything else, cannot be read whole or is empty. OpenCV's parsers throw on damaged input, where this
/// library, built without exceptions, has no way to catch it: the digest keeps anything but the expected file away
/// from them.
std::optional<std::vector<char>> trustedFileBytes(const std::string& path, std::string_view digest);

}  // namespace nuvorel::host
