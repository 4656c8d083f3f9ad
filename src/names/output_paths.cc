/*
 * Joins texts by plain appending: outputPath adds no separator, so directoryText must already end
 * in one.
 */
#include "names/output_paths.h"

namespace sorvane {

std::string outputDirectoryText(std::string_view word) {
  std::string text;
  text.reserve(word.size() + 1);
  text.append(word).append("/");
  return text;
}

std::string outputPath(std::string_view directoryText, int64_t n, std::string_view suffix) {
  std::string path;
  // 4 is three digits and the underscore; longer numbers may reallocate.
  path.reserve(directoryText.size() + 4 + suffix.size());
  path.append(directoryText).append(fileName(n, suffix));
  return path;
}

}  // namespace sorvane
