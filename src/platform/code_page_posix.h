#pragma once

// Windows code page numbers for the locale's character sets. Internal to the POSIX layer.

#include <cstdint>
#include <optional>
#include <string_view>

namespace sorvane::posix {

// The Windows code page number of a locale character set name ("UTF-8" -> 65001),
// or nothing for a set the table does not know.
std::optional<uint32_t> codePageOfCharset(std::string_view charset);

}  // namespace sorvane::posix
