#include "listfile/url_sequence.h"

namespace sorvane {

std::optional<std::string> UrlSequence::next() {
  const LineList& prefixes = list_.prefixes();
  // While the first prefix is walked, hasSuffix reads the suffixes one by one;
  // for the later ones every suffix is already in memory.
  while (prefix_ < prefixes.size() && !list_.hasSuffix(suffix_)) {
    if (suffix_ == 0) return std::nullopt;  // no suffix at all: no URL
    ++prefix_;
    suffix_ = 0;
  }
  if (prefix_ == prefixes.size()) return std::nullopt;
  const std::string_view prefix = prefixes[prefix_];
  const std::string_view suffix = list_.suffix(suffix_);
  ++suffix_;
  std::string url;
  url.reserve(prefix.size() + suffix.size());
  url.append(prefix).append(suffix);
  return url;
}

}  // namespace sorvane
