#include "uri/user_info.h"

namespace sorvane {

std::string maskedUserInfo(std::string_view userInfo) {
  const size_t colon = userInfo.find(':');
  // The last character is the "@"; a password exists when something stands between.
  if (colon == std::string_view::npos || colon + 2 >= userInfo.size()) {
    return std::string(userInfo);
  }
  std::string shown(userInfo.substr(0, colon));
  shown += ":...@";
  return shown;
}

}  // namespace sorvane
