#pragma once

// Where the downloads are written: the output directory text and one path per URL.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "names/numbered_names.h"

namespace sorvane {

// The output directory text: `word` followed by "/", whatever `word` ends with.
std::string outputDirectoryText(std::string_view word);

// The path of download `n`: `directoryText` followed by fileName(n, suffix).
std::string outputPath(std::string_view directoryText, int64_t n, std::string_view suffix);

// The output paths of a run, in URL order: `directoryText` in front of each name of
// numberedNames(0, suffixes, prefixCount). `Texts` as for numberedNames.
template <typename Texts>
std::vector<std::string> outputPaths(const std::string& directoryText, const Texts& suffixes,
                                     int64_t prefixCount) {
  std::vector<std::string> paths = numberedNames(0, suffixes, prefixCount);
  for (std::string& path : paths) path.insert(0, directoryText);
  return paths;
}

}  // namespace sorvane
