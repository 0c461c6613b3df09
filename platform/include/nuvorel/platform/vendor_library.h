// The libraries through which a chip's maker offers its 2-D hardware. Which of them exist differs from device to
// device, so nothing links them: ion.h, zelmar_scaler.h, c2d.h and gsl.h declare what dlsym finds in them.
#pragma once

#include "nuvorel/api.h"

namespace nuvorel::platform {

/// dlopen with RTLD_NOW | RTLD_LOCAL, in the place where this platform keeps such libraries; they must stay local
/// because some export the same names. Any thread may call it.
/// @return a handle for dlsym and dlclose; null, with the reason in dlerror(), when the library cannot be loaded.
NUVOREL_API void* openVendorLibrary(const char* name);

}  // namespace nuvorel::platform
