#pragma once

// The character classes of URL syntax, all within ASCII: any byte of 0x80 or more
// belongs to none of them.

#include <string_view>

namespace sorvane::uri_chars {

constexpr bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
constexpr bool isUnreserved(char c) {
  return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
constexpr bool isSubDelim(char c) {
  return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}
constexpr bool isSchemeChar(char c) {
  return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
}

// True when `text` holds "%" and two hex digits at `at`.
constexpr bool isPercentEscapeAt(std::string_view text, size_t at) {
  return at + 2 < text.size() && text[at] == '%' && isHexDigit(text[at + 1]) &&
         isHexDigit(text[at + 2]);
}

}  // namespace sorvane::uri_chars
