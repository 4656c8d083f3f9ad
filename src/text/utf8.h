#pragma once

// The program's text is UTF-8 in std::string. A byte of a command-line word that
// does not decode (always 0x80..0xFF) is carried as the code point 0xDC00 + byte,
// 0xDC80..0xDCFF, encoded like any other code point, so that it can be written
// back as that very byte: byte = code point - kByteEscapeBase.

#include <string>
#include <string_view>

namespace sorvane {

inline constexpr char32_t kByteEscapeBase = 0xDC00;

// True when `cp` carries an undecodable byte (see above).
inline bool isByteEscape(char32_t cp) { return cp >= 0xDC80 && cp <= 0xDCFF; }

// Appends the UTF-8 form of `cp` (any value up to 0x10FFFF, surrogates included).
void appendUtf8(std::string& out, char32_t cp);

// Decodes the code point that starts at `pos` of text made by appendUtf8 and
// advances `pos` past it. REQUIRES: pos < text.size().
char32_t nextCodePoint(std::string_view text, size_t& pos);

}  // namespace sorvane
