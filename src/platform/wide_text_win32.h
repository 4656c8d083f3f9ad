#pragma once

// Conversion between the program's text (text/utf8.h) and the UTF-16 of the
// Windows wide-character calls. Internal to the Windows layer.

#include <string>
#include <string_view>

namespace sorvane::win32 {

// UTF-16 to text: a surrogate pair becomes one code point; a lone surrogate is
// kept as that code point, so that the conversion back restores it.
std::string textOfWide(std::wstring_view wide);

// Text to UTF-16, the exact inverse of textOfWide.
std::wstring wideOfText(std::string_view text);

}  // namespace sorvane::win32
