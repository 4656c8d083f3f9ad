#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace sorvane {

// The code page of the run: SORVANE_CODEPAGE when it holds a decimal number,
// else the Windows number of the locale's character set. Chosen on the first call.
uint32_t runCodePage();

// The Windows code page number of a locale character set name ("UTF-8" -> 65001),
// or nothing for a set the table does not know.
std::optional<uint32_t> codePageOfCharset(std::string_view charset);

}  // namespace sorvane
