#include "codepage/encoder.h"

#include "text/utf8.h"

namespace sorvane {

std::string encodeText(uint32_t /*codePage*/, std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = pos;
    const char32_t cp = nextCodePoint(text, pos);
    if (isByteEscape(cp)) {
      bytes += static_cast<char>(cp - kByteEscapeBase);
    } else {
      bytes.append(text.substr(start, pos - start));
    }
  }
  return bytes;
}

}  // namespace sorvane
