#include "output/output_directory.h"

#include <optional>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "names/directory_list.h"
#include "text/quoted.h"

namespace sorvane {

namespace {

constexpr int kCallsBeforeGivingUp = 20;
constexpr std::chrono::milliseconds kPauseBetweenCalls{100};

// One creation call, repeated while another process holds the path.
DirectoryAttempt createDirectoryOnce(FileSystem& fileSystem, const std::string& path) {
  DirectoryAttempt attempt;
  for (int call = 0; call < kCallsBeforeGivingUp; ++call) {
    attempt = fileSystem.createDirectory(path);
    if (!attempt.sharingViolation) break;
    fileSystem.pause(kPauseBetweenCalls);
  }
  return attempt;
}

Failure creationFailure(const std::string& path, const DirectoryAttempt& attempt) {
  return Failure::io(std::nullopt, "CreateDirectory " + quotedForm(path), attempt.type,
                     attempt.message);
}

// Makes `path`. Returns the failed attempt when its parent is missing, which
// the caller decides on; every other failure either is ignored or is thrown.
std::optional<DirectoryAttempt> attemptCreation(FileSystem& fileSystem, const std::string& path) {
  DirectoryAttempt attempt = createDirectoryOnce(fileSystem, path);
  if (attempt.created) return std::nullopt;
  switch (attempt.type) {
    case IoType::kDoesNotExist: return attempt;
    case IoType::kAlreadyExists:
    case IoType::kPermissionDenied: {
      // Whoever made the directory, it is there: that is all the run needs.
      const PathStatus status = fileSystem.statusOf(directoryTestPath(path));
      if (status == PathStatus::kDirectory) return std::nullopt;
      if (status == PathStatus::kUnknown && attempt.type == IoType::kAlreadyExists) {
        return std::nullopt;
      }
      throw creationFailure(path, attempt);
    }
    default: throw creationFailure(path, attempt);
  }
}

}  // namespace

void makeOutputDirectory(FileSystem& fileSystem, std::string_view directoryText) {
  const std::vector<std::string> list =
      directoryList(directoryText, fileSystem.namesIgnoreCase() ? DriveLetterCase::kUpper
                                                                : DriveLetterCase::kAsTyped);
  // Walk up until an attempt succeeds, then come back down making each child.
  size_t made = 0;
  for (;; ++made) {
    const std::optional<DirectoryAttempt> missing = attemptCreation(fileSystem, list[made]);
    if (!missing) break;
    if (made + 1 == list.size()) throw creationFailure(list[made], *missing);
  }
  while (made > 0) {
    --made;
    if (const std::optional<DirectoryAttempt> missing = attemptCreation(fileSystem, list[made])) {
      throw creationFailure(list[made], *missing);
    }
  }
}

}  // namespace sorvane
