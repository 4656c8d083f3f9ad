#pragma once

// The program name as the Windows layer takes it from the runtime library's
// narrow argument vector. Internal to the Windows layer.

#include <string>
#include <string_view>

namespace sorvane::win32 {

// `first`, bytes of code page `codePage`, cut after its last "/" or "\": the
// second byte of a double-byte character is part of that character, even where
// it has the value of a separator.
std::string programNameOf(std::string_view first, unsigned codePage);

}  // namespace sorvane::win32
