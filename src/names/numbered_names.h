#pragma once

// File names of the downloads: padded sequence number, "_", suffix.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// `n` in decimal, padded with leading zeros to at least three digits ("007",
// "1000"). REQUIRES: n >= 0.
std::string padNumber(int64_t n);

// The file name for sequence number `n` and `suffix`: padNumber(n), "_", suffix.
std::string fileName(int64_t n, std::string_view suffix);

// The file names of `prefixCount` batches, one name per suffix in each, numbered
// on from `firstNumber`. Empty without looking at `suffixes` when prefixCount is 0
// or less. `Texts` is any list of texts iterable as std::string_view
// (std::vector<std::string>, LineList).
template <typename Texts>
std::vector<std::string> numberedNames(int64_t firstNumber, const Texts& suffixes,
                                       int64_t prefixCount) {
  std::vector<std::string> names;
  if (prefixCount <= 0) return names;
  names.reserve(static_cast<size_t>(prefixCount) * suffixes.size());
  int64_t number = firstNumber;
  for (int64_t batch = 0; batch < prefixCount && !suffixes.empty(); ++batch) {
    for (std::string_view suffix : suffixes) names.push_back(fileName(number++, suffix));
  }
  return names;
}

}  // namespace sorvane
