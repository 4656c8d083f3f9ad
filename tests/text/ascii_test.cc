#include "text/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvane {
namespace {

// Only the 26 letters fold: the bytes 0x20 away from a letter's neighbours, and
// the Latin-1 letters above 0x7F, stay apart.
TEST(EqualsIgnoringCase, FoldsTheAsciiLettersAlone) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  const Case cases[] = {
      {"Content-Length", "content-length", true},
      {"CHUNKED", "chunked", true},
      {"unc", "UNC", true},
      {"", "", true},
      {"chunked", "chunke", false},
      {"chunked ", "chunked", false},
      {"@", "`", false},
      {"[", "{", false},
      {"^", "~", false},
      {"\xC0", "\xE0", false},
      {"\xC9t\xC9", "\xE9t\xE9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal) << c.a << " " << c.b;
}

TEST(AsciiCase, OtherBytesAreThemselves) {
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter) continue;
    EXPECT_EQ(asciiLower(c), c) << i;
    EXPECT_EQ(asciiUpper(c), c) << i;
  }
  EXPECT_EQ(asciiLower('A'), 'a');
  EXPECT_EQ(asciiLower('Z'), 'z');
  EXPECT_EQ(asciiUpper('a'), 'A');
  EXPECT_EQ(asciiUpper('z'), 'Z');
}

}  // namespace
}  // namespace sorvane
