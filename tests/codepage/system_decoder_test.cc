/*
 * Checks decoding for code pages that the platform converts, and the list of those code pages. The
 * shared rows are decoded as one block and again with a block edge after each byte, which must not
 * change the outcome. Direct calls to decode then show what the driver relies on: an incomplete
 * character stays unconsumed until more bytes or the end arrive, and a full output is not an
 * error.
 */
#include <gtest/gtest.h>

#include <vector>

#include "codepage/decoder.h"
#include "codepage/single_byte_tables.h"
#include "conversion_cases.h"
#include "platform/system_conversion.h"

namespace sorvane {
namespace {

using testing::DecodeCase;

// Where the conversions of the platforms differ, the rows are in
// system_decoder_posix_test.cc and system_decoder_win32_test.cc.
const DecodeCase kCases[] = {
    {"932 double-byte hiragana", 932, "a\x82\xA0z", U"a\u3042z", {}},
    {"932 half-width katakana", 932, "\xB1", U"\uFF71", {}},
    {"932 kanji pair", 932, "\x93\xFA\x96\x7B", U"\u65E5\u672C", {}},
    {"932 lead with a bad trail byte", 932, "ab\x81\x20", U"ab", 2},
    {"932 byte A0", 932, "\xA0", U"", 0},
    {"932 lead byte at the end", 932, "\x82\xA0\x82", U"\u3042", 2},
    {"936 double byte", 936, "\xC4\xE3", U"\u4F60", {}},
    {"949 hangul", 949, "\xB0\xA1", U"\uAC00", {}},
    {"950 big5", 950, "\xA4\x40", U"\u4E00", {}},
    {"20866 koi8-r", 20866, "\xC1", U"\u0430", {}},
    {"28591 latin-1", 28591, "\xE9\xFF", U"\u00E9\u00FF", {}},
    {"28605 latin-9 euro", 28605, "\xA4", U"\u20AC", {}},
    {"10000 mac roman", 10000, "\x8E", U"\u00E9", {}},
};

TEST(SystemDecoder, DecodesTableCases) { testing::expectDecodedWhole(kCases); }

TEST(SystemDecoder, BlockEdgeAnywhereGivesTheSameResult) {
  testing::expectBlockEdgesChangeNothing(kCases);
}

TEST(SystemDecoder, DoubleByteCharacterSplitAcrossCallsWaitsForItsTrailByte) {
  const auto decoder = makeDecoder(932);
  std::u32string out;
  // Only x is consumed. The lead byte 82 may still get its trail byte, so it is not reported as
  // undecodable, and the caller passes it again at the front of the next call.
  DecodeResult r = decoder->decode("x\x82", false, 2048, out);
  EXPECT_EQ(r.consumed, 1u);
  EXPECT_FALSE(r.undecodable);
  EXPECT_EQ(out, U"x");
  // The output is not cleared in between: decode appends to it, so the x of the first call is
  // still there.
  r = decoder->decode("\x82\xA0", false, 2048, out);
  EXPECT_EQ(r.consumed, 2u);
  EXPECT_EQ(out, U"x\u3042");
  // The same lone lead byte at the end of the file never decodes.
  r = decoder->decode("\x82", true, 2048, out);
  EXPECT_EQ(r.consumed, 0u);
  EXPECT_TRUE(r.undecodable);
}

TEST(SystemDecoder, NeverMoreThanMaxChars) {
  const auto decoder = makeDecoder(932);
  std::u32string out;
  // The limit counts characters while consumed counts bytes: two characters of two bytes each make
  // 4. The third is left over, and that is no failure even with the end signalled.
  const DecodeResult r = decoder->decode("\x82\xA0\x82\xA2\x82\xA4", true, 2, out);
  EXPECT_EQ(out, U"\u3042\u3044");
  EXPECT_EQ(r.consumed, 4u);
  EXPECT_FALSE(r.undecodable);
  EXPECT_EQ(r.error, 0);
}

TEST(SystemDecoder, CodePagesWithoutAConversionHaveNoDecoder) {
  // 0 and 12345 show a difference between the directions: encodeText treats both as UTF-8, but
  // makeDecoder returns null, so callers must check its result.
  for (uint32_t codePage : {0u, 1u, 2u, 3u, 42u, 28602u, 12345u, 99999u, 4294967295u}) {
    EXPECT_EQ(makeDecoder(codePage), nullptr) << codePage;
  }
}

TEST(SystemDecoder, EveryListedCodePageOpensBothWays) {
  // The list must not promise more than the platform can do, so each entry has to open for
  // decoding and for encoding.
  for (uint32_t codePage : systemCodePages()) {
    EXPECT_NE(CodePageToUnicode::open(codePage), nullptr) << codePage;
    EXPECT_NE(UnicodeToCodePage::open(codePage), nullptr) << codePage;
  }
}

TEST(SystemDecoder, ListLeavesOutTheCodePagesDecodedByHand) {
  // A code page is either listed here or handled by a built-in table or the Unicode decoders, so
  // the two groups must not overlap.
  for (uint32_t codePage : systemCodePages()) {
    EXPECT_EQ(findSingleByteTable(codePage), nullptr) << codePage;
    for (uint32_t unicode : {65001u, 1200u, 1201u, 12000u, 12001u}) {
      EXPECT_NE(codePage, unicode);
    }
  }
}

}  // namespace
}  // namespace sorvane
