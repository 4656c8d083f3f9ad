// The two number readers: the count line of a URL list (its input turned into
// code points, high bytes standing for the white space and look-alikes that
// matter) and the Content-Length value of a response head (the raw bytes). Each
// is compared with a plain reading of its grammar and checked for what must
// hold around an accepted value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "http/content_length.h"
#include "listfile/count_line.h"
#include "text/utf8.h"

namespace sorvane::fuzz {
namespace {

// What a high byte of the input stands for in the count line.
constexpr char32_t kStandIns[] = {
    0xA0,   0x1680, 0x2000, 0x2005, 0x200A, 0x202F, 0x205F,   0x3000,  // white space
    0x85,   0x2028, 0x2029, 0xFEFF, 0x200B, 0x180E,                    // not white space
    0x0660, 0xFF10, 0x2212, 0xFF08, 0xFF09, 0xDC80, 0x10FFFF,          // look-alikes, limits
};

std::u32string codePointsOf(std::string_view bytes) {
  std::u32string text;
  for (unsigned char b : bytes) {
    text += b < 0x80 ? char32_t{b} : kStandIns[(b - 0x80) % std::size(kStandIns)];
  }
  return text;
}

std::string utf8Of(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) appendUtf8(out, c);
  return out;
}

// --- The count line, read the plain way -------------------------------------

bool isCountSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

int digitOf(char32_t c, int base) {
  int v = 99;
  if (c >= '0' && c <= '9') v = static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') v = static_cast<int>(c - 'a') + 10;
  if (c >= 'A' && c <= 'F') v = static_cast<int>(c - 'A') + 10;
  return v < base ? v : -1;
}

struct Numeral {
  uint64_t value = 0;
  size_t end = 0;
};

// The numeral at `at`: 0x / 0o with at least one digit, else decimal digits.
std::optional<Numeral> numeralAt(std::u32string_view s, size_t at) {
  for (auto [marker, base] : {std::pair{U'x', 16}, {U'X', 16}, {U'o', 8}, {U'O', 8}}) {
    if (s.substr(at, 2) == std::u32string{U'0', marker} && at + 2 < s.size() &&
        digitOf(s[at + 2], base) >= 0) {
      Numeral n{0, at + 2};
      for (; n.end < s.size() && digitOf(s[n.end], base) >= 0; ++n.end) {
        n.value =
            n.value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digitOf(s[n.end], base));
      }
      return n;
    }
  }
  Numeral n{0, at};
  for (; n.end < s.size() && digitOf(s[n.end], 10) >= 0; ++n.end) {
    n.value = n.value * 10 + static_cast<uint64_t>(digitOf(s[n.end], 10));
  }
  if (n.end == at) return std::nullopt;
  return n;
}

std::optional<int64_t> plainCount(std::u32string_view s) {
  size_t at = 0;
  const auto space = [&] {
    while (at < s.size() && isCountSpace(s[at])) ++at;
  };
  space();
  size_t open = 0;
  while (at < s.size() && s[at] == '(') {
    ++open;
    ++at;
    space();
  }
  bool minus = false;
  if (at < s.size() && s[at] == '-') {
    if (at + 1 >= s.size() || !(digitOf(s[at + 1], 10) >= 0 || isCountSpace(s[at + 1]))) {
      return std::nullopt;
    }
    minus = true;
    ++at;
    space();
  }
  const std::optional<Numeral> n = numeralAt(s, at);
  if (!n) return std::nullopt;
  at = n->end;
  for (size_t i = 0; i < open; ++i) {
    space();
    if (at >= s.size() || s[at] != ')') return std::nullopt;
    ++at;
  }
  space();
  if (at != s.size()) return std::nullopt;
  return static_cast<int64_t>(minus ? uint64_t{0} - n->value : n->value);
}

std::string describe(std::optional<int64_t> v) { return v ? std::to_string(*v) : "none"; }

void checkCount(std::string_view bytes) {
  const std::u32string text = codePointsOf(bytes);
  const std::string line = utf8Of(text);
  const std::optional<int64_t> count = readCount(line);
  const std::optional<int64_t> plain = plainCount(text);
  FUZZ_CHECK(count == plain, shown(line) + ": " + describe(count) + ", plainly " + describe(plain));
  if (!count) return;
  FUZZ_CHECK(readCount(" \t" + line + "\xE3\x80\x80") == count, shown(line) + " in white space");
  FUZZ_CHECK(readCount("(" + line + ")") == count, shown(line) + " in parentheses");
  if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
    const std::optional<int64_t> negated = readCount("-" + line);
    FUZZ_CHECK(
        negated && static_cast<uint64_t>(*negated) == uint64_t{0} - static_cast<uint64_t>(*count),
        shown(line) + " with a minus sign");
  }
}

// --- The Content-Length value, read the plain way ----------------------------

bool isHeadSpaceByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b == 0x20 || (b >= 0x09 && b <= 0x0D) || b == 0xA0;
}

// The unsigned number at `at`, or nothing; a decimal one with a fraction or an
// exponent after it is none.
std::optional<Numeral> unsignedAt(std::string_view s, size_t at) {
  for (auto [marker, base] : {std::pair{'x', 16}, {'X', 16}, {'o', 8}, {'O', 8}}) {
    if (s.substr(at, 2) == std::string{'0', marker} && at + 2 < s.size() &&
        digitOf(static_cast<unsigned char>(s[at + 2]), base) >= 0) {
      Numeral n{0, at + 2};
      for (int d;
           n.end < s.size() && (d = digitOf(static_cast<unsigned char>(s[n.end]), base)) >= 0;
           ++n.end) {
        n.value = n.value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
      }
      return n;
    }
  }
  Numeral n{0, at};
  for (; n.end < s.size() && s[n.end] >= '0' && s[n.end] <= '9'; ++n.end) {
    n.value = n.value * 10 + static_cast<uint64_t>(s[n.end] - '0');
  }
  if (n.end == at) return std::nullopt;
  const auto digitAt = [&](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
  size_t after = n.end;
  if (after < s.size() && s[after] == '.' && digitAt(after + 1)) return std::nullopt;
  if (after < s.size() && (s[after] == 'e' || s[after] == 'E')) {
    ++after;
    if (after < s.size() && (s[after] == '+' || s[after] == '-')) ++after;
    if (digitAt(after)) return std::nullopt;
  }
  return n;
}

// An integer at `at`, itself or in parentheses; sets `at` past it.
std::optional<int64_t> integerAt(std::string_view s, size_t& at, int depth) {
  while (at < s.size() && isHeadSpaceByte(s[at])) ++at;
  if (at < s.size() && s[at] == '(') {
    if (depth > 100000) return std::nullopt;  // deeper than any input here
    ++at;
    const std::optional<int64_t> inner = integerAt(s, at, depth + 1);
    if (!inner) return std::nullopt;
    while (at < s.size() && isHeadSpaceByte(s[at])) ++at;
    if (at >= s.size() || s[at] != ')') return std::nullopt;
    ++at;
    return inner;
  }
  bool minus = false;
  if (at < s.size() && s[at] == '-') {
    minus = true;
    ++at;
    while (at < s.size() && isHeadSpaceByte(s[at])) ++at;
  }
  const std::optional<Numeral> n = unsignedAt(s, at);
  if (!n) return std::nullopt;
  at = n->end;
  return static_cast<int64_t>(minus ? uint64_t{0} - n->value : n->value);
}

void checkContentLength(std::string_view value) {
  const std::optional<int64_t> length = readContentLength(value);
  size_t at = 0;
  // Deep nesting is checked without recursion in the reader; the plain reading
  // recurses, so it is spared inputs that would exhaust the fuzzer's stack.
  if (value.size() <= 4096) {
    const std::optional<int64_t> plain = integerAt(value, at, 0);
    FUZZ_CHECK(length == plain,
               shown(value) + ": " + describe(length) + ", plainly " + describe(plain));
  }
  if (!length) return;
  const std::string v(value);
  FUZZ_CHECK(readContentLength(" \t\xA0" + v) == length, shown(value) + " after white space");
  FUZZ_CHECK(readContentLength(v + " ;x") == length, shown(value) + " before other text");
  FUZZ_CHECK(readContentLength("( " + v + " )") == length ||
                 readContentLength("( " + v + " )") == std::nullopt,
             shown(value) + " in parentheses");
}

}  // namespace
}  // namespace sorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  sorvane::fuzz::checkCount(bytes);
  sorvane::fuzz::checkContentLength(bytes);
  return 0;
}
