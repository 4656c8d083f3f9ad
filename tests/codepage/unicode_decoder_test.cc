#include <gtest/gtest.h>

#include "codepage/decoder.h"
#include "decode_driver.h"

namespace sorvane {
namespace {

using testing::Decoded;
using testing::decodeInBlocks;
using testing::decodeWhole;

constexpr size_t kNone = static_cast<size_t>(-1);

struct Case {
  const char* name;
  uint32_t codePage;
  std::string bytes;
  std::u32string text;  // delivered before any undecodable byte
  size_t undecodableAt = kNone;

  Decoded expected() const {
    Decoded d;
    d.text = text;
    if (undecodableAt != kNone) d.undecodableAt = undecodableAt;
    return d;
  }
};

std::string operator""_b(const char* s, size_t n) { return std::string(s, n); }

const Case kCases[] = {
    // UTF-8
    {"utf8 ascii", 65001, "abc", U"abc"},
    {"utf8 nul", 65001, "a\0b"_b, std::u32string(U"a\0b", 3)},
    {"utf8 two bytes", 65001, "\xC3\xA9", U"\u00E9"},
    {"utf8 lowest two bytes", 65001, "\xC2\x80", U"\u0080"},
    {"utf8 three bytes", 65001, "\xE2\x82\xAC", U"\u20AC"},
    {"utf8 lowest three bytes", 65001, "\xE0\xA0\x80", U"\u0800"},
    {"utf8 last before surrogates", 65001, "\xED\x9F\xBF", U"\uD7FF"},
    {"utf8 first after surrogates", 65001, "\xEE\x80\x80", U"\uE000"},
    {"utf8 four bytes", 65001, "\xF0\x9F\x98\x80", U"\U0001F600"},
    {"utf8 lowest four bytes", 65001, "\xF0\x90\x80\x80", U"\U00010000"},
    {"utf8 highest", 65001, "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    {"utf8 byte-order mark kept", 65001, "\xEF\xBB\xBFx", U"\uFEFFx"},
    {"utf8 mixed across the ascii fast path", 65001,
     "0123456789abcdefghij\xC3\xA9"
     "0123456789abcdefghij",
     U"0123456789abcdefghij\u00E9"
     "0123456789abcdefghij"},
    {"utf8 overlong two bytes C0", 65001, "a\xC0\xAF", U"a", 1},
    {"utf8 overlong two bytes C1", 65001, "\xC1\xBF", U"", 0},
    {"utf8 overlong three bytes", 65001, "\xE0\x80\xAF", U"", 0},
    {"utf8 overlong three bytes high", 65001, "\xE0\x9F\xBF", U"", 0},
    {"utf8 overlong four bytes", 65001, "\xF0\x8F\xBF\xBF", U"", 0},
    {"utf8 encoded high surrogate", 65001, "x\xED\xA0\x80", U"x", 1},
    {"utf8 encoded low surrogate", 65001, "\xED\xBF\xBF", U"", 0},
    {"utf8 above U+10FFFF", 65001, "\xF4\x90\x80\x80", U"", 0},
    {"utf8 lead F5", 65001, "\xF5\x80\x80\x80", U"", 0},
    {"utf8 lead F8", 65001, "\xF8\x88\x80\x80\x80", U"", 0},
    {"utf8 byte FE", 65001, "ab\xFE", U"ab", 2},
    {"utf8 byte FF", 65001, "\xFF", U"", 0},
    {"utf8 stray continuation", 65001,
     "a\x80"
     "b",
     U"a", 1},
    {"utf8 continuation after a full sequence", 65001, "\xC3\xA9\xA9", U"\u00E9", 2},
    {"utf8 lead without continuation", 65001,
     "\xC3"
     "A",
     U"", 0},
    {"utf8 three-byte lead cut by ascii", 65001,
     "\xE2\x82"
     "A",
     U"", 0},
    {"utf8 invalid after nine ascii bytes", 65001, "123456789\x80", U"123456789", 9},
    {"utf8 truncated at the end", 65001, "ab\xE2\x82", U"ab", 2},
    {"utf8 lone four-byte lead at the end", 65001, "\xF0", U"", 0},
    {"utf8 truncated four bytes at the end", 65001, "z\xF0\x9F\x98", U"z", 1},
    // UTF-16
    {"utf16le ascii", 1200, "A\0b\0"_b, U"Ab"},
    {"utf16le byte-order mark kept", 1200,
     "\xFF\xFE"
     "A\0"_b,
     U"\uFEFFA"},
    {"utf16le U+FFFF", 1200, "\xFF\xFF", U"\uFFFF"},
    {"utf16le pair", 1200, "\x3D\xD8\x00\xDE"_b, U"\U0001F600"},
    {"utf16le lone low surrogate", 1200, "A\0\x00\xDC"_b, U"A", 2},
    {"utf16le high then no low", 1200,
     "\x3D\xD8"
     "A\0"_b,
     U"", 0},
    {"utf16le high then high", 1200, "\x3D\xD8\x3D\xD8\x00\xDE"_b, U"", 0},
    {"utf16le high surrogate at the end", 1200, "A\0\x3D\xD8"_b, U"A", 2},
    {"utf16le odd byte at the end", 1200, "A\0B"_b, U"A", 2},
    {"utf16be ascii", 1201, "\0A\0b"_b, U"Ab"},
    {"utf16be byte-order mark kept", 1201, "\xFE\xFF\0A"_b, U"\uFEFFA"},
    {"utf16be pair", 1201, "\xDB\xFF\xDF\xFF", U"\U0010FFFF"},
    {"utf16be lone low surrogate", 1201, "\xDC\x00"_b, U"", 0},
    {"utf16be high then no low", 1201, "\0A\xD8\x3D\0A"_b, U"A", 2},
    {"utf16be odd byte at the end", 1201, "\0"_b, U"", 0},
    // UTF-32
    {"utf32le ascii", 12000, "A\0\0\0b\0\0\0"_b, U"Ab"},
    {"utf32le byte-order mark kept", 12000, "\xFF\xFE\0\0"_b, U"\uFEFF"},
    {"utf32le astral", 12000, "\x00\xF6\x01\x00"_b, U"\U0001F600"},
    {"utf32le highest", 12000, "\xFF\xFF\x10\x00"_b, U"\U0010FFFF"},
    {"utf32le surrogate", 12000, "A\0\0\0\x00\xD8\x00\x00"_b, U"A", 4},
    {"utf32le above U+10FFFF", 12000, "\x00\x00\x11\x00"_b, U"", 0},
    {"utf32le all bits", 12000, "\xFF\xFF\xFF\xFF", U"", 0},
    {"utf32le three bytes at the end", 12000, "A\0\0\0B\0\0"_b, U"A", 4},
    {"utf32be ascii", 12001, "\0\0\0A"_b, U"A"},
    {"utf32be byte-order mark kept", 12001, "\0\0\xFE\xFF"_b, U"\uFEFF"},
    {"utf32be surrogate", 12001, "\0\0\xDF\xFF"_b, U"", 0},
    {"utf32be above U+10FFFF", 12001, "\0\x11\0\0"_b, U"", 0},
    {"utf32be one byte at the end", 12001, "\0\0\0A\0"_b, U"A", 4},
};

TEST(UnicodeDecoder, DecodesEachCaseAsOneBlock) {
  for (const Case& c : kCases) {
    const auto decoder = makeDecoder(c.codePage);
    EXPECT_NE(decoder, nullptr) << c.name;
    if (!decoder) continue;
    EXPECT_EQ(decodeWhole(*decoder, c.bytes), c.expected()) << c.name;
  }
}

TEST(UnicodeDecoder, BlockEdgeAnywhereGivesTheSameResult) {
  for (const Case& c : kCases) {
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      const auto decoder = makeDecoder(c.codePage);
      EXPECT_EQ(decodeInBlocks(*decoder, c.bytes, {cut}), c.expected())
          << c.name << ", block edge after byte " << cut;
    }
    std::vector<size_t> everyByte;
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) everyByte.push_back(cut);
    const auto decoder = makeDecoder(c.codePage);
    EXPECT_EQ(decodeInBlocks(*decoder, c.bytes, everyByte), c.expected())
        << c.name << ", one byte per block";
  }
}

TEST(UnicodeDecoder, PiecesOfOneCharacterGiveTheSameResult) {
  for (const Case& c : kCases) {
    const auto decoder = makeDecoder(c.codePage);
    EXPECT_EQ(decodeInBlocks(*decoder, c.bytes, {}, 1), c.expected()) << c.name;
  }
}

struct Waiting {
  const char* name;
  uint32_t codePage;
  std::string bytes;
  size_t consumed;  // before the incomplete tail
};

const Waiting kWaiting[] = {
    {"utf8 two-byte lead", 65001, "ab\xC3", 2},
    {"utf8 three-byte lead and one", 65001, "\xE2\x82", 0},
    {"utf8 four-byte lead and two", 65001, "a\xF0\x9F\x98", 1},
    {"utf16le odd byte", 1200, "A\0B"_b, 2},
    {"utf16le high surrogate", 1200, "\x3D\xD8"_b, 0},
    {"utf16le high surrogate and one byte", 1200, "\x3D\xD8\x00"_b, 0},
    {"utf16be high surrogate", 1201, "\0A\xD8\x3D"_b, 2},
    {"utf32le three bytes", 12000, "A\0\0"_b, 0},
    {"utf32be five bytes", 12001, "\0\0\0A\0"_b, 4},
};

TEST(UnicodeDecoder, IncompleteTailWaitsUnlessAtEnd) {
  for (const Waiting& w : kWaiting) {
    const auto decoder = makeDecoder(w.codePage);
    std::u32string out;
    DecodeResult r = decoder->decode(w.bytes, false, 2048, out);
    EXPECT_EQ(r.consumed, w.consumed) << w.name;
    EXPECT_FALSE(r.undecodable) << w.name;
    std::u32string rest;
    r = decoder->decode(std::string_view(w.bytes).substr(r.consumed), true, 2048, rest);
    EXPECT_EQ(r.consumed, 0u) << w.name;
    EXPECT_TRUE(r.undecodable) << w.name << " at the end";
    EXPECT_TRUE(rest.empty()) << w.name;
  }
}

struct Limit {
  const char* name;
  uint32_t codePage;
  std::string bytes;
  size_t maxChars;
  std::u32string text;
  size_t consumed;
};

const Limit kLimits[] = {
    {"utf8 ascii", 65001, "abcdefghijklmnopqrstuvwxyz", 10, U"abcdefghij", 10},
    {"utf8 multi-byte", 65001, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 2, U"\u00E9\u20AC", 5},
    {"utf8 limit before an invalid byte", 65001, "ab\xFF", 2, U"ab", 2},
    {"utf16le", 1200,
     "A\0\x3D\xD8\x00\xDE"
     "B\0"_b,
     2, U"A\U0001F600", 6},
    {"utf16be", 1201, "\0A\0B\0C"_b, 1, U"A", 2},
    {"utf32le", 12000, "A\0\0\0B\0\0\0"_b, 1, U"A", 4},
    {"utf32be", 12001, "\0\0\0A\0\0\0B"_b, 1, U"A", 4},
};

TEST(UnicodeDecoder, NeverMoreThanMaxChars) {
  for (const Limit& l : kLimits) {
    const auto decoder = makeDecoder(l.codePage);
    std::u32string out;
    const DecodeResult r = decoder->decode(l.bytes, true, l.maxChars, out);
    EXPECT_EQ(out, l.text) << l.name;
    EXPECT_EQ(r.consumed, l.consumed) << l.name;
    EXPECT_FALSE(r.undecodable) << l.name;
  }
}

TEST(UnicodeDecoder, AppendsToWhatTheCallerHolds) {
  const auto decoder = makeDecoder(65001);
  std::u32string out = U"held";
  const DecodeResult r = decoder->decode("\xC3\xA9!", true, 2, out);
  EXPECT_EQ(out, U"held\u00E9!");
  EXPECT_EQ(r.consumed, 3u);
}

TEST(UnicodeDecoder, LongAsciiRunKeepsEveryByte) {
  std::string bytes;
  std::u32string text;
  for (int i = 0; i < 5000; ++i) {
    const char c = static_cast<char>(' ' + i % 95);
    bytes += c;
    text += static_cast<char32_t>(c);
  }
  const auto decoder = makeDecoder(65001);
  EXPECT_EQ(decodeInBlocks(*decoder, bytes, {8096 / 3}).text, text);
}

}  // namespace
}  // namespace sorvane
