#pragma once

#include <algorithm>
#include <span>
#include <string_view>

namespace nuvorel {

/// Whatever the locale.
constexpr char toLowerAscii(char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

/// Copies as much of `text` as fits, and a terminator. `buffer` must not be empty.
/// @return whether all of it fitted.
inline bool copyText(std::span<char> buffer, std::string_view text) {
    const size_t length = std::min(text.size(), buffer.size() - 1);
    std::copy_n(text.begin(), length, buffer.begin());
    buffer[length] = '\0';
    return length == text.size();
}

/// For a "%s" whose text comes from the caller.
inline const char* printable(const char* text) {
    return text != nullptr ? text : "(null)";
}

}  // namespace nuvorel
