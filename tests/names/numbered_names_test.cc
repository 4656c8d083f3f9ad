/*
 * Checks the file names built from a running number and a suffix, as in "000_a.jpg". The suffix
 * list is repeated once for each prefix and the number runs on from batch to batch, so equal
 * suffixes still get different names.
 */
#include "names/numbered_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listfile/line_list.h"

namespace sorvane {
namespace {

using Names = std::vector<std::string>;

// Three digits are a minimum and not a fixed width: longer numbers must come out whole, up to the
// largest int64_t.
TEST(PadNumber, AtLeastThreeDigits) {
  struct Case {
    int64_t n;
    const char* padded;
  };
  const Case cases[] = {
      {0, "000"},         {7, "007"},
      {10, "010"},        {42, "042"},
      {99, "099"},        {100, "100"},
      {999, "999"},       {1000, "1000"},
      {123456, "123456"}, {9223372036854775807, "9223372036854775807"},
  };
  for (const Case& c : cases) EXPECT_EQ(padNumber(c.n), c.padded) << c.n;
}

TEST(NumberedNames, OneBatchPerPrefix) {
  struct Case {
    const char* name;
    int64_t first;
    Names suffixes;
    int64_t prefixCount;
    Names expected;
  };
  // A name's number is first + batch * suffix count + index. Starting at 98 with two suffixes, the
  // second batch begins at 98 + 1 * 2 + 0 = 100. A prefix count of zero or less gives no names.
  const Case cases[] = {
      {"two batches",
       0,
       {"a.jpg", "b.jpg"},
       2,
       {"000_a.jpg", "001_b.jpg", "002_a.jpg", "003_b.jpg"}},
      {"no prefix", 0, {"a", "b"}, 0, {}},
      {"negative prefix count", 0, {"a"}, -3, {}},
      {"no suffix", 0, {}, 5, {}},
      {"equal suffixes get distinct names", 0, {"a", "a"}, 1, {"000_a", "001_a"}},
      {"suffixes copied unchanged",
       0,
       {"a_b", "img/a.png", "a b?q#f"},
       1,
       {"000_a_b", "001_img/a.png", "002_a b?q#f"}},
      {"numbering from elsewhere", 98, {"x", "y"}, 2, {"098_x", "099_y", "100_x", "101_y"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numberedNames(c.first, c.suffixes, c.prefixCount), c.expected) << c.name;
  }
}

TEST(NumberedNames, BatchesFollowOnWithoutGaps) {
  // With four suffixes, the batches start at 0, 4 and 8, and the last of the 12 names has number
  // 11.
  const Names names = numberedNames(0, Names{"p", "q", "r", "s"}, 3);
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names[0], "000_p");
  EXPECT_EQ(names[4], "004_p");
  EXPECT_EQ(names[8], "008_p");
  EXPECT_EQ(names[11], "011_s");

  // One suffix and 1001 batches carry the numbering past 999, where the names grow by a digit.
  const Names many = numberedNames(0, Names{"x"}, 1001);
  ASSERT_EQ(many.size(), 1001u);
  EXPECT_EQ(many[999], "999_x");
  EXPECT_EQ(many[1000], "1000_x");
}

TEST(NumberedNames, TakesTheCompactLineList) {
  const LineList suffixes{"a.jpg", "b.jpg"};
  EXPECT_EQ(numberedNames(0, suffixes, 2),
            (Names{"000_a.jpg", "001_b.jpg", "002_a.jpg", "003_b.jpg"}));
}

}  // namespace
}  // namespace sorvane
