// Encoding by glibc's iconv for code pages that the Windows build's tests cannot
// reach.

#include <gtest/gtest.h>

#include "conversion_cases.h"

namespace sorvane {
namespace {

using testing::EncodeCase;

const EncodeCase kCases[] = {
    {"54936 gb18030", 54936, U"\u20AC\u00E9", "\xA2\xE3\xA8\xA6"},
};

TEST(EncodeTextPosix, EncodesTableCases) { testing::expectEncoded(kCases); }

}  // namespace
}  // namespace sorvane
