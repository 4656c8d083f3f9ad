#pragma once

// The non-blank, trimmed lines of a text file, read and decoded only as far as
// they are asked for.

#include <memory>
#include <optional>
#include <string>

#include "codepage/decoder.h"
#include "failure/failure.h"
#include "platform/input_file.h"

namespace sorvane {

class LineReader {
 public:
  // Bytes are read from `file` a block at a time, only when the text decoded so
  // far is used up; `path` (as typed) names the file in failures.
  LineReader(std::unique_ptr<InputFile> file, std::unique_ptr<Decoder> decoder, std::string path);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Replaces `line` with the next line (UTF-8, never empty, no leading or trailing
  // space, TAB, CR or LF) and returns true; returns false at the end of the text.
  // Throws the "hGetContents" failure when the text it needs does not decode or
  // cannot be read; the same failure again on every later call.
  bool next(std::string& line);

 private:
  bool decodeMore();
  void readBlock();
  [[noreturn]] void raise();

  std::unique_ptr<InputFile> file_;  // released once the end has been read or a failure met
  std::unique_ptr<Decoder> decoder_;
  std::string path_;

  std::string bytes_;  // the block being decoded, after any incomplete sequence held over
  size_t bytesDone_ = 0;
  bool endOfFile_ = false;

  std::u32string decoded_;
  size_t decodedDone_ = 0;

  // Met while decoding ahead; raised only when the text behind it is needed.
  std::optional<Failure> fault_;
};

}  // namespace sorvane
