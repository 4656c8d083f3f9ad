/*
 * Pins down which lines readCount takes as a count and which it refuses with an empty optional.
 * One table pairs accepted lines with their exact values, the other holds lines that must give
 * nothing. Values wrap modulo 2^64 into int64_t, so a number that is too long is accepted and not
 * an error.
 */
#include "listfile/count_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace sorvane {
namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(ReadCount, AcceptedForms) {
  struct Case {
    std::string line;
    int64_t value;
  };
  // Adding 2^64 to -(2^63 + 1) gives 2^63 - 1, which is kMax; sixteen F digits are 2^64 - 1, which
  // becomes -1.
  const Case cases[] = {
      {"2", 2},
      {" 2 ", 2},
      {"\t2\t", 2},
      {"(2)", 2},
      {"( (2) )", 2},
      {"((( 2 )))", 2},
      {"0x2", 2},
      {"0X02", 2},
      {"0xfF", 255},
      {"0o2", 2},
      {"0O17", 15},
      {"010", 10},  // a leading zero is no octal prefix
      {"000", 0},
      {"0", 0},
      {"-2", -2},
      {"- 2", -2},
      {"-\t 2", -2},
      {"(-2)", -2},
      {"( - 2 )", -2},
      {"-0x10", -16},
      {"-0", 0},
      {"2\v", 2},
      {"2\f", 2},
      {"2\xC2\xA0", 2},  // no-break space
      {"\xE2\x80\x80"
       "2\xE3\x80\x80",
       2},  // U+2000 and U+3000
      {"\xE1\x9A\x80"
       "2\xE2\x80\x8A",
       2},  // U+1680 and U+200A
      {"(\xE2\x80\xAF"
       "2\xE2\x81\x9F)",
       2},  // U+202F and U+205F
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMin},  // 2^63 wraps to the most negative count
      {"18446744073709551616", 0},    // 2^64
      {"18446744073709551617", 1},    // 2^64 + 1
      {"-9223372036854775808", kMin},
      {"-9223372036854775809", kMax},  // -(2^63 + 1)
      {"0xFFFFFFFFFFFFFFFF", -1},
      {"0x10000000000000002", 2},
      {"340282366920938463463374607431768211457", 1},  // 2^128 + 1
      {"0o1777777777777777777777", -1},
  };
  for (const Case& c : cases) {
    // The expected value is wrapped in an optional so that a refused line is reported as unequal;
    // dereferencing an empty result would be undefined.
    EXPECT_EQ(readCount(c.line), std::optional<int64_t>(c.value)) << "\"" << c.line << "\"";
  }
}

TEST(ReadCount, RefusedForms) {
  // A minus sign may stand inside parentheses but not in front of them: (-2) is read and -(2) is
  // refused. After the digits only white space and matching closing parentheses may follow.
  const std::string cases[] = {
      "",
      " ",
      "+2",
      "2.0",
      "2e0",
      "1_000",
      "0b10",
      "-(2)",
      "2)",
      "(2",
      "((2)",
      "(2))",
      "two",
      "--2",
      "-",
      "- ",
      "-x",
      "()",
      "0x",
      "0xg",
      "0o8",
      "0o",
      "00x1",
      "0x1g",
      "2 3",
      "2a",
      "\xEF\xBB\xBF"
      "2",              // U+FEFF is no white space
      "2\xC2\x85",      // nor is U+0085
      "2\xE2\x80\xA8",  // nor U+2028
      "\xEF\xBC\x92",   // a full-width digit is no digit
      "2 -",
      "(2)(2)",
  };
  for (const std::string& line : cases) {
    EXPECT_FALSE(readCount(line).has_value()) << "\"" << line << "\"";
  }
}

}  // namespace
}  // namespace sorvane
