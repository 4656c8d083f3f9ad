// Placeholder until the Windows file system is built: every call fails.
#include "platform/file_system.h"

namespace sorvane {

namespace {

class PlaceholderFileSystem final : public FileSystem {
 public:
  DirectoryAttempt createDirectory(const std::string&) override { return {}; }
  PathStatus statusOf(const std::string&) override { return PathStatus::kUnknown; }
  OpenedFile openOutputFile(const std::string&) override { return {nullptr, 22}; }
  void pause(std::chrono::milliseconds) override {}
};

}  // namespace

FileSystem& systemFileSystem() {
  static PlaceholderFileSystem fileSystem;
  return fileSystem;
}

}  // namespace sorvane
