#include "text/quoted.h"

#include <array>

#include "text/utf8.h"

namespace sorvane {

namespace {

// The escapes of the control characters 0x00..0x1F, after the backslash: a letter
// for 0x07..0x0D ("\a", "\b", "\t", "\n", "\v", "\f", "\r"), the ASCII name otherwise.
constexpr std::array<std::string_view, 32> kControlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",   "b",   "t",   "n",
    "v",   "f",   "r",   "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",
};

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string quotedForm(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = nextCodePoint(text, pos);
    // An escape that ends in a number or in "SO" must not run into what follows.
    size_t peek = pos;
    const char32_t next = pos < text.size() ? nextCodePoint(text, peek) : 0;
    const bool hasNext = pos < text.size();
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += '\\';
      out += kControlNames[c];
      if (c == 0x0E && hasNext && next == 'H') out += "\\&";
    } else if (c == 0x7F) {
      out += "\\DEL";
    } else {
      out += '\\';
      out += std::to_string(static_cast<unsigned long>(c));
      if (hasNext && isDigit(next)) out += "\\&";
    }
  }
  out += '"';
  return out;
}

}  // namespace sorvane
