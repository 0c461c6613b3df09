// The device's system folder, "/system", is nuvorel/system beside this library; it holds the face model. Loading the
// library sets ANDROID_ROOT to "/system" unless that is set already.
#pragma once

#include <string>

#include "nuvorel/api.h"

namespace nuvorel::host {

/// The directory that stands for the device's file system. It is made on first use, private to the process and removed
/// when the process exits, unless the environment names one to keep in NUVOREL_STORAGE_ROOT.
/// @return its path; empty when it could not be made.
NUVOREL_API const std::string& storageRoot();

}  // namespace nuvorel::host
