#include "text/quoted.h"

#include <gtest/gtest.h>

#include "text/utf8.h"

namespace sorvane {
namespace {

std::string cp(char32_t c) {
  std::string s;
  appendUtf8(s, c);
  return s;
}

TEST(Quoted, Table) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain text ~", R"("plain text ~")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"HELLO\r\n", R"("HELLO\r\n")"},
      {"\a\b\t\n\v\f\r", R"("\a\b\t\n\v\f\r")"},
      {std::string("\0\x01\x06", 3), R"("\NUL\SOH\ACK")"},
      {"\x0F\x10\x1B\x1F", R"("\SI\DLE\ESC\US")"},
      {"\x0EH", R"("\SO\&H")"},
      {"\x0E"
       "A",
       R"("\SOA")"},
      {"\x0E", R"("\SO")"},
      {"\x7F", R"("\DEL")"},
      {cp(0xE9) + "1", R"("\233\&1")"},
      {cp(0xE9) + "x", R"("\233x")"},
      {cp(0xE9), R"("\233")"},
      {cp(0x1F600) + cp(0x3000), R"("\128512\12288")"},
      {"\x01"
       "2",
       R"("\SOH2")"},
  };
  for (const Case& c : cases) EXPECT_EQ(quotedForm(c.in), c.out) << c.out;
}

TEST(Utf8, RoundTripsEveryPlane) {
  for (char32_t c : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xDC80u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    const std::string s = cp(c);
    size_t pos = 0;
    EXPECT_EQ(nextCodePoint(s, pos), c);
    EXPECT_EQ(pos, s.size());
  }
}

}  // namespace
}  // namespace sorvane
