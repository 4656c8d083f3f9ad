/*
 * Hides passwords in text meant for display; shownUrlText works on raw text, so a URL that does
 * not parse is masked too.
 */
#include "uri/user_info.h"

#include "uri/char_class.h"

namespace sorvane {

std::string maskedUserInfo(std::string_view userInfo) {
  const size_t colon = userInfo.find(':');
  // The last character is the "@"; a password exists when something stands between.
  if (colon == std::string_view::npos || colon + 2 >= userInfo.size()) {
    // "me:@" has its colon at 2 and size 4, so it stays as it is; "me:pw@" becomes "me:...@".
    return std::string(userInfo);
  }
  std::string shown(userInfo.substr(0, colon));
  shown += ":...@";
  return shown;
}

std::string shownUrlText(std::string_view text) {
  size_t pos = 0;
  if (text.empty() || !uri_chars::isAlpha(text[0])) return std::string(text);
  while (++pos < text.size() && uri_chars::isSchemeChar(text[pos])) {
  }
  if (text.substr(pos, 3) != "://") return std::string(text);
  const size_t start = pos + 3;
  // With no delimiter found, npos - start still exceeds what is left, and substr stops at the end.
  const std::string_view authority = text.substr(start, text.find_first_of("/?#", start) - start);
  const size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(text);
  std::string shown(text.substr(0, start));
  shown += maskedUserInfo(authority.substr(0, at + 1));
  shown += text.substr(start + at + 1);
  return shown;
}

}  // namespace sorvane
