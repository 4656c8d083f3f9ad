// Decoding through MultiByteToWideChar: the bytes that Windows accepts in its
// code pages, double-byte text across the list reader's blocks and pieces, and
// the search for the longest leading part that converts and fits.
//
// Left out: Wine 8 has no conversion for 54936 (GB18030), 51932 and the ISO-2022
// code pages (GetCPInfo fails for them), so their rows run only on POSIX, and no
// case here gets a character beyond U+FFFF from MultiByteToWideChar as a
// surrogate pair.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "conversion_cases.h"
#include "platform/system_conversion.h"

namespace sorvane {
namespace {

using testing::DecodeCase;
using testing::Decoded;
using testing::decodeInBlocks;

const DecodeCase kCases[] = {
    {"932 byte 80", 932, "a\x80", U"a\u0080", {}},
    {"932 bytes FD and FF", 932, "a\xFD\xFF", U"a", 1},
    {"932 lead with trail 7F", 932, "ab\x81\x7F", U"ab", 2},
    {"932 unassigned pair", 932, "\x82\xA0\x85\x40", U"\u3042", 2},
    {"932 user-defined area", 932, "\xF0\x40", U"\uE000", {}},
    {"936 byte 80 is the euro", 936, "\x80", U"\u20AC", {}},
    {"936 byte FF", 936, "\xC4\xE3\xFF", U"\u4F60", 2},
    {"936 lead with trail 7F", 936, "a\x81\x7F", U"a", 1},
    {"936 four-byte sequence of GB18030", 936, "a\x81\x30\x81\x30", U"a", 1},
    {"936 lead byte at the end", 936, "\xC4", U"", 0},
    {"949 byte 80", 949, "\x80", U"\u0080", {}},
    {"949 byte FF", 949, "a\xFF", U"a", 1},
    {"949 extended hangul", 949, "\x81\x41", U"\uAC02", {}},
    {"949 lead with a space", 949, "\xB0\xA1\xB0\x20", U"\uAC00", 2},
    {"949 lead byte at the end", 949, "a\xB0", U"a", 1},
    {"950 byte 80", 950, "\x80", U"\u0080", {}},
    {"950 byte FF", 950, "\xA4\x40\xFF", U"\u4E00", 2},
    {"950 lead with trail 7F", 950, "a\xA4\x7F", U"a", 1},
    {"950 euro", 950, "\xA3\xE1", U"\u20AC", {}},
    {"950 lead byte at the end", 950, "a\xA4", U"a", 1},
    {"20127 high bytes lose their top bit", 20127, "ok\x80\xE9", std::u32string(U"ok\0i", 4), {}},
};

TEST(SystemDecoderWin32, DecodesTableCases) { testing::expectDecodedWhole(kCases); }

TEST(SystemDecoderWin32, BlockEdgeAnywhereGivesTheSameResult) {
  testing::expectBlockEdgesChangeNothing(kCases);
}

constexpr size_t kBlock = 8096;  // the list reader's block
constexpr size_t kPiece = 2048;  // and its piece

struct DoubleByte {
  uint32_t codePage;
  const char* bytes;
  char32_t character;
};

const DoubleByte kDoubleBytes[] = {
    {932, "\x82\xA0", U'\u3042'},
    {936, "\xC4\xE3", U'\u4F60'},
    {949, "\xB0\xA1", U'\uAC00'},
    {950, "\xA4\x40", U'\u4E00'},
};

struct Sample {
  std::string bytes;
  Decoded decoded;
};

// "a" and then `count` double-byte characters, so that every lead byte is at an
// odd offset and every block edge at a multiple of kBlock falls inside a character.
Sample pairs(const DoubleByte& d, size_t count) {
  Sample s{"a", {U"a", {}, 0}};
  for (size_t i = 0; i < count; ++i) {
    s.bytes += d.bytes;
    s.decoded.text += d.character;
  }
  return s;
}

// The comparison of long results, without printing every code point.
void expectSame(const Decoded& got, const Decoded& want, const std::string& what) {
  const auto differ =
      std::mismatch(got.text.begin(), got.text.end(), want.text.begin(), want.text.end());
  EXPECT_TRUE(differ.first == got.text.end() && differ.second == want.text.end())
      << what << ": " << got.text.size() << " code points instead of " << want.text.size()
      << ", the first difference at " << (differ.first - got.text.begin());
  EXPECT_EQ(got.undecodableAt, want.undecodableAt) << what;
  EXPECT_EQ(got.error, want.error) << what;
}

TEST(SystemDecoderWin32, DoubleByteCharacterCutByABlockEdgeWaitsForItsTrailByte) {
  for (const DoubleByte& d : kDoubleBytes) {
    const Sample s = pairs(d, 3 * kBlock / 2);
    ASSERT_EQ(s.bytes[kBlock - 1], d.bytes[0]);
    const auto decoder = makeDecoder(d.codePage);
    ASSERT_NE(decoder, nullptr) << d.codePage;
    expectSame(decodeInBlocks(*decoder, s.bytes, {kBlock, 2 * kBlock}, kPiece), s.decoded,
               std::to_string(d.codePage));
  }
}

TEST(SystemDecoderWin32, UndecodableSequenceIsFoundAtItsOffset) {
  // A lead byte followed by a space, which trails no lead byte: as the last byte
  // of a block, as the first, in the middle of a piece, and at the start.
  for (const DoubleByte& d : kDoubleBytes) {
    for (size_t at : {kBlock - 1, kBlock + 1, size_t{5001}, size_t{1}}) {
      std::string bytes = pairs(d, kBlock).bytes;
      bytes[at + 1] = ' ';
      Decoded expected = pairs(d, (at - 1) / 2).decoded;
      expected.undecodableAt = at;
      const auto decoder = makeDecoder(d.codePage);
      ASSERT_NE(decoder, nullptr) << d.codePage;
      expectSame(decodeInBlocks(*decoder, bytes, {kBlock, 2 * kBlock}, kPiece), expected,
                 std::to_string(d.codePage) + " with the bad sequence at " + std::to_string(at));
    }
  }
}

TEST(SystemDecoderWin32, UrlListTextAcrossBlocksAndPieces) {
  // Mostly single bytes with double-byte names among them, as a list file holds.
  std::string bytes = "3\r\n";
  std::u32string text = U"3\r\n";
  for (int i = 0; bytes.size() < 3 * kBlock; ++i) {
    bytes += "http://127.0.0.1/\x93\xFA\x96\x7B/";
    text += U"http://127.0.0.1/\u65E5\u672C/";
    for (int j = 0; j < i % 7; ++j) {
      bytes += "\x82\xA0";
      text += U'\u3042';
    }
    bytes += "\xB1";  // a half-width katakana, one byte
    text += U'\uFF71';
    bytes += ".jpg\r\n";
    text += U".jpg\r\n";
  }
  const auto decoder = makeDecoder(932);
  ASSERT_NE(decoder, nullptr);
  Decoded expected;
  expected.text = text;
  expectSame(decodeInBlocks(*decoder, bytes, {kBlock, 2 * kBlock}, kPiece), expected, "932");
}

TEST(SystemConversionWin32, ConvertsUpToTheFirstBytesThatDoNot) {
  // However the characters lie against the halves of the bytes at hand, the
  // part converted ends right before the unassigned pair 85 40.
  const auto conversion = CodePageToUnicode::open(932);
  ASSERT_NE(conversion, nullptr);
  std::vector<char32_t> out(200);
  for (size_t ascii = 0; ascii < 2; ++ascii) {
    for (size_t count = 0; count <= 40; ++count) {
      std::string bytes(ascii, 'a');
      for (size_t i = 0; i < count; ++i) bytes += "\x82\xA0";
      const size_t bad = bytes.size();
      bytes += "\x85\x40\x82\xA0\x82\xA0";
      const ConversionResult r = conversion->convert(bytes, out.data(), out.size());
      const std::string what = std::to_string(ascii) + " + " + std::to_string(count) + " pairs";
      EXPECT_EQ(r.consumed, bad) << what;
      EXPECT_EQ(r.produced, ascii + count) << what;
      const ConversionResult rest =
          conversion->convert(std::string_view(bytes).substr(r.consumed), out.data(), out.size());
      EXPECT_EQ(rest.consumed, 0u) << what;
      EXPECT_EQ(rest.stop, ConversionStop::kInvalid) << what;
    }
  }
}

TEST(SystemConversionWin32, FillsTheRoomWithTheLongestPartThatFits) {
  // Single- and double-byte characters mixed, with a lead byte at the very end.
  std::string bytes;
  std::vector<size_t> ends;  // where each character ends
  for (int i = 0; i < 60; ++i) {
    bytes += i % 3 == 0 ? "\x93\xFA" : "x";
    ends.push_back(bytes.size());
  }
  bytes += '\x93';
  const auto conversion = CodePageToUnicode::open(932);
  ASSERT_NE(conversion, nullptr);
  std::vector<char32_t> out(ends.size() + 1);
  for (size_t room = 1; room <= ends.size() + 1; ++room) {
    const ConversionResult r = conversion->convert(bytes, out.data(), room);
    const size_t fitting = std::min(room, ends.size());
    EXPECT_EQ(r.produced, fitting) << "room " << room;
    EXPECT_EQ(r.consumed, ends[fitting - 1]) << "room " << room;
  }
}

TEST(SystemDecoderWin32, ConversionRefusingTheInvalidCharacterCheckFails) {
  // UTF-7 takes no MB_ERR_INVALID_CHARS; the read ends with "invalid argument".
  const auto decoder = makeDecoder(65000);
  ASSERT_NE(decoder, nullptr);
  std::u32string out;
  const DecodeResult r = decoder->decode("abc", false, kPiece, out);
  EXPECT_EQ(r.error, EINVAL);
  EXPECT_EQ(r.consumed, 0u);
  EXPECT_EQ(out, U"");
}

TEST(SystemCodePagesWin32, ListTheInstalledCodePagesAscending) {
  const std::span<const uint32_t> pages = systemCodePages();
  EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));
  for (uint32_t codePage : {932u, 936u, 949u, 950u, 20127u, 28591u}) {
    EXPECT_TRUE(std::binary_search(pages.begin(), pages.end(), codePage)) << codePage;
  }
}

}  // namespace
}  // namespace sorvane
