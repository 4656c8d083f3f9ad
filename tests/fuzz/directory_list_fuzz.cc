// The directories that making the output directory may call for, from any
// output directory word: never an empty list, never an empty entry but the one
// empty path of the empty word, deepest first with each parent a leading part of
// the entry before it, and the deepest the directory that the output paths (the
// word as typed) lead into.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "names/directory_list.h"

namespace sorvane::fuzz {
namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// What the system makes of a path: "\" separates like "/", repeated separators
// and "." components fall away.
std::string systemReading(std::string_view path) {
  std::string result = !path.empty() && isSeparator(path[0]) ? "/" : "";
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = pos;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    const std::string_view component = path.substr(pos, end - pos);
    if (!component.empty() && component != ".") {
      if (!result.empty() && result.back() != '/') result += '/';
      result += component;
    }
    pos = end + 1;
  }
  return result.empty() ? "." : result;
}

void run(std::string_view word) {
  const std::string text = std::string(word) + "/";
  const std::vector<std::string> list = directoryList(text);
  const std::string input = shown(word);
  if (word.empty()) {
    FUZZ_CHECK(list == std::vector<std::string>{""}, "the empty word lists another path");
    return;
  }
  FUZZ_CHECK(!list.empty(), input);
  FUZZ_CHECK(systemReading(list.front()) == systemReading(text),
             input + ": the deepest is " + shown(list.front()));
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& entry = list[i];
    FUZZ_CHECK(!entry.empty(), input + ": entry " + std::to_string(i));
    FUZZ_CHECK(entry.find('/') == std::string::npos, input + ": " + shown(entry));
    if (i > 0) {
      FUZZ_CHECK(entry.size() < list[i - 1].size() && list[i - 1].starts_with(entry),
                 input + ": " + shown(entry) + " after " + shown(list[i - 1]));
    }
    // Only a drive or the root ends in a separator, and has no parent.
    if (entry.back() == '\\') {
      FUZZ_CHECK(i + 1 == list.size() && directoryList(entry).size() == 1,
                 input + ": " + shown(entry));
    }
    const std::string tested = directoryTestPath(entry);
    FUZZ_CHECK(!tested.empty() && entry.starts_with(tested.substr(0, tested.size() - 1)),
               input + ": " + shown(entry) + " is tested as " + shown(tested));
  }
  FUZZ_CHECK(!directoryTestPath(text).empty(), input);
}

}  // namespace
}  // namespace sorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sorvane::fuzz::run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
