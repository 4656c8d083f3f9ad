#include "http/content_length.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvane {
namespace {

TEST(ContentLength, Accepts) {
  struct Case {
    std::string value;
    int64_t length;
  };
  const Case cases[] = {
      {"0", 0},
      {"5", 5},
      {"007", 7},
      {"12 13", 12},
      {"12abc", 12},
      {"5.", 5},
      {"5.x", 5},
      {"1e", 1},
      {"1e+", 1},
      {"1.e5", 1},
      {"0x10", 16},
      {"0X1f", 31},
      {"0x1e3", 0x1e3},
      {"0x1.5", 1},
      {"0o17", 15},
      {"0O7", 7},
      {"0o8", 0},
      {"0x", 0},
      {"0xg", 0},
      {"0b1", 0},
      {"(7)", 7},
      {"((7))", 7},
      {" ( ( 7 ) ) ", 7},
      {"(7) tail", 7},
      {"(7)(8)", 7},
      {"-3", -3},
      {"(-3)", -3},
      {"- 3", -3},
      {" -0x10", -16},
      {"\t\v\f\r\n 9", 9},
      {"\xA0"
       "9",
       9},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", INT64_MIN},
      {"18446744073709551615", -1},
      {"18446744073709551616", 0},
      {"-9223372036854775808", INT64_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readContentLength(c.value), std::optional<int64_t>(c.length))
        << "\"" << c.value << "\"";
  }
}

TEST(ContentLength, Refuses) {
  const std::string cases[] = {
      "",     " ",    "abc",   "+5", "\"5\"", "5.0",   "0.5", "1e3",  "1E3",
      "1e+3", "1e-3", "2.5e1", "(7", "((7)",  "(7 8)", "()",  "-",    "- -5",
      "-(5)", "--5",  "x10",   ".5", "(+5)",  "( )",   "0e1", "00.1",
  };
  for (const std::string& value : cases) {
    EXPECT_FALSE(readContentLength(value).has_value()) << "\"" << value << "\"";
  }
}

TEST(ContentLength, DeepParenthesesCostNoStack) {
  const size_t depth = 1'000'000;
  const std::string value = std::string(depth, '(') + "42" + std::string(depth, ')');
  EXPECT_EQ(readContentLength(value), 42);
  EXPECT_FALSE(readContentLength(value.substr(0, value.size() - 1)).has_value());
}

}  // namespace
}  // namespace sorvane
