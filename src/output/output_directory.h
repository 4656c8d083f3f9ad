#pragma once

#include <string_view>

#include "platform/file_system.h"

namespace sorvane {

// Creates the directory that `directoryText` names, with every missing parent:
// the deepest path first, a parent only after its child was found missing, and
// the child again once its parents are made. A path that is already a directory
// is accepted. Throws the "CreateDirectory" failure of the attempt that fails.
void makeOutputDirectory(FileSystem& fileSystem, std::string_view directoryText);

}  // namespace sorvane
