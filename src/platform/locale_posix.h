#pragma once

// Conversion between the locale's multibyte text and the program's UTF-8 text.
// Internal to the POSIX layer.

#include <string>
#include <string_view>

namespace sorvane::posix {

// The locale's character set name (nl_langinfo(CODESET)) after setlocale(LC_CTYPE, "").
const std::string& localeCharset();

// True for a character set name, in any letter case, whose text is read as UTF-8:
// UTF-8 itself, and the C locale's ASCII, so that every word survives unchanged.
bool readsAsUtf8(std::string_view charset);

// Bytes in the locale's character set to text; undecodable bytes become escapes.
std::string decodeLocaleBytes(std::string_view bytes);

// Text to bytes in the locale's character set; escapes become their bytes again.
std::string encodeLocaleText(std::string_view text);

}  // namespace sorvane::posix
