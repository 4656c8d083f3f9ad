// Encoding through WideCharToMultiByte for code pages that refuse
// WC_NO_BEST_FIT_CHARS, whose bytes are checked by converting them back.
//
// Left out: that check leaving a character out. The code pages that need it and
// lack characters (the ISO-2022 family, 52936) have no conversion in Wine 8, and
// UTF-7, which Wine has, holds every character.

#include <gtest/gtest.h>

#include "conversion_cases.h"

namespace sorvane {
namespace {

using testing::EncodeCase;

const EncodeCase kCases[] = {
    {"65000 utf-7", 65000, U"a\u20AC", "a+IKw-"},
    {"65000 utf-7 escape", 65000, U"\u00E9\xDC80", "+AOk-\x80"},
};

TEST(EncodeTextWin32, EncodesTableCases) { testing::expectEncoded(kCases); }

}  // namespace
}  // namespace sorvane
