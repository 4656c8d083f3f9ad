#pragma once

#include <string>

#include "body/body.h"
#include "platform/file_system.h"

namespace sorvane {

// Creates or truncates the file at `path`, writes `body` unchanged and closes it.
// Throws the "openBinaryFile", "hPutBuf" or "hClose" failure naming `path` as given.
void writeOutputFile(FileSystem& fileSystem, const std::string& path, const Body& body);

}  // namespace sorvane
