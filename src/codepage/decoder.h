#pragma once

// Incremental decoding of a code page's bytes into Unicode code points.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sorvane {

struct [[nodiscard]] DecodeResult {
  size_t consumed = 0;       // bytes of the input turned into code points
  bool undecodable = false;  // decoding stopped at an undecodable byte at input[consumed]
  int error = 0;             // a system error code of the conversion itself, or 0
};

class Decoder {
 public:
  virtual ~Decoder() = default;
  // Decodes from the start of `input`, appending at most `maxChars` code points to
  // `out`. An incomplete sequence at the end of `input` is left unconsumed (it waits
  // for more bytes) unless `atEnd`, when it is undecodable. Every character before
  // an undecodable byte is delivered first; the byte is reported only by a call that
  // still has room. A call that consumes nothing and reports nothing needs more input.
  // The decoder keeps no bytes of its own: unconsumed bytes are handed in again.
  virtual DecodeResult decode(std::string_view input, bool atEnd, size_t maxChars,
                              std::u32string& out) = 0;
};

// The decoder for a Windows code page number, or null when the code page is
// not available here.
std::unique_ptr<Decoder> makeDecoder(uint32_t codePage);

}  // namespace sorvane
