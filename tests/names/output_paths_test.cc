/*
 * Pins how an output path is put together: the directory word gets a slash, then come a number of
 * at least three digits, an underscore and a suffix. The tables feed the result of
 * outputDirectoryText into outputPaths, so the two are checked as one chain, on strings alone and
 * without a disk.
 */
#include "names/output_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listfile/line_list.h"

namespace sorvane {
namespace {

using Texts = std::vector<std::string>;

TEST(OutputDirectoryText, SlashAppendedWhateverTheWordEndsWith) {
  struct Case {
    const char* word;
    const char* text;
  };
  const Case cases[] = {
      {"out", "out/"}, {"out/", "out//"}, {"out\\", "out\\/"}, {"", "/"}, {"a b/c", "a b/c/"},
  };
  for (const Case& c : cases) EXPECT_EQ(outputDirectoryText(c.word), c.text) << c.word;
}

TEST(OutputPaths, DirectoryTextBeforeEveryName) {
  struct Case {
    const char* word;
    Texts suffixes;
    int64_t prefixCount;
    Texts paths;
  };
  // The number runs on while the suffixes start over for each prefix: two suffixes and two
  // prefixes give 000_1, 001_2, 002_1, 003_2. Equal suffixes stay apart by their number alone.
  const Case cases[] = {
      {"out",
       {"1.jpg", "2.jpg"},
       2,
       {"out/000_1.jpg", "out/001_2.jpg", "out/002_1.jpg", "out/003_2.jpg"}},
      {"out/", {"1.jpg"}, 1, {"out//000_1.jpg"}},
      {"out\\", {"1.jpg"}, 1, {"out\\/000_1.jpg"}},
      {"", {"1.jpg"}, 1, {"/000_1.jpg"}},
      {"out", {"a.jpg", "a.jpg"}, 1, {"out/000_a.jpg", "out/001_a.jpg"}},
      {"out", {"img/a.jpg"}, 1, {"out/000_img/a.jpg"}},
      {"out", {"a"}, 0, {}},
      {"out", {}, 3, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outputPaths(outputDirectoryText(c.word), c.suffixes, c.prefixCount), c.paths)
        << "\"" << c.word << "\", " << c.prefixCount << " prefixes";
  }
}

TEST(OutputPaths, ThousandthPathKeepsAllItsDigits) {
  // 7 suffixes times 143 prefixes make 1001 paths. Index 999 is 7 * 142 + 5, so it takes suffix 5,
  // "f", and index 1000 takes "g".
  const Texts paths = outputPaths("out/", Texts{"a", "b", "c", "d", "e", "f", "g"}, 143);
  ASSERT_EQ(paths.size(), 1001u);
  EXPECT_EQ(paths[999], "out/999_f");
  EXPECT_EQ(paths[1000], "out/1000_g");
  EXPECT_EQ(outputPath("out/", 1000, "b"), "out/1000_b");
}

TEST(OutputPaths, TakesTheCompactLineList) {
  const LineList suffixes{"1.jpg", "2.jpg"};
  EXPECT_EQ(outputPaths("o/", suffixes, 1), (Texts{"o/000_1.jpg", "o/001_2.jpg"}));
}

}  // namespace
}  // namespace sorvane
