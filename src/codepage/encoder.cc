/*
 * Converts UTF-8 text to the bytes of a code page, with encodeText() choosing the converter by
 * number. The UTF and single-byte converters share one walk over the code points, encodeEach(),
 * and differ in the function that writes a character. The system converter has its own loop,
 * because it passes on whole runs of text instead of single characters.
 */
#include "codepage/encoder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "codepage/single_byte_tables.h"
#include "platform/system_conversion.h"
#include "text/utf8.h"

namespace sorvane {

namespace {

bool isSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// Walks the code points of `text`, writing escapes back as their bytes when
// `escapes` says so and handing every other code point to `put`, which leaves
// out a surrogate.
template <typename Put>
std::string encodeEach(std::string_view text, EscapedBytes escapes, Put put) {
  std::string bytes;
  bytes.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const char32_t cp = nextCodePoint(text, pos);
    if (isByteEscape(cp) && escapes == EscapedBytes::kRestore) {
      // A restored escape goes out as one raw byte whatever the code page, so in UTF-16 or UTF-32
      // output it is not widened to a full unit.
      bytes += static_cast<char>(cp - kByteEscapeBase);
    } else {
      put(cp, bytes);
    }
  }
  return bytes;
}

std::string encodeUtf8(std::string_view text, EscapedBytes escapes) {
  return encodeEach(text, escapes, [](char32_t cp, std::string& bytes) {
    // Escapes that are not to be restored arrive here as surrogates and are dropped by this test.
    if (!isSurrogate(cp) && cp <= 0x10FFFF) appendUtf8(bytes, cp);
  });
}

void appendUnit16(std::string& bytes, char32_t unit, bool bigEndian) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  bytes += bigEndian ? high : low;
  bytes += bigEndian ? low : high;
}

std::string encodeUtf16(std::string_view text, bool bigEndian, EscapedBytes escapes) {
  return encodeEach(text, escapes, [bigEndian](char32_t cp, std::string& bytes) {
    if (isSurrogate(cp) || cp > 0x10FFFF) return;
    if (cp < 0x10000) {
      appendUnit16(bytes, cp, bigEndian);
    } else {
      // A code point above U+FFFF becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose
      // upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
      appendUnit16(bytes, 0xD800 + ((cp - 0x10000) >> 10), bigEndian);
      appendUnit16(bytes, 0xDC00 + ((cp - 0x10000) & 0x3FF), bigEndian);
    }
  });
}

std::string encodeUtf32(std::string_view text, bool bigEndian, EscapedBytes escapes) {
  return encodeEach(text, escapes, [bigEndian](char32_t cp, std::string& bytes) {
    if (isSurrogate(cp) || cp > 0x10FFFF) return;
    for (int i = 0; i < 4; ++i) {
      const int shift = bigEndian ? 24 - 8 * i : 8 * i;
      bytes += static_cast<char>((cp >> shift) & 0xFF);
    }
  });
}

std::string encodeSingleByte(const SingleByteTable& table, std::string_view text,
                             EscapedBytes escapes) {
  // (character, byte), sorted; where several bytes give one character the
  // lowest byte comes first and is the one written.
  std::array<std::pair<char32_t, unsigned char>, 256> inverse;
  size_t count = 0;
  for (size_t b = 0; b < 256; ++b) {
    // Undefined bytes stay out of the inverse; otherwise their marker 0xFFFE could be matched as
    // if it were a character.
    if (table.chars[b] != kUndefinedByte) {
      inverse[count++] = {table.chars[b], static_cast<unsigned char>(b)};
    }
  }
  const auto end = inverse.begin() + static_cast<std::ptrdiff_t>(count);
  std::sort(inverse.begin(), end);
  return encodeEach(text, escapes, [&](char32_t cp, std::string& bytes) {
    // Searching for the character paired with byte 0 lands on its lowest byte, as pairs compare by
    // character first. If the character is absent the search stops at a larger one or at the end,
    // hence the check that follows.
    const auto it =
        std::lower_bound(inverse.begin(), end, std::pair<char32_t, unsigned char>(cp, 0));
    if (it != end && it->first == cp) bytes += static_cast<char>(it->second);
  });
}

std::string encodeSystem(UnicodeToCodePage& conversion, std::string_view text,
                         EscapedBytes escapes) {
  std::string bytes;
  bytes.reserve(text.size());
  std::u32string run;
  size_t pos = 0;
  while (pos < text.size()) {
    const char32_t cp = nextCodePoint(text, pos);
    if (isByteEscape(cp) && escapes == EscapedBytes::kRestore) {
      // The text collected so far must be converted before the raw byte is added, or the byte
      // would overtake it in the output.
      conversion.append(run, bytes);
      run.clear();
      bytes += static_cast<char>(cp - kByteEscapeBase);
    } else {
      run += cp;
    }
  }
  // Converts what followed the last restored escape; finish() comes after it, once no more text is
  // to be added.
  conversion.append(run, bytes);
  conversion.finish(bytes);
  return bytes;
}

}  // namespace

std::string encodeText(uint32_t codePage, std::string_view text, EscapedBytes escapes) {
  switch (codePage) {
    case 65001: return encodeUtf8(text, escapes);
    case 1200: return encodeUtf16(text, false, escapes);
    case 1201: return encodeUtf16(text, true, escapes);
    case 12000: return encodeUtf32(text, false, escapes);
    case 12001: return encodeUtf32(text, true, escapes);
    default: break;
  }
  if (const SingleByteTable* table = findSingleByteTable(codePage)) {
    return encodeSingleByte(*table, text, escapes);
  }
  if (const auto conversion = UnicodeToCodePage::open(codePage)) {
    return encodeSystem(*conversion, text, escapes);
  }
  // Reached when neither the tables nor the system library know the number.
  return encodeUtf8(text, escapes);
}

}  // namespace sorvane
