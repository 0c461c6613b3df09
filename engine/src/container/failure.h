#pragma once

#include "nuvorel/wys_util.h"

namespace nuvorel::container {

/// Tells the container's log why a step failed. @return false, so that `return step() || fail("...")` reads as meant.
template <class... Arguments>
bool fail(const char* format, Arguments... arguments) {
    if constexpr (sizeof...(arguments) == 0) {
        WYS_rw_logs("%s", format);
    } else {
        WYS_rw_logs(format, arguments...);
    }
    return false;
}

}  // namespace nuvorel::container
