#pragma once

#include <string>
#include <string_view>

namespace sorvane {

// The quoted form of `text` (UTF-8) as failure texts show paths and messages:
// double quotes around it, backslash escapes for quotes, backslashes, control
// characters ("\n", "\SOH", ...) and every code point above 0x7E ("\233").
std::string quotedForm(std::string_view text);

}  // namespace sorvane
