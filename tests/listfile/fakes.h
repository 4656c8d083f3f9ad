#pragma once

// Stand-ins for the list file's inputs: a file that hands out its bytes in small
// reads and records how far it has been read, and two small decoders.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "codepage/decoder.h"
#include "platform/input_file.h"

namespace sorvane::testing {

// What the reader did to a FakeFile; owned by the test, so it outlives the file.
struct FileTrace {
  size_t delivered = 0;   // bytes handed out so far
  bool endSeen = false;   // a read has returned the end of the file
  size_t largestAsk = 0;  // the largest capacity a read asked for
  bool closed = false;    // the file object was destroyed
};

class FakeFile final : public InputFile {
 public:
  // Hands out at most `readSize` bytes per read; the read at byte `errorAt`
  // fails with `errorCode`.
  FakeFile(std::string bytes, FileTrace& trace, size_t readSize = 1,
           std::optional<size_t> errorAt = std::nullopt, int errorCode = 0)
      : bytes_(std::move(bytes)),
        trace_(trace),
        readSize_(readSize),
        errorAt_(errorAt),
        errorCode_(errorCode) {}
  ~FakeFile() override { trace_.closed = true; }

  ReadResult read(char* buffer, size_t capacity) override {
    trace_.largestAsk = std::max(trace_.largestAsk, capacity);
    const size_t at = trace_.delivered;
    if (errorAt_ && at == *errorAt_) return {0, errorCode_};
    size_t n = std::min({capacity, readSize_, bytes_.size() - at});
    if (errorAt_ && at < *errorAt_) n = std::min(n, *errorAt_ - at);
    if (n == 0) trace_.endSeen = true;
    bytes_.copy(buffer, n, at);
    trace_.delivered += n;
    return {n, 0};
  }

 private:
  std::string bytes_;
  FileTrace& trace_;
  size_t readSize_;
  std::optional<size_t> errorAt_;
  int errorCode_;
};

// Each byte is the code point of the same value, except the bytes listed as
// undefined (undecodable) and `errorByte`, at which the conversion fails with
// `errorCode`.
class ByteDecoder final : public Decoder {
 public:
  explicit ByteDecoder(std::string undefined = "\x81", int errorCode = 0, char errorByte = '\xFE')
      : undefined_(std::move(undefined)), errorCode_(errorCode), errorByte_(errorByte) {}

  DecodeResult decode(std::string_view input, bool, size_t maxChars, std::u32string& out) override {
    size_t i = 0;
    for (; i < input.size() && i < maxChars; ++i) {
      if (errorCode_ != 0 && input[i] == errorByte_) return {i, false, errorCode_};
      if (undefined_.find(input[i]) != std::string::npos) return {i, true, 0};
      out.push_back(static_cast<unsigned char>(input[i]));
    }
    return {i, false, 0};
  }

 private:
  std::string undefined_;
  int errorCode_;
  char errorByte_;
};

// Strict UTF-8.
class Utf8Decoder final : public Decoder {
 public:
  DecodeResult decode(std::string_view input, bool atEnd, size_t maxChars,
                      std::u32string& out) override {
    size_t i = 0;
    for (size_t made = 0; i < input.size() && made < maxChars; ++made) {
      const auto byte = [&](size_t k) { return static_cast<unsigned char>(input[k]); };
      const unsigned lead = byte(i);
      if (lead < 0x80) {
        out.push_back(lead);
        ++i;
        continue;
      }
      const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                            : lead >= 0xE0 && lead <= 0xEF ? 3
                            : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                           : 0;
      if (length == 0) return {i, true, 0};
      char32_t cp = lead & (0x7F >> length);
      for (size_t k = 1; k < length; ++k) {
        if (i + k == input.size()) return {i, atEnd, 0};
        if ((byte(i + k) & 0xC0) != 0x80) return {i, true, 0};
        cp = (cp << 6) | (byte(i + k) & 0x3F);
      }
      const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
      if (cp < smallest || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {i, true, 0};
      out.push_back(cp);
      i += length;
    }
    return {i, false, 0};
  }
};

}  // namespace sorvane::testing
