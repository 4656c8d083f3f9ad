/*
 * Converts between locale bytes and UTF-8 text so that bytes which do not decode survive a round
 * trip. Decoding turns such a byte into kByteEscapeBase plus its value, and encoding subtracts the
 * base again, so 0xFF comes back as 0xFF. Both directions first ask localeCharset(), whose
 * one-time setlocale also sets the locale that mbrtowc and wcrtomb work in.
 */
#include "platform/locale_posix.h"

#include <langinfo.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>

#include "text/ascii.h"
#include "text/utf8.h"

namespace sorvane::posix {

namespace {

bool localeIsUtf8() { return readsAsUtf8(localeCharset()); }

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0.
size_t utf8SequenceLength(std::string_view s) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const auto cont = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  const unsigned char lead = b(0);
  if (lead < 0x80) return 1;
  // Leads 0xC0 and 0xC1 are refused because they could only spell ASCII in two bytes.
  if (lead >= 0xC2 && lead <= 0xDF) return cont(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    // Refuses overlong forms: E0 9F BF would spell U+07FF, which fits in two bytes.
    if (lead == 0xE0 && b(1) < 0xA0) return 0;
    // From ED A0 on, the bytes would spell surrogates.
    if (lead == 0xED && b(1) >= 0xA0) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (lead == 0xF0 && b(1) < 0x90) return 0;
    // From F4 90 on, the value would pass U+10FFFF.
    if (lead == 0xF4 && b(1) >= 0x90) return 0;
    return 4;
  }
  return 0;
}

}  // namespace

const std::string& localeCharset() {
  static const std::string charset = [] {
    std::setlocale(LC_CTYPE, "");
    return std::string(nl_langinfo(CODESET));
  }();
  return charset;
}

bool readsAsUtf8(std::string_view charset) {
  return equalsIgnoringCase(charset, "UTF-8") || equalsIgnoringCase(charset, "UTF8") ||
         equalsIgnoringCase(charset, "ANSI_X3.4-1968");
}

std::string decodeLocaleBytes(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  const bool utf8 = localeIsUtf8();
  std::mbstate_t state{};
  size_t pos = 0;
  while (pos < bytes.size()) {
    const std::string_view rest = bytes.substr(pos);
    size_t length = 0;
    if (utf8) {
      length = utf8SequenceLength(rest);
      if (length > 0) text.append(rest.substr(0, length));
    } else {
      wchar_t wide = 0;
      const size_t n = std::mbrtowc(&wide, rest.data(), rest.size(), &state);
      if (n == 0) {
        // mbrtowc reports a NUL as 0, so its one byte is counted here.
        length = 1;
        text += '\0';
      } else if (n != static_cast<size_t>(-1) && n != static_cast<size_t>(-2)) {
        length = n;
        appendUtf8(text, static_cast<char32_t>(wide));
      } else {
        // A failed call can leave the state half-way through a character; starting afresh lets the
        // next byte decode.
        state = std::mbstate_t{};
      }
    }
    if (length == 0) {
      appendUtf8(text, kByteEscapeBase + static_cast<unsigned char>(rest[0]));
      length = 1;
    }
    pos += length;
  }
  return text;
}

std::string encodeLocaleText(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  const bool utf8 = localeIsUtf8();
  std::mbstate_t state{};
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t cp = nextCodePoint(text, pos);
    if (isByteEscape(cp)) {
      bytes += static_cast<char>(cp - kByteEscapeBase);
    } else if (utf8) {
      bytes.append(text.substr(start, pos - start));
    } else {
      char out[MB_LEN_MAX];
      const size_t n = std::wcrtomb(out, static_cast<wchar_t>(cp), &state);
      // A character the locale lacks is dropped without a replacement.
      if (n != static_cast<size_t>(-1)) bytes.append(out, n);
    }
  }
  return bytes;
}

}  // namespace sorvane::posix
