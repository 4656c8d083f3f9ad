#pragma once

#include <string>
#include <string_view>

namespace sorvane {

// `userInfo` (with its "@") as it may be shown: when more than the "@" follows the
// first ":", everything from that ":" on is written ":...@" so no password shows.
std::string maskedUserInfo(std::string_view userInfo);

// A URL text, valid or not, as a report may show it: when it has the shape of a
// scheme, "//" and user information holding ":" up to an "@" before the first
// "/", "?" or "#" after the "//", that user information is masked as above (up to
// the last such "@", so that no part of a password shows). Any other text as typed.
std::string shownUrlText(std::string_view text);

}  // namespace sorvane
