/*
 * Encodes a path for the kernel, then turns every backslash byte into a slash.
 */
#include "platform/paths_posix.h"

#include <algorithm>

#include "platform/locale_posix.h"

namespace sorvane {

std::string osPath(std::string_view path) {
  std::string bytes = posix::encodeLocaleText(path);
  std::replace(bytes.begin(), bytes.end(), '\\', '/');
  return bytes;
}

}  // namespace sorvane
