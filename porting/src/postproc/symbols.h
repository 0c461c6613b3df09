#pragma once

#include <dlfcn.h>

namespace nuvorel::postproc {

/// Points `entry` at a vendor library's function. @return whether the library has it.
template <class Function>
bool lookUp(void* library, const char* name, Function*& entry) {
    entry = reinterpret_cast<Function*>(dlsym(library, name));
    return entry != nullptr;
}

}  // namespace nuvorel::postproc
