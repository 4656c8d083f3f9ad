#include "listfile/line_reader.h"

#include "platform/system_error.h"
#include "text/utf8.h"

namespace sorvane {

namespace {

// Bytes asked for by one read: 8096, not 8192, on purpose. The block edges decide
// how far the file has been read when a line is handed out, and so which lines
// come before a read that fails.
constexpr size_t kBlockSize = 8096;
constexpr size_t kCharsPerStep = 2048;

bool isTrimmed(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

LineReader::LineReader(std::unique_ptr<InputFile> file, std::unique_ptr<Decoder> decoder,
                       std::string path)
    : file_(std::move(file)), decoder_(std::move(decoder)), path_(std::move(path)) {
  decoded_.reserve(kCharsPerStep);
}

void LineReader::raise() {
  file_.reset();
  throw *fault_;
}

// Reads the next block behind the bytes still waiting, or finds the end of the file.
void LineReader::readBlock() {
  bytes_.erase(0, bytesDone_);
  bytesDone_ = 0;
  const size_t kept = bytes_.size();
  bytes_.resize(kept + kBlockSize);
  const ReadResult result = file_->read(bytes_.data() + kept, kBlockSize);
  bytes_.resize(kept + result.bytes);
  if (result.error != 0) {
    fault_ = systemFailure(path_, "hGetContents", result.error);
    raise();
  }
  if (result.bytes == 0) {
    endOfFile_ = true;
    file_.reset();
  }
}

// Decodes the next step's characters into decoded_; false at the end of the text.
bool LineReader::decodeMore() {
  decoded_.clear();
  decodedDone_ = 0;
  for (;;) {
    if (fault_) raise();
    const std::string_view waiting = std::string_view(bytes_).substr(bytesDone_);
    if (!waiting.empty() || endOfFile_) {
      const DecodeResult result = decoder_->decode(waiting, endOfFile_, kCharsPerStep, decoded_);
      bytesDone_ += result.consumed;
      if (result.error != 0) {
        fault_ = systemFailure(path_, "hGetContents", result.error);
      } else if (result.undecodable ||
                 (endOfFile_ && decoded_.empty() && bytesDone_ < bytes_.size())) {
        // The second case is a decoder that leaves bytes behind at the end: they
        // can never decode, so they count as undecodable rather than loop forever.
        fault_ =
            Failure::io(path_, "hGetContents", IoType::kInvalidArgument, "invalid byte sequence");
      }
      if (!decoded_.empty()) return true;
      if (fault_) raise();
      if (endOfFile_) return false;
      if (result.consumed != 0) continue;
    }
    readBlock();
  }
}

bool LineReader::next(std::string& line) {
  line.clear();
  // Length of the line up to its last character that trimming keeps.
  size_t kept = 0;
  for (;;) {
    if (decodedDone_ == decoded_.size() && !decodeMore()) break;
    const char32_t* p = decoded_.data() + decodedDone_;
    const char32_t* const end = decoded_.data() + decoded_.size();
    bool ended = false;
    for (; p != end; ++p) {
      const char32_t c = *p;
      if (c == '\n') {
        ended = true;
        ++p;
        break;
      }
      // A CR before an LF always sits at the end of its line, where trimming
      // drops it, so CR LF needs no folding of its own.
      if (isTrimmed(c)) {
        if (!line.empty()) line.push_back(static_cast<char>(c));
      } else if (c < 0x80) {
        line.push_back(static_cast<char>(c));
        kept = line.size();
      } else {
        appendUtf8(line, c);
        kept = line.size();
      }
    }
    decodedDone_ = static_cast<size_t>(p - decoded_.data());
    if (ended) {
      if (kept != 0) break;
      line.clear();
    }
  }
  line.resize(kept);
  return kept != 0;
}

}  // namespace sorvane
