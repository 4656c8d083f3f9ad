/*
 * Checks the code pages that are decoded from built-in tables, first the tables and then the
 * decoders that makeDecoder returns for them. Fixed rows pin down known characters and undefined
 * bytes, and a sweep over all 256 bytes of each table holds the decoder to the table's own
 * entries. The last test covers the limit on characters per call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "codepage/decoder.h"
#include "codepage/single_byte_tables.h"
#include "decode_driver.h"

namespace sorvane {
namespace {

using testing::Decoded;
using testing::decodeWhole;

// Ascending, and compared element by element with the order of singleByteTables(), so a new table
// needs its number here at the matching place.
constexpr uint32_t kBuiltIn[] = {37,   437,  500,  737,  775,  850,  852,  855,  857, 860,
                                 861,  862,  863,  864,  865,  866,  869,  874,  875, 1026,
                                 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

TEST(SingleByteTables, HoldExactlyTheBuiltInCodePagesInOrder) {
  std::vector<uint32_t> numbers;
  for (const SingleByteTable& t : singleByteTables()) numbers.push_back(t.codePage);
  EXPECT_EQ(numbers, std::vector<uint32_t>(std::begin(kBuiltIn), std::end(kBuiltIn)));
  for (uint32_t codePage : kBuiltIn) {
    const SingleByteTable* table = findSingleByteTable(codePage);
    EXPECT_NE(table, nullptr) << codePage;
    if (table == nullptr) continue;
    EXPECT_EQ(table->codePage, codePage);
    EXPECT_EQ(table->chars[0], 0) << "byte 00 of " << codePage;
  }
  // 1249 and 1259 lie just outside the run 1250 to 1258, and 1259 is also past the last table. A
  // lookup that settled for the nearest entry would fail here.
  EXPECT_EQ(findSingleByteTable(1249), nullptr);
  EXPECT_EQ(findSingleByteTable(1259), nullptr);
}

struct Case {
  const char* name;
  uint32_t codePage;
  std::string bytes;
  std::u32string text;
  // Offset of the byte that stops decoding, empty when all of the input decodes. For "ab\x81" in
  // 1252 the text is "ab" and the offset 2; whatever follows such a byte is not delivered.
  std::optional<size_t> undecodableAt;
};

const Case kCases[] = {
    {"1252 ascii and the euro", 1252, "A\x80z", U"A\u20ACz", {}},
    {"1252 high bytes", 1252, "\x9F\xA0\xFF", U"\u0178\u00A0\u00FF", {}},
    {"1252 nul", 1252, std::string(1, '\0'), std::u32string(1, U'\0'), {}},
    {"1252 undefined 81", 1252, "ab\x81", U"ab", 2},
    {"1252 undefined 8D", 1252, "\x8D", U"", 0},
    {"1252 undefined 8F", 1252,
     "x\x8F"
     "y",
     U"x", 1},
    {"1252 undefined 90", 1252, "\x90", U"", 0},
    {"1252 undefined 9D", 1252, "\x9D", U"", 0},
    {"437 box drawing and accents", 437, "\x82\xB0\xE1", U"\u00E9\u2591\u00DF", {}},
    {"850 accents", 850, "\x82\xD5", U"\u00E9\u0131", {}},
    {"866 cyrillic", 866, "\x80\xEF", U"\u0410\u044F", {}},
    {"37 ebcdic letters and space", 37, "\xC1\x40\x81\xF0", U"A a0", {}},
    {"37 ebcdic line feed and next line", 37, "\x25\x15", U"\n\u0085", {}},
    {"1026 ebcdic turkish", 1026, "\x4A", U"\u00C7", {}},
    {"857 undefined D5", 857, "\xD5", U"", 0},
    {"874 thai and undefined 81", 874, "\xA1\x81", U"\u0E01", 1},
    {"1255 hebrew and undefined", 1255, "\xE0\xFF", U"\u05D0", 1},
    {"1251 byte-order mark bytes", 1251, "\xEF\xBB\xBF", U"\u043F\u00BB\u0457", {}},
};

TEST(SingleByteDecoder, DecodesTableCases) {
  for (const Case& c : kCases) {
    const auto decoder = makeDecoder(c.codePage);
    EXPECT_NE(decoder, nullptr) << c.name;
    if (!decoder) continue;
    Decoded expected;
    expected.text = c.text;
    // The error field keeps its default of 0, so a decoder that reports an error fails the row
    // even if its text matches.
    expected.undecodableAt = c.undecodableAt;
    EXPECT_EQ(decodeWhole(*decoder, c.bytes), expected) << c.name;
  }
}

TEST(SingleByteDecoder, EveryByteOfEveryTableIsOneCharacterOrUndecodable) {
  for (const SingleByteTable& t : singleByteTables()) {
    const auto decoder = makeDecoder(t.codePage);
    EXPECT_NE(decoder, nullptr) << t.codePage;
    if (!decoder) continue;
    for (int b = 0; b < 256; ++b) {
      std::u32string out;
      // The end is not signalled, yet the outcome must be final: a single byte is a whole
      // character here, so the decoder has no reason to wait for more input.
      const DecodeResult r = decoder->decode(std::string(1, static_cast<char>(b)), false, 8, out);
      if (t.chars[b] == kUndefinedByte) {
        // An undecodable byte stays unconsumed. decodeInBlocks relies on this, as it takes the
        // offset from the bytes consumed so far.
        EXPECT_TRUE(r.undecodable && r.consumed == 0 && out.empty()) << t.codePage << " byte " << b;
      } else {
        EXPECT_TRUE(!r.undecodable && r.consumed == 1 && out == std::u32string(1, t.chars[b]))
            << t.codePage << " byte " << b;
      }
    }
  }
}

TEST(SingleByteDecoder, NeverMoreThanMaxChars) {
  const auto decoder = makeDecoder(1252);
  std::u32string out;
  // Five bytes meet room for two characters, so c, d and e stay unconsumed and the caller has to
  // hand them in again.
  DecodeResult r = decoder->decode("abcde", false, 2, out);
  EXPECT_EQ(out, U"ab");
  EXPECT_EQ(r.consumed, 2u);
  EXPECT_FALSE(r.undecodable);
  // An undefined byte right after the limit waits for the next call.
  out.clear();
  r = decoder->decode("ab\x81", true, 2, out);
  EXPECT_EQ(r.consumed, 2u);
  EXPECT_FALSE(r.undecodable);
}

}  // namespace
}  // namespace sorvane
