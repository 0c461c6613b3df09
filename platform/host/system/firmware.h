#pragma once

#include <string>

namespace nuvorel::host {

/// Where the build or the installation put what a device comes with, its system folder and its vendor libraries:
/// beside this library. @return an absolute path; empty when the library cannot be located.
const std::string& firmwareRoot();

}  // namespace nuvorel::host
