#pragma once

// A file system in memory that records every call and fails on demand.

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace sorvane::testing {

inline DirectoryAttempt failedAttempt(IoType type, std::string message) {
  DirectoryAttempt attempt;
  attempt.type = type;
  attempt.message = std::move(message);
  return attempt;
}

inline DirectoryAttempt missingParent() {
  return failedAttempt(IoType::kDoesNotExist, "No such file or directory");
}
inline DirectoryAttempt alreadyExists() {
  return failedAttempt(IoType::kAlreadyExists, "File exists");
}
inline DirectoryAttempt accessDenied() {
  return failedAttempt(IoType::kPermissionDenied, "Permission denied");
}
inline DirectoryAttempt sharingViolation() {
  DirectoryAttempt attempt = failedAttempt(IoType::kPermissionDenied, "Sharing violation");
  attempt.sharingViolation = true;
  return attempt;
}

class FakeFileSystem final : public FileSystem {
 public:
  // What the calls on each path answer, in turn; a path with no answers left is created.
  std::map<std::string, std::deque<DirectoryAttempt>> directoryAnswers;
  // What each path is; a path not listed has no status to give.
  std::map<std::string, PathStatus> statuses;
  // Error codes that the open, a write or the close of a path fail with.
  std::map<std::string, int> openErrors;
  std::map<std::string, int> writeErrors;
  std::map<std::string, int> closeErrors;
  // Bytes that reach a file before its write fails.
  size_t bytesBeforeWriteError = 0;
  // Whether names in any letter case are the same name here.
  bool ignoresCase = false;

  // Every call, in order: "mkdir P", "stat P", "open P", "write P N", "close P", "pause MS".
  std::vector<std::string> calls;
  // What each opened file holds.
  std::map<std::string, std::string> files;

  DirectoryAttempt createDirectory(const std::string& path) override {
    calls.push_back("mkdir " + path);
    std::deque<DirectoryAttempt>& answers = directoryAnswers[path];
    if (answers.empty()) {
      DirectoryAttempt made;
      made.created = true;
      return made;
    }
    DirectoryAttempt answer = answers.front();
    answers.pop_front();
    return answer;
  }

  PathStatus statusOf(const std::string& path) override {
    calls.push_back("stat " + path);
    const auto found = statuses.find(path);
    return found == statuses.end() ? PathStatus::kUnknown : found->second;
  }

  OpenedFile openOutputFile(const std::string& path) override {
    calls.push_back("open " + path);
    OpenedFile opened;
    if (const auto error = openErrors.find(path); error != openErrors.end()) {
      opened.error = error->second;
      return opened;
    }
    files[path].clear();
    opened.file = std::make_unique<File>(*this, path);
    return opened;
  }

  void pause(std::chrono::milliseconds duration) override {
    calls.push_back("pause " + std::to_string(duration.count()));
  }

  bool namesIgnoreCase() const override { return ignoresCase; }

 private:
  class File final : public OutputFile {
   public:
    File(FakeFileSystem& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
    ~File() override {
      if (!closed_) owner_.calls.push_back("destroyed open " + path_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int write(std::string_view bytes) override {
      owner_.calls.push_back("write " + path_ + " " + std::to_string(bytes.size()));
      if (const auto error = owner_.writeErrors.find(path_); error != owner_.writeErrors.end()) {
        owner_.files[path_].append(bytes.substr(0, owner_.bytesBeforeWriteError));
        return error->second;
      }
      owner_.files[path_].append(bytes);
      return 0;
    }

    int close() override {
      closed_ = true;
      owner_.calls.push_back("close " + path_);
      const auto error = owner_.closeErrors.find(path_);
      return error == owner_.closeErrors.end() ? 0 : error->second;
    }

   private:
    FakeFileSystem& owner_;
    std::string path_;
    bool closed_ = false;
  };
};

}  // namespace sorvane::testing
