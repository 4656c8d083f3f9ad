#pragma once

// Drives a Decoder as a file reader does, so that tests can cut the input into
// blocks anywhere and compare the outcome.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/decoder.h"

namespace sorvane::testing {

struct Decoded {
  std::u32string text;                  // every code point delivered
  std::optional<size_t> undecodableAt;  // offset in the whole input
  int error = 0;

  bool operator==(const Decoded&) const = default;
};

// Feeds `bytes` in blocks that end at each offset of `cuts` (ascending) and at the
// end, then signals the end. Bytes a call leaves unconsumed are handed in again,
// followed by the next block, once a call makes no progress.
inline Decoded decodeInBlocks(Decoder& decoder, std::string_view bytes, std::vector<size_t> cuts,
                              size_t pieceSize = 2048) {
  cuts.push_back(bytes.size());
  Decoded result;
  std::string pending;
  size_t pendingAt = 0;  // offset of pending[0] in `bytes`
  size_t fed = 0;
  size_t nextCut = 0;
  bool atEnd = false;
  for (int calls = 0; calls < 100000; ++calls) {
    std::u32string piece;
    const DecodeResult step = decoder.decode(pending, atEnd, pieceSize, piece);
    EXPECT_LE(piece.size(), pieceSize);
    EXPECT_LE(step.consumed, pending.size());
    result.text += piece;
    pending.erase(0, step.consumed);
    pendingAt += step.consumed;
    if (step.error != 0) {
      result.error = step.error;
      return result;
    }
    if (step.undecodable) {
      result.undecodableAt = pendingAt;
      return result;
    }
    if (!piece.empty() || step.consumed != 0) continue;
    if (atEnd) {
      EXPECT_TRUE(pending.empty()) << "bytes left behind at the end: " << pending.size();
      return result;
    }
    while (nextCut < cuts.size() && cuts[nextCut] <= fed) ++nextCut;
    if (nextCut < cuts.size()) {
      pending.append(bytes.substr(fed, cuts[nextCut] - fed));
      fed = cuts[nextCut];
    } else {
      atEnd = true;
    }
  }
  ADD_FAILURE() << "decoder makes no progress";
  return result;
}

// The outcome of decoding `bytes` as one block.
inline Decoded decodeWhole(Decoder& decoder, std::string_view bytes) {
  return decodeInBlocks(decoder, bytes, {});
}

// A readable form of code points for failure messages: "U+0041 U+00E9".
inline std::string codePointsText(const std::u32string& text) {
  std::string out;
  char buffer[16];
  for (char32_t c : text) {
    std::snprintf(buffer, sizeof buffer, "%sU+%04X", out.empty() ? "" : " ",
                  static_cast<unsigned>(c));
    out += buffer;
  }
  return out;
}

inline std::ostream& operator<<(std::ostream& os, const Decoded& d) {
  os << "[" << codePointsText(d.text) << "]";
  if (d.undecodableAt) os << " undecodable at " << *d.undecodableAt;
  if (d.error) os << " error " << d.error;
  return os;
}

}  // namespace sorvane::testing
