// Decoding by glibc's iconv where it decides otherwise than Windows, or for code
// pages that the Windows build's tests cannot reach.

#include <gtest/gtest.h>

#include "conversion_cases.h"

namespace sorvane {
namespace {

using testing::DecodeCase;

const DecodeCase kCases[] = {
    {"54936 four bytes", 54936, "\x81\x30\x81\x30", U"\u0080", {}},
    {"54936 four bytes cut at the end", 54936, "A\x81\x30\x81", U"A", 1},
    {"51932 euc-jp", 51932, "\xA4\xA2", U"\u3042", {}},
    {"20127 ascii refuses high bytes", 20127, "ok\x80", U"ok", 2},
};

TEST(SystemDecoderPosix, DecodesTableCases) { testing::expectDecodedWhole(kCases); }

TEST(SystemDecoderPosix, BlockEdgeAnywhereGivesTheSameResult) {
  testing::expectBlockEdgesChangeNothing(kCases);
}

}  // namespace
}  // namespace sorvane
