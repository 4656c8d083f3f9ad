#pragma once

#include <string>
#include <string_view>

namespace sorvane {

// `userInfo` (with its "@") as it may be shown: when more than the "@" follows the
// first ":", everything from that ":" on is written ":...@" so no password shows.
std::string maskedUserInfo(std::string_view userInfo);

}  // namespace sorvane
