#pragma once

// The URL list file split into its prefix list and suffix list (splitURLs), read
// from the file only as far as the lists are asked for.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/decoder.h"
#include "failure/failure.h"
#include "listfile/line_list.h"
#include "listfile/line_reader.h"
#include "platform/input_file.h"

namespace sorvane {

class ListFile {
 public:
  // Takes the opened file and the decoder of the run's code page; reads nothing yet.
  // `path` is the list file's name as typed, for failure texts.
  ListFile(std::unique_ptr<InputFile> file, std::unique_ptr<Decoder> decoder, std::string path);
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;

  // The first request for either list (any call below) reads the count line and,
  // when the count is 1 or more, the prefix lines and the first suffix line.
  // Throws the failure of a list without a count line, of a count that is not an
  // integer, or of text that cannot be read, each when the text concerned is needed,
  // and the same failure again on every later call.

  // The prefix list: at most the count's lines after the count line.
  const LineList& prefixes();
  // The number of lines the prefix list really holds (never the count itself).
  int64_t prefixCount();
  // Whether suffix line `index` (from 0) exists, reading the lines up to it if
  // need be; asking past the last line reads the text to its end. False, reading
  // nothing, when the prefix list is empty.
  bool hasSuffix(size_t index);
  // Suffix line `index`; the view points into this object. REQUIRES: hasSuffix(index).
  std::string_view suffix(size_t index) const { return suffixes_[index]; }
  // The whole suffix list, reading the text to its end if need be; empty, reading
  // nothing, when the prefix list is empty (nobody forms a URL or name then).
  const LineList& suffixes();

 private:
  void start();
  void split();
  bool readLine();
  bool readSuffix();

  LineReader reader_;
  std::string line_;  // reused for each line read
  bool started_ = false;
  bool textEnded_ = false;
  std::optional<Failure> failure_;
  LineList prefixes_;
  LineList suffixes_;
};

}  // namespace sorvane
