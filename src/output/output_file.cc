#include "output/output_file.h"

#include "platform/system_error.h"

namespace sorvane {

void writeOutputFile(FileSystem& fileSystem, const std::string& path, const Body& body) {
  OpenedFile opened = fileSystem.openOutputFile(path);
  if (!opened.file) throw systemFailure(path, "openBinaryFile", opened.error);
  const int writeError = body.empty() ? 0 : opened.file->write(body.view());
  // The file is closed after a failed write too; a failing close then tells more.
  const int closeError = opened.file->close();
  if (closeError != 0) throw systemFailure(path, "hClose", closeError);
  if (writeError != 0) throw systemFailure(path, "hPutBuf", writeError);
}

}  // namespace sorvane
