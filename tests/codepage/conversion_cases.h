#pragma once

// Tables of decoding and encoding cases. The rows that hold on every platform
// are in system_decoder_test.cc and encoder_test.cc; the rows where the
// platform's own conversion decides are in their *_posix_test.cc and
// *_win32_test.cc.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "codepage/decoder.h"
#include "codepage/encoder.h"
#include "decode_driver.h"
#include "text/utf8.h"

namespace sorvane::testing {

struct DecodeCase {
  const char* name;
  uint32_t codePage;
  std::string bytes;
  std::u32string text;  // delivered before any undecodable byte
  std::optional<size_t> undecodableAt;

  Decoded expected() const {
    Decoded d;
    d.text = text;
    d.undecodableAt = undecodableAt;
    return d;
  }
};

// Each case decoded as one block.
inline void expectDecodedWhole(std::span<const DecodeCase> cases) {
  for (const DecodeCase& c : cases) {
    const auto decoder = makeDecoder(c.codePage);
    if (!decoder) {
      ADD_FAILURE() << c.name << ": no decoder";
      continue;
    }
    EXPECT_EQ(decodeWhole(*decoder, c.bytes), c.expected()) << c.name;
  }
}

// Each case with a block edge after each of its bytes in turn: the same outcome.
inline void expectBlockEdgesChangeNothing(std::span<const DecodeCase> cases) {
  for (const DecodeCase& c : cases) {
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      const auto decoder = makeDecoder(c.codePage);
      if (!decoder) {
        ADD_FAILURE() << c.name << ": no decoder";
        break;
      }
      EXPECT_EQ(decodeInBlocks(*decoder, c.bytes, {cut}), c.expected())
          << c.name << ", block edge after byte " << cut;
    }
  }
}

// The program's text for a code point sequence (escapes included).
inline std::string textOf(std::u32string_view cps) {
  std::string out;
  for (char32_t c : cps) appendUtf8(out, c);
  return out;
}

inline std::string hex(std::string_view bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char b : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", b);
    out += buffer;
  }
  return out;
}

struct EncodeCase {
  const char* name;
  uint32_t codePage;
  std::u32string text;  // U+DC80 + b is an escaped byte b
  std::string bytes;
};

inline void expectEncoded(std::span<const EncodeCase> cases) {
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(hex(encodeText(c.codePage, textOf(c.text))), hex(c.bytes)) << c.name;
  }
}

}  // namespace sorvane::testing
