#pragma once

// The directories that making the output directory may call for, as path texts
// in which "/" and "\" both separate. Pure text work; nothing here touches a disk.

#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// The directories to create for the output directory text (the argument word and
// its "/"), deepest first and each parent after it, up to the drive or the root;
// "." components dropped, ".." kept, "\" as the separator. Never empty; for an
// empty word, the one empty path.
std::vector<std::string> directoryList(std::string_view directoryText);

// The path whose status tells whether directory `path` exists: a drive alone
// ends in a separator, any other path loses its trailing separators (the root keeps one).
std::string directoryTestPath(std::string_view path);

}  // namespace sorvane
