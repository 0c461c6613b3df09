#pragma once

#include <array>
#include <cstddef>

namespace nuvorel::frames {

/// @return the table of `rule(index)`, for use at compile time.
template <class T, size_t kSize, class Rule>
constexpr std::array<T, kSize> tabulate(Rule rule) {
    std::array<T, kSize> table{};
    for (size_t index = 0; index < kSize; ++index) table[index] = static_cast<T>(rule(static_cast<int>(index)));
    return table;
}

}  // namespace nuvorel::frames
