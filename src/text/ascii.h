#pragma once

// Letter case as protocol words, charset names and drive letters know it: the
// ASCII letters alone, every other byte (0x80 and above included) as it is.

#include <string_view>

namespace sorvane {

char asciiLower(char c);
char asciiUpper(char c);

// True when `a` and `b` are equal with ASCII letters compared regardless of case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace sorvane
