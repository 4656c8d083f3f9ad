/*
 * Encodes and decodes by bit shifts alone; neither direction checks for surrogates or malformed
 * sequences.
 */
#include "text/utf8.h"

namespace sorvane {

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t nextCodePoint(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) -> char32_t {
    // Without the unsigned cast, a byte of 0x80 or more could turn negative and widen to a huge
    // value.
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
  };
  const char32_t lead = byte(pos);
  // For E2 82 AC the lead 0xE2 announces two more bytes; 0x2, 0x02 and 0x2C then fold into 0x20AC.
  int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t cp = extra == 0   ? lead
                : extra == 1 ? lead & 0x1F
                : extra == 2 ? lead & 0x0F
                             : lead & 0x07;
  ++pos;
  // A sequence cut short ends at the text's end, so pos never passes text.size().
  for (; extra > 0 && pos < text.size(); --extra, ++pos) cp = (cp << 6) | (byte(pos) & 0x3F);
  return cp;
}

}  // namespace sorvane
