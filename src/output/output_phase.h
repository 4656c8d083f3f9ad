#pragma once

#include <string>
#include <vector>

#include "body/body.h"
#include "platform/file_system.h"

namespace sorvane {

// The output phase up to the closing line, which the caller writes: makes the
// output directory, then writes body n to output path n, in order, one file
// closed before the next is opened, each body freed once written. The pairing
// ends with the shorter list. Throws the first failure; later files are untouched.
void writeOutputs(FileSystem& fileSystem, const std::string& directoryText,
                  const std::vector<std::string>& outputPaths, std::vector<Body> bodies);

}  // namespace sorvane
