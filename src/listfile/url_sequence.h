#pragma once

// The URLs of a run (joinURLs): every prefix followed by every suffix, prefix by
// prefix, formed one at a time as the download loop asks for them.

#include <cstddef>
#include <optional>
#include <string>

#include "listfile/list_file.h"

namespace sorvane {

class UrlSequence {
 public:
  // Reads nothing until the first call to next(). `list` must outlive this object.
  explicit UrlSequence(ListFile& list) : list_(list) {}

  // The next URL, or empty after the last. Asks the list for suffix line j + 1
  // only at the call after the URL with suffix line j, so the list file is read
  // no further than the downloads so far need; the first prefix's last call asks
  // whether another suffix exists, reading the list to its end. Throws the
  // list's failures.
  std::optional<std::string> next();

 private:
  ListFile& list_;
  size_t prefix_ = 0;
  size_t suffix_ = 0;
};

// The URL sequence over `list`.
inline UrlSequence joinURLs(ListFile& list) { return UrlSequence(list); }

}  // namespace sorvane
