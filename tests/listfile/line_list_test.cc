/*
 * Checks that a LineList gives its lines back unchanged and in order, by index and by iteration,
 * and that views into it stay valid while it grows. A long line passed by move must keep its own
 * buffer, while a short one is copied and leaves the caller's string as it was. A list without
 * lines and a line without characters are covered too.
 */
#include "listfile/line_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane {
namespace {

TEST(LineList, KeepsEveryLineAcrossBlocks) {
  // Lines of growing length fill many blocks; one line is larger than any block.
  std::vector<std::string> expected;
  // Lengths run from 1 to 700 and start over while the letter cycles from a to z, so neighbouring
  // lines differ and a shifted index shows up.
  for (size_t i = 0; i < 5000; ++i) expected.push_back(std::string(i % 700 + 1, 'a' + i % 26));
  expected.insert(expected.begin() + 2500, std::string(3 << 20, 'z'));
  LineList list;
  std::vector<std::string_view> early;
  for (const std::string& line : expected) {
    list.push_back(line);
    if (list.size() <= 10) early.push_back(list[list.size() - 1]);
  }
  ASSERT_EQ(list.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(list[i], expected[i]) << "line " << i;
  size_t i = 0;
  // The comparison has already advanced i when the message is built, so i - 1 names the line that
  // differs.
  for (std::string_view line : list) ASSERT_EQ(line, expected[i++]) << "line " << i - 1;
  EXPECT_EQ(i, expected.size());
  // Views taken before the later lines were added still read the same.
  for (size_t k = 0; k < early.size(); ++k) EXPECT_EQ(early[k], expected[k]);
}

TEST(LineList, TakesOverLongLinesAndCopiesShortOnes) {
  LineList list;
  std::string shortLine = "abc";
  list.push_back(std::move(shortLine));
  EXPECT_EQ(shortLine, "abc") << "a short line is copied, its buffer kept for reuse";
  std::string longLine(2 << 20, 'y');
  const char* const buffer = longLine.data();
  list.push_back(std::move(longLine));
  EXPECT_TRUE(longLine.empty());
  list.push_back("after");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], "abc");
  EXPECT_EQ(list[1].data(), buffer) << "a long line is not copied";
  EXPECT_EQ(list[1], std::string(2 << 20, 'y'));
  EXPECT_EQ(list[2], "after");
}

TEST(LineList, EmptyListAndEmptyLines) {
  LineList none;
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(none.begin() == none.end());
  const LineList some{"a", "", "bc"};
  EXPECT_EQ(std::vector<std::string>(some.begin(), some.end()),
            (std::vector<std::string>{"a", "", "bc"}));
}

}  // namespace
}  // namespace sorvane
