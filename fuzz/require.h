#pragma once

#include <cstdlib>

/// Makes a finding of a broken promise.
inline void require(bool condition) {
    if (!condition) std::abort();
}
