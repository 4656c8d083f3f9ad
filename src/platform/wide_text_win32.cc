/*
 * Converts in one pass each way, with appendUtf8 and nextCodePoint doing the UTF-8 side and the
 * surrogate arithmetic done here.
 */
#include "platform/wide_text_win32.h"

#include "text/utf8.h"

namespace sorvane::win32 {

namespace {

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string textOfWide(std::wstring_view wide) {
  std::string text;
  text.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t cp = static_cast<char16_t>(wide[i]);
    if (isHighSurrogate(cp) && i + 1 < wide.size()) {
      const char32_t low = static_cast<char16_t>(wide[i + 1]);
      if (isLowSurrogate(low)) {
        // The units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra ++i steps over
        // the low half.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    appendUtf8(text, cp);
  }
  return text;
}

std::wstring wideOfText(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const char32_t cp = nextCodePoint(text, pos);
    if (cp >= 0x10000) {
      wide += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      // A lone surrogate that textOfWide kept is below 0x10000, so it comes back here as its
      // single unit.
      wide += static_cast<wchar_t>(cp);
    }
  }
  return wide;
}

}  // namespace sorvane::win32
