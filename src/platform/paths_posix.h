#pragma once

// How the POSIX layer names a path text to the kernel. Internal to the POSIX layer.

#include <string>
#include <string_view>

namespace sorvane {

// The bytes that name an output path (text) to the operating system: the locale's
// character set, escaped bytes restored, and "\" taken as a separator like "/".
std::string osPath(std::string_view path);

}  // namespace sorvane
