/*
 * Settles the Windows code page number that the process uses on POSIX. runCodePage first takes a
 * usable number from the environment, then maps the locale's character set through
 * codePageOfCharset, and falls back to 65001 when that finds no match. The mapping tries UTF-8,
 * then a table of exact names, then the numbered name families. The result is computed once, so
 * later changes to the environment or locale have no effect.
 */
#include "platform/code_page_posix.h"

#include <cstdlib>
#include <string>

#include "platform/code_page.h"
#include "platform/locale_posix.h"
#include "text/ascii.h"

namespace sorvane {

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = asciiUpper(c);
  return out;
}

// Accepts digits only, so a sign, a space or an empty text yields nothing. Ten characters keep the
// sum far below the uint64_t limit, which leaves 4294967296 to be refused by the range check.
std::optional<uint32_t> decimal(std::string_view s) {
  if (s.empty() || s.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<uint32_t>(value);
}

}  // namespace

std::optional<uint32_t> posix::codePageOfCharset(std::string_view charset) {
  if (readsAsUtf8(charset)) return 65001;
  const std::string name = upper(charset);
  struct Entry {
    std::string_view name;
    uint32_t codePage;
  };
  // clang-format off
  static constexpr Entry kFixed[] = {
      {"KOI8-R", 20866},      {"KOI8-U", 21866},     {"EUC-JP", 51932},
      {"GB18030", 54936},     {"GBK", 936},          {"GB2312", 936},
      {"BIG5", 950},          {"EUC-KR", 51949},     {"CP949", 949},
      {"SHIFT_JIS", 932},     {"SJIS", 932},         {"WINDOWS-31J", 932},
      {"JOHAB", 1361},        {"TIS-620", 874},      {"MACINTOSH", 10000},
  };
  // clang-format on
  for (const Entry& e : kFixed) {
    if (name == e.name) return e.codePage;
  }
  if (name.starts_with("ISO-8859-")) {
    // 9 is the length of the prefix: ISO-8859-15 gives 15 and so 28605.
    const auto n = decimal(std::string_view(name).substr(9));
    // There is no ISO-8859-12.
    if (n && *n >= 1 && *n <= 16 && *n != 12) return 28590 + *n;
  }
  if (name.starts_with("CP125")) {
    // Only "CP" is cut, so 125 stays part of the number: CP1252 gives 1252.
    const auto n = decimal(std::string_view(name).substr(2));
    if (n && *n >= 1250 && *n <= 1258) return *n;
  }
  // The DOS and EBCDIC sets glibc names by their IBM number, which is also the
  // Windows number.
  // clang-format off
  static constexpr uint32_t kIbmNumbers[] = {37,  437, 500, 737, 775, 850, 852, 855, 857, 858,
                                             860, 861, 862, 863, 864, 865, 866, 869, 870, 875,
                                             1026, 1047};
  const std::string_view view(name);
  // CP437 and IBM437 both give 437; 0 marks a name with neither prefix.
  const size_t prefix = name.starts_with("CP") ? 2 : name.starts_with("IBM") ? 3 : 0;
  if (prefix != 0) {
    if (const auto n = decimal(view.substr(prefix))) {
      for (uint32_t number : kIbmNumbers) {
        if (*n == number) return number;
      }
    }
  }
  // clang-format on
  return std::nullopt;
}

uint32_t runCodePage() {
  static const uint32_t codePage = [] {
    // 0 names no code page, as a console-less process's console code page is 0.
    if (const char* setting = std::getenv("SORVANE_CODEPAGE")) {
      // A setting that is not a number, or is out of range, falls through to the locale.
      if (const auto n = decimal(setting); n && *n != 0) return *n;
    }
    return posix::codePageOfCharset(posix::localeCharset()).value_or(65001);
  }();
  return codePage;
}

}  // namespace sorvane
