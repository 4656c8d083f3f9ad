#include "names/directory_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane {
namespace {

using List = std::vector<std::string>;

struct Row {
  std::string word;  // the output directory word; the text adds "/"
  List expected;
};

// A drive letter keeps its case ("d:" stays "d:"): names here are case-sensitive,
// and the output paths keep the word as typed, so an upper-cased "D:" would make
// a directory that no output path names.
const Row kRows[] = {
    {"out", {"out"}},
    {"out/", {"out"}},
    {"a/b/c", {"a\\b\\c", "a\\b", "a"}},
    {"./x/../y", {"x\\..\\y", "x\\..", "x"}},
    {"d:/data/out", {"d:\\data\\out", "d:\\data", "d:\\"}},
    {"e:", {"e:\\"}},
    {"d:rel", {"d:rel", "d:"}},
    {"/srv/out", {"\\srv\\out", "\\srv", "\\"}},
    {"//host/share/out", {"\\\\host\\share\\out", "\\\\host\\share", "\\\\host\\"}},
    // An empty word names no directory, and never the root.
    {"", {""}},
    {".", {"."}},
    // Further forms of drives and separators.
    {"D:/x", {"D:\\x", "D:\\"}},
    {"a\\b", {"a\\b", "a"}},
    {"a//b///", {"a\\b", "a"}},
    {"a/./b/.", {"a\\b", "a"}},
    {"./.", {"."}},
    {"../..", {"..\\..", ".."}},
    {"/", {"\\\\"}},
    {"\\\\host", {"\\\\host\\"}},
    {"//?/UNC/host/share/x",
     {"\\\\?\\UNC\\host\\share\\x", "\\\\?\\UNC\\host\\share", "\\\\?\\UNC\\host\\"}},
    {"//?/unc/h", {"\\\\?\\unc\\h\\"}},
    {"//?/c:/x", {"\\\\?\\c:\\x", "\\\\?\\c:\\"}},
    // A drive-relative path behind the device prefix goes on without a separator.
    {"//?/c:u/x", {"\\\\?\\c:u\\x", "\\\\?\\c:u", "\\\\?\\c:"}},
    {"//c:/x", {"\\\\c:\\x", "\\\\c:\\"}},
    // Here "o:." is a name of its own, not the current directory of a drive.
    {"o:.", {"o:.", "o:"}},
    {"o:./x", {"o:.\\x", "o:.", "o:"}},
    {"o:/./x", {"o:\\x", "o:\\"}},
    {"1:/x", {"1:\\x", "1:"}},
    // A component that looks like a drive is an ordinary directory name inside the path.
    {"x/c:/y", {"x\\c:\\y", "x\\c:", "x"}},
    {"./c:/y", {"c:\\y", "c:\\"}},
    {"x/c:y", {"x\\c:y", "x"}},
};

TEST(DirectoryListTest, EveryRow) {
  for (const Row& row : kRows) {
    EXPECT_EQ(directoryList(row.word + "/"), row.expected) << "word \"" << row.word << "\"";
  }
}

// Where names ignore case, a drive letter of its own is written in upper case;
// everything else is as above.
TEST(DirectoryListTest, UpperCaseDriveLetters) {
  const Row rows[] = {
      {"d:/data/out", {"D:\\data\\out", "D:\\data", "D:\\"}},
      {"e:", {"E:\\"}},
      {"d:rel", {"D:rel", "D:"}},
      {"o:./x", {"O:.\\x", "O:.", "O:"}},
      {"D:/x", {"D:\\x", "D:\\"}},
      {"out/d:", {"out\\d:", "out"}},
      {"//?/c:/x", {"\\\\?\\c:\\x", "\\\\?\\c:\\"}},
      {"", {""}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(directoryList(row.word + "/", DriveLetterCase::kUpper), row.expected)
        << "word \"" << row.word << "\"";
  }
}

// What Linux makes of a path: "\" separates like "/", repeated separators and "."
// components fall away.
std::string linuxReading(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  std::string result = !path.empty() && path[0] == '/' ? "/" : "";
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    const std::string component = path.substr(pos, end - pos);
    if (!component.empty() && component != ".") {
      if (!result.empty() && result.back() != '/') result += '/';
      result += component;
    }
    pos = end + 1;
  }
  return result.empty() ? "." : result;
}

// The deepest directory made must be the one the output paths, formed from the
// word as typed, lead into.
TEST(DirectoryListTest, DeepestDirectoryIsTheOneTheOutputPathsName) {
  for (const Row& row : kRows) {
    if (row.word.empty()) continue;  // its paths are never written to
    const std::string text = row.word + "/";
    const List list = directoryList(text);
    EXPECT_FALSE(list.empty()) << "word \"" << row.word << "\"";
    if (list.empty()) continue;
    EXPECT_EQ(linuxReading(list.front()), linuxReading(text)) << "word \"" << row.word << "\"";
  }
}

TEST(DirectoryListTest, NoEntryButADriveOrTheRootEndsInASeparator) {
  for (const Row& row : kRows) {
    for (const std::string& entry : directoryList(row.word + "/")) {
      if (entry.empty() || entry.back() != '\\') continue;
      EXPECT_EQ(directoryList(entry).size(), 1u)
          << "entry \"" << entry << "\" of \"" << row.word << "\"";
    }
  }
}

TEST(DirectoryTestPathTest, DrivesEndInASeparatorOtherPathsLoseTheirs) {
  const std::pair<std::string, std::string> cases[] = {
      {"d:", "d:\\"},
      {"d:\\", "d:\\"},
      {"d:/", "d:/"},
      {"\\\\host\\", "\\\\host\\"},
      {"\\\\host", "\\\\host\\"},
      {"\\", "\\"},
      {"/", "/"},
      {"a\\b", "a\\b"},
      {"a\\b\\", "a\\b"},
      {"a/b//", "a/b"},
      {".", "."},
      {"d:rel", "d:rel"},
      {"d:\\x\\", "d:\\x"},
      {"\\srv\\", "\\srv"},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(directoryTestPath(path), expected) << "path \"" << path << "\"";
  }
}

}  // namespace
}  // namespace sorvane
