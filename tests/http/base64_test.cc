/*
 * Checks base64Encode() against fixed pairs of bytes and text, then by turning its output back
 * into bytes with decoded(), which calls nothing of the encoder. The round trip checks length and
 * padding separately, because decoded() stops at the first '=' and would not notice a wrong number
 * of them.
 */
#include "http/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace sorvane {
namespace {

TEST(Base64Encode, MatchesTheStandardVectors) {
  // Inputs with zero bytes need an explicit length, since a string built from a plain literal
  // stops at the first zero.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"user:pw", "dXNlcjpwdw=="},
      {std::string("\0\0\0", 3), "AAAA"},
      {"\xfb\xff", "+/8="},
      {std::string("\xff\xfe\x00", 3), "//4A"},
      {"\xfb\xef\xbe", "++++"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(base64Encode(bytes), text) << text;
}

// A decoder written the other way round, bit by bit, to check every byte value at
// every position within a group of three.
std::string decoded(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bits;
  for (char c : text) {
    if (c == '=') break;
    const size_t value = alphabet.find(c);
    EXPECT_NE(value, std::string::npos) << c;
    for (int bit = 5; bit >= 0; --bit) bits += (value >> bit & 1) ? '1' : '0';
  }
  std::string bytes;
  // Leftover bits are dropped: "Zg==" gives 12 bits, of which 8 make "f".
  for (size_t at = 0; at + 8 <= bits.size(); at += 8) {
    bytes += static_cast<char>(std::stoi(bits.substr(at, 8), nullptr, 2));
  }
  return bytes;
}

TEST(Base64Encode, RoundTripsEveryByteAtEveryOffset) {
  // The lead shifts each byte value to another position in its group of three.
  for (size_t lead = 0; lead < 3; ++lead) {
    std::string bytes(lead, 'x');
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    // Three successive lengths cover each remainder by 3: with no lead, 254, 255 and 256 bytes
    // need one, no and two '='.
    for (size_t length = bytes.size() - 2; length <= bytes.size(); ++length) {
      const std::string part = bytes.substr(0, length);
      const std::string text = base64Encode(part);
      EXPECT_EQ(text.size(), (length + 2) / 3 * 4) << lead << " " << length;
      EXPECT_EQ(text.size() - text.find_last_not_of('=') - 1, (3 - length % 3) % 3)
          << lead << " " << length;
      EXPECT_EQ(decoded(text), part) << lead << " " << length;
    }
  }
}

}  // namespace
}  // namespace sorvane
