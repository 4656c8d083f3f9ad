/*
 * Splits a text on demand into a count line, up to that many prefix lines, and suffix lines to the
 * end. The list requests go through start(), which runs split() once; later suffixes are pulled
 * singly by readSuffix().
 */
#include "listfile/list_file.h"

#include "listfile/count_line.h"

namespace sorvane {

ListFile::ListFile(std::unique_ptr<InputFile> file, std::unique_ptr<Decoder> decoder,
                   std::string path)
    : reader_(std::move(file), std::move(decoder), std::move(path)) {}

void ListFile::start() {
  // Holds failures of split() alone; one met in a later suffix is repeated by the reader itself.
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

bool ListFile::readLine() {
  if (reader_.next(line_)) return true;
  textEnded_ = true;
  line_ = std::string();
  return false;
}

void ListFile::split() {
  if (!readLine()) {
    throw Failure::pattern("(39,1)-(40,45)", "function splitURLs");
  }
  const std::optional<int64_t> count = readCount(line_);
  if (!count) throw Failure::plain("Prelude.read: no parse");
  // With no prefix the suffixes are never needed, so nothing more is read; the
  // buffer may have grown with a long count line.
  if (*count <= 0) {
    line_ = std::string();
    return;
  }
  for (int64_t i = 0; i < *count; ++i) {
    // A count of 5 before three lines gives three prefixes and no suffix.
    if (!readLine()) return;
    prefixes_.push_back(std::move(line_));
  }
  // Read ahead, so a failure in this line surfaces even when just the prefixes were asked for.
  readSuffix();
}

bool ListFile::readSuffix() {
  if (textEnded_ || prefixes_.empty()) return false;
  if (!readLine()) return false;
  suffixes_.push_back(std::move(line_));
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
