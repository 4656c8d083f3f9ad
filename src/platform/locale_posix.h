#pragma once

// Conversion between the locale's multibyte text and the program's UTF-8 text.
// Internal to the POSIX layer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::posix {

// The locale's character set name (nl_langinfo(CODESET)) after setlocale(LC_CTYPE, "").
const std::string& localeCharset();

// Bytes in the locale's character set to text; undecodable bytes become escapes.
std::string decodeLocaleBytes(std::string_view bytes);

// Text to bytes in the locale's character set; escapes become their bytes again.
std::string encodeLocaleText(std::string_view text);

// The Windows code page number of a locale character set name ("UTF-8" -> 65001),
// or nothing for a set the table does not know.
std::optional<uint32_t> codePageOfCharset(std::string_view charset);

}  // namespace sorvane::posix
