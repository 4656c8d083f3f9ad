#include "listfile/list_file.h"

#include "listfile/count_line.h"

namespace sorvane {

ListFile::ListFile(std::unique_ptr<InputFile> file, std::unique_ptr<Decoder> decoder,
                   std::string path)
    : reader_(std::move(file), std::move(decoder), std::move(path)) {}

void ListFile::start() {
  if (failure_) throw *failure_;
  if (started_) return;
  started_ = true;
  try {
    split();
  } catch (const Failure& failure) {
    failure_ = failure;
    throw;
  }
}

void ListFile::split() {
  if (!reader_.next(line_)) {
    throw Failure::pattern("(39,1)-(40,45)", "function splitURLs");
  }
  const std::optional<int64_t> count = readCount(line_);
  if (!count) throw Failure::plain("Prelude.read: no parse");
  // With no prefix the suffixes are never needed, so nothing more is read.
  if (*count <= 0) return;
  for (int64_t i = 0; i < *count; ++i) {
    if (!reader_.next(line_)) {
      textEnded_ = true;
      return;
    }
    prefixes_.push_back(line_);
  }
  readSuffix();
}

bool ListFile::readSuffix() {
  if (textEnded_ || prefixes_.empty()) return false;
  if (!reader_.next(line_)) {
    textEnded_ = true;
    return false;
  }
  suffixes_.push_back(line_);
  return true;
}

const LineList& ListFile::prefixes() {
  start();
  return prefixes_;
}

int64_t ListFile::prefixCount() { return static_cast<int64_t>(prefixes().size()); }

bool ListFile::hasSuffix(size_t index) {
  start();
  while (suffixes_.size() <= index) {
    if (!readSuffix()) return false;
  }
  return true;
}

const LineList& ListFile::suffixes() {
  start();
  while (readSuffix()) {
  }
  return suffixes_;
}

}  // namespace sorvane
