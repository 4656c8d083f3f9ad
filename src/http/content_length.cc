#include "http/content_length.h"

#include "http/head_text.h"
#include "text/digits.h"

namespace sorvane {

namespace {

int baseOfMarker(char marker) {
  if (marker == 'x' || marker == 'X') return 16;
  if (marker == 'o' || marker == 'O') return 8;
  return 0;
}

void skipSpace(std::string_view text, size_t& pos) {
  while (pos < text.size() && isHeadSpace(text[pos])) ++pos;
}

// Digits of `base` from `pos`; false when there is none. Wraps like the
// 64-bit integer that holds the result.
bool readDigits(std::string_view text, size_t& pos, int base, uint64_t& value) {
  const size_t start = pos;
  value = 0;
  for (int d;
       pos < text.size() && (d = digitValue(static_cast<unsigned char>(text[pos]), base)) >= 0;
       ++pos) {
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  return pos > start;
}

bool isDecimalAt(std::string_view text, size_t pos) {
  return pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
}

// A "." and a digit, or "e"/"E" with an optional sign and a digit: the decimal
// number at hand is a fractional one, which no integer is read from.
bool fractionFollows(std::string_view text, size_t pos) {
  if (pos < text.size() && text[pos] == '.') return isDecimalAt(text, pos + 1);
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    return isDecimalAt(text, pos);
  }
  return false;
}

bool readUnsigned(std::string_view text, size_t& pos, uint64_t& value) {
  if (text.substr(pos, 1) == "0" && pos + 2 <= text.size()) {
    const char marker = text[pos + 1];
    const int base = baseOfMarker(marker);
    size_t after = pos + 2;
    if (base != 0 && readDigits(text, after, base, value)) {
      pos = after;
      return true;
    }
  }
  if (!readDigits(text, pos, 10, value)) return false;
  return !fractionFollows(text, pos);
}

}  // namespace

std::optional<int64_t> readContentLength(std::string_view value) {
  size_t pos = 0;
  // Counted instead of recursed into, so that a hostile depth costs no stack.
  size_t open = 0;
  for (skipSpace(value, pos); pos < value.size() && value[pos] == '('; skipSpace(value, pos)) {
    ++pos;
    ++open;
  }
  bool negative = false;
  if (pos < value.size() && value[pos] == '-') {
    negative = true;
    ++pos;
    skipSpace(value, pos);
  }
  uint64_t magnitude = 0;
  if (!readUnsigned(value, pos, magnitude)) return std::nullopt;
  for (; open > 0; --open) {
    skipSpace(value, pos);
    if (pos >= value.size() || value[pos] != ')') return std::nullopt;
    ++pos;
  }
  const uint64_t bits = negative ? 0 - magnitude : magnitude;
  return static_cast<int64_t>(bits);
}

}  // namespace sorvane
