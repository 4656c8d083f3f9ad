/*
 * Parses a whole line as one integer in a single pass from left to right, giving up at the first
 * character that does not fit. readCount() handles space, parentheses and sign, and lends its
 * Cursor to readNumeral() for the digits, so the cursor's position is all they share. Peeking
 * leaves that position alone.
 */
#include "listfile/count_line.h"

#include "text/digits.h"
#include "text/utf8.h"

namespace sorvane {

namespace {

bool isCountSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

// A cursor over the code points of a UTF-8 line.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  // Gives 0 past the end, as a NUL in the line does too; atEnd() tells the two apart.
  char32_t peek(size_t ahead = 0) const {
    size_t pos = pos_;
    char32_t c = 0;
    for (size_t i = 0; i <= ahead; ++i) {
      if (pos >= text_.size()) return 0;
      c = nextCodePoint(text_, pos);
    }
    return c;
  }
  void skip() { nextCodePoint(text_, pos_); }
  bool accept(char32_t c) {
    if (atEnd() || peek() != c) return false;
    skip();
    return true;
  }
  void skipSpace() {
    while (!atEnd() && isCountSpace(peek())) skip();
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Reads one numeral; the value is exact modulo 2^64 since unsigned arithmetic wraps.
std::optional<uint64_t> readNumeral(Cursor& in) {
  int base = 10;
  if (in.peek() == '0') {
    const char32_t marker = in.peek(1);
    const int markerBase = (marker == 'x' || marker == 'X')   ? 16
                           : (marker == 'o' || marker == 'O') ? 8
                                                              : 0;
    // The prefix counts only when a digit of its base follows: "0x1F" is 31, while "0o9" is read
    // as a decimal 0 whose leftover "o9" then makes readCount() fail.
    if (markerBase != 0 && digitValue(in.peek(2), markerBase) >= 0) {
      base = markerBase;
      in.skip();
      in.skip();
    }
  }
  if (in.atEnd() || digitValue(in.peek(), base) < 0) return std::nullopt;
  uint64_t value = 0;
  while (!in.atEnd()) {
    const int digit = digitValue(in.peek(), base);
    if (digit < 0) break;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    in.skip();
  }
  return value;
}

}  // namespace

std::optional<int64_t> readCount(std::string_view line) {
  Cursor in(line);
  in.skipSpace();
  size_t open = 0;
  while (in.accept('(')) {
    ++open;
    in.skipSpace();
  }
  bool negative = false;
  if (in.peek() == '-' && !in.atEnd()) {
    const char32_t after = in.peek(1);
    // "-5" and "- 5" pass; "-(5)", "--5" and a lone "-" do not. Parentheses go around the sign, as
    // in "(-5)".
    if (!(after >= '0' && after <= '9') && !isCountSpace(after)) return std::nullopt;
    in.skip();
    negative = true;
    in.skipSpace();
  }
  const std::optional<uint64_t> magnitude = readNumeral(in);
  if (!magnitude) return std::nullopt;
  for (; open > 0; --open) {
    in.skipSpace();
    if (!in.accept(')')) return std::nullopt;
  }
  in.skipSpace();
  if (!in.atEnd()) return std::nullopt;
  // Negating in unsigned arithmetic is defined for any magnitude: 2^63 stays 2^63 and becomes
  // INT64_MIN in the cast. Without a sign, 2^64 - 1 becomes -1.
  const uint64_t value = negative ? uint64_t{0} - *magnitude : *magnitude;
  return static_cast<int64_t>(value);
}

}  // namespace sorvane
