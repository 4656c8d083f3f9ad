/*
 * Checks encodeText against fixed bytes and against the decoding side. Table rows pass through
 * textOf, which builds the program's text with its escapes, then through encodeText, and the bytes
 * are compared as hex. The later tests take their expectation from the built-in tables or from a
 * Decoder, so both directions have to agree. A character the code page lacks is expected to vanish
 * without a substitute, while an escaped byte comes out raw unless the caller asks for escapes to
 * be left out.
 */
#include "codepage/encoder.h"

#include <gtest/gtest.h>

#include "codepage/decoder.h"
#include "codepage/single_byte_tables.h"
#include "conversion_cases.h"

namespace sorvane {
namespace {

// The length comes from the literal itself, so bytes after an embedded zero are kept:
// "A\0\xAC\x20"_b has four bytes, while a std::string made from the bare pointer would end after
// the A.
std::string operator""_b(const char* s, size_t n) { return std::string(s, n); }

using testing::EncodeCase;
using testing::textOf;

// U+DC80 + b is an escaped byte b. Where the conversions of the platforms
// differ, the rows are in encoder_posix_test.cc and encoder_win32_test.cc.
const EncodeCase kCases[] = {
    {"utf8", 65001, U"a\u00E9\u20AC\U0001F600", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
    {"utf8 escape", 65001, U"x\xDCFFy\xDC80", "x\xFFy\x80"},
    {"utf8 lone surrogates left out", 65001,
     U"a\xD800\xDC7F"
     "b",
     "ab"},
    {"utf8 empty", 65001, U"", ""},
    {"utf16le", 1200, U"A\u20AC", "A\0\xAC\x20"_b},
    {"utf16le pair", 1200, U"\U0001F600", "\x3D\xD8\x00\xDE"_b},
    {"utf16le escape is one raw byte", 1200, U"A\xDC81", "A\0\x81"_b},
    {"utf16le lone surrogate left out", 1200,
     U"\xDBFF"
     U"A",
     "A\0"_b},
    {"utf16be", 1201, U"A\u20AC", "\0A\x20\xAC"_b},
    {"utf16be pair", 1201, U"\U0010FFFF", "\xDB\xFF\xDF\xFF"},
    {"utf32le", 12000, U"A\U0001F600", "A\0\0\0\x00\xF6\x01\x00"_b},
    {"utf32be", 12001, U"A\xDCFE", "\0\0\0A\xFE"_b},
    {"1252", 1252, U"A\u20AC\u00E9\u0178", "A\x80\xE9\x9F"},
    {"1252 unrepresentable left out", 1252, U"a\u0100b\u4E00c", "abc"},
    {"1252 escape of an undefined byte", 1252, U"\xDC81\xDC8D", "\x81\x8D"},
    {"437", 437, U"\u00E9\u2591\u20AC", "\x82\xB0"},
    {"37 ebcdic", 37, U"A a0\n", "\xC1\x40\x81\xF0\x25"},
    {"875 several bytes for one character: the lowest", 875, U"\x1A", "\x3F"},
    {"1251 cyrillic, latin left out", 1251, U"\u0410\u00E9\u044F", "\xC0\xFF"},
    {"932 shift-jis", 932, U"a\u3042\uFF71", "a\x82\xA0\xB1"},
    {"932 unrepresentable left out", 932, U"\u00E9x", "x"},
    {"932 escape", 932, U"\u3042\xDC82", "\x82\xA0\x82"},
    {"932 lone surrogate left out", 932,
     U"a\xD800"
     U"b",
     "ab"},
    {"932 beyond the basic plane left out", 932, U"a\U0001F600b", "ab"},
    {"20127 ascii", 20127, U"a\u00E9b", "ab"},
    {"28591 latin-1", 28591, U"\u00E9\u20AC\xDCA4", "\xE9\xA4"},
    {"28591 no similar character in the place of one it lacks", 28591, U"\u0100\u2018x", "x"},
    {"20866 koi8-r", 20866, U"\u0430\u00E9", "\xC1"},
    {"unknown code page as utf8", 12345, U"\u00E9\xDCFF", "\xC3\xA9\xFF"},
    {"code page 0 as utf8", 0, U"\u20AC", "\xE2\x82\xAC"},
};

TEST(EncodeText, EncodesTableCases) { testing::expectEncoded(kCases); }

// Where words arrive as UTF-16, U+DC80..U+DCFF are lone surrogates: left out in
// every family of code pages, like the other surrogates.
TEST(EncodeText, EscapesLeftOutAreLoneSurrogates) {
  const EncodeCase cases[] = {
      {"utf8", 65001, U"x\xDCFFy\xDC80", "xy"},
      {"utf16le", 1200, U"A\xDC81", "A\0"_b},
      {"utf32be", 12001,
       U"\xDC81"
       U"B",
       "\0\0\0B"_b},
      {"1252", 1252,
       U"\xDC81"
       U"a\xDC8D",
       "a"},
      {"932", 932, U"\u3042\xDC82", "\x82\xA0"},
  };
  // expectEncoded calls encodeText without a third argument, so its comparison is repeated here
  // with kLeaveOut. The first row then gives "xy", where the same text in kCases gives x FF y 80.
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(testing::hex(encodeText(c.codePage, textOf(c.text), EscapedBytes::kLeaveOut)),
              testing::hex(c.bytes))
        << c.name;
  }
}

// The result is compared by character and not by byte, because a table may hold one character at
// several bytes. In 875 U+001A encodes to 3F, whichever of its bytes b has reached.
TEST(EncodeText, EveryCharacterOfEveryTableEncodesToAByteThatDecodesToIt) {
  for (const SingleByteTable& t : singleByteTables()) {
    for (int b = 0; b < 256; ++b) {
      const char32_t c = t.chars[b];
      if (c == kUndefinedByte) continue;
      const std::string bytes = encodeText(t.codePage, textOf(std::u32string(1, c)));
      EXPECT_EQ(bytes.size(), 1u) << t.codePage << " byte " << b;
      // The failure is already recorded. Going on with an empty result would look up entry 0 of
      // the table and report a second, misleading mismatch.
      if (bytes.size() != 1) continue;
      EXPECT_EQ(t.chars[static_cast<unsigned char>(bytes[0])], c) << t.codePage << " byte " << b;
    }
  }
}

TEST(EncodeText, UnicodeCodePagesRoundTripThroughTheirDecoders) {
  // U+FEFF stands in the middle, where it has to survive as a character. The last two code points
  // lie beyond U+FFFF, so they need surrogate pairs in UTF-16 and four bytes each in UTF-8.
  const std::u32string text = U"a\u00E9\u20AC\uFEFF\U0001F600\U0010FFFF";
  for (uint32_t codePage : {65001u, 1200u, 1201u, 12000u, 12001u}) {
    const std::string bytes = encodeText(codePage, textOf(text));
    std::u32string back;
    // One call has to take everything: the end is signalled, and the limit of 100 is far above the
    // six code points.
    const DecodeResult r = makeDecoder(codePage)->decode(bytes, true, 100, back);
    EXPECT_EQ(back, text) << codePage;
    EXPECT_EQ(r.consumed, bytes.size()) << codePage;
  }
}

TEST(EncodeText, AsciiStaysAsciiInSystemCodePages) {
  // No shift or reset bytes are added around text the code page holds as is.
  for (uint32_t codePage : {932u, 936u, 949u, 950u, 51932u, 54936u, 28592u}) {
    EXPECT_EQ(encodeText(codePage, "plain text 123"), "plain text 123") << codePage;
  }
}

}  // namespace
}  // namespace sorvane
