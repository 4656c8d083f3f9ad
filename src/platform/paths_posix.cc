#include "platform/paths_posix.h"

#include <algorithm>

#include "platform/locale_posix.h"

namespace sorvane::posix {

std::string osPath(std::string_view path) {
  // "\" is made "/" while the path is still text: in a multibyte character set
  // (Shift_JIS, GBK, Big5) the byte 0x5C may be the second byte of another
  // character, so its encoding must be left alone. In the UTF-8 text a 0x5C byte
  // is always the character itself.
  if (path.find('\\') == std::string_view::npos) return encodeLocaleText(path);
  std::string separated(path);
  std::replace(separated.begin(), separated.end(), '\\', '/');
  return encodeLocaleText(separated);
}

}  // namespace sorvane::posix
