/*
 * Decodes UTF-8, UTF-16 and UTF-32 without keeping state between calls. Each decoder walks the
 * input with an index that moves on only after a whole character has been written, so the consumed
 * count ends on a character boundary. A cut-off character at the end of the input stops the loop
 * quietly, or counts as undecodable when no more input will come.
 */
#include <algorithm>
#include <cstring>

#include "codepage/code_point_sink.h"
#include "codepage/decoder_families.h"

namespace sorvane {

namespace {

const unsigned char* bytesOf(std::string_view input) {
  return reinterpret_cast<const unsigned char*>(input.data());
}

enum class Sequence { kChar, kIncomplete, kInvalid };

// The RFC 3629 sequence at p[0..available): sets `length` and `cp` for a
// well-formed one. Only an unbroken prefix of a valid sequence is incomplete.
Sequence utf8Sequence(const unsigned char* p, size_t available, size_t& length, char32_t& cp) {
  // Read without a check: the caller must pass at least one byte.
  const unsigned char lead = p[0];
  // The second byte's range is what rules out overlong forms, surrogates and
  // values above U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) {
    length = 1;
    cp = lead;
    return Sequence::kChar;
  } else if (lead < 0xC2) {
    // 0x80 to 0xBF are continuation bytes and cannot lead; 0xC0 and 0xC1 could only begin overlong
    // forms of ASCII.
    return Sequence::kInvalid;
  } else if (lead < 0xE0) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead < 0xF0) {
    length = 3;
    cp = lead & 0x0F;
    // Below 0xA0 the value would fit in two bytes: E0 9F BF would be U+07FF.
    if (lead == 0xE0) low = 0xA0;
    // ED A0 80 would be U+D800, the first surrogate.
    if (lead == 0xED) high = 0x9F;
  } else if (lead < 0xF5) {
    length = 4;
    cp = lead & 0x07;
    // Below 0x90 the value would be under U+10000 and fit in three bytes.
    if (lead == 0xF0) low = 0x90;
    // F4 90 80 80 would be U+110000, just past the last code point.
    if (lead == 0xF4) high = 0x8F;
  } else {
    return Sequence::kInvalid;
  }
  for (size_t k = 1; k < length; ++k) {
    // Checked before the read, so p[k] stays within the input. Bytes that are present are still
    // judged first: E2 28 is invalid, not incomplete.
    if (k == available) return Sequence::kIncomplete;
    const unsigned char b = p[k];
    if (b < low || b > high) return Sequence::kInvalid;
    // The narrowed range applies to the second byte alone; later ones may be anything from 0x80 to
    // 0xBF.
    low = 0x80;
    high = 0xBF;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  return Sequence::kChar;
}

// Copies the ASCII bytes at the start of p[0..limit) to `out`; returns their count.
size_t copyAscii(const unsigned char* p, size_t limit, char32_t* out) {
  size_t k = 0;
  for (; k + 8 <= limit; k += 8) {
    uint64_t word;
    std::memcpy(&word, p + k, sizeof word);
    // A set top bit in one of the eight bytes means non-ASCII. The mask is the same for each byte,
    // so the machine's byte order does not matter.
    if (word & 0x8080808080808080ull) break;
    for (size_t j = 0; j < 8; ++j) out[k + j] = p[k + j];
  }
  // Handles the last few bytes, and also the ASCII ones at the front of a word that stopped the
  // loop above.
  for (; k < limit && p[k] < 0x80; ++k) out[k] = p[k];
  return k;
}

class Utf8Decoder final : public Decoder {
 public:
  DecodeResult decode(std::string_view input, bool atEnd, size_t maxChars,
                      std::u32string& out) override {
    const unsigned char* p = bytesOf(input);
    const size_t n = input.size();
    CodePointSink sink(out, std::min(maxChars, n));
    DecodeResult result;
    size_t i = 0;
    while (i < n && !sink.full()) {
      if (p[i] < 0x80) {
        // At least one byte is copied here, since p[i] is ASCII and both limits are above zero;
        // the loop therefore moves on.
        const size_t run = copyAscii(p + i, std::min(n - i, sink.room()), sink.next());
        sink.advance(run);
        i += run;
        continue;
      }
      size_t length = 0;
      char32_t cp = 0;
      const Sequence s = utf8Sequence(p + i, n - i, length, cp);
      if (s == Sequence::kInvalid || (s == Sequence::kIncomplete && atEnd)) {
        result.undecodable = true;
        break;
      }
      // Leaves i at the lead byte, so the caller hands in the whole sequence again with more
      // bytes.
      if (s == Sequence::kIncomplete) break;
      sink.put(cp);
      i += length;
    }
    sink.finish();
    result.consumed = i;
    return result;
  }
};

template <bool kBigEndian>
char32_t unit16(const unsigned char* p) {
  return kBigEndian ? static_cast<char32_t>(p[0] << 8 | p[1])
                    : static_cast<char32_t>(p[1] << 8 | p[0]);
}

template <bool kBigEndian>
char32_t unit32(const unsigned char* p) {
  // The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit a
  // signed int.
  return kBigEndian ? static_cast<char32_t>(p[0]) << 24 | static_cast<char32_t>(p[1]) << 16 |
                          static_cast<char32_t>(p[2]) << 8 | p[3]
                    : static_cast<char32_t>(p[3]) << 24 | static_cast<char32_t>(p[2]) << 16 |
                          static_cast<char32_t>(p[1]) << 8 | p[0];
}

template <bool kBigEndian>
class Utf16Decoder final : public Decoder {
 public:
  DecodeResult decode(std::string_view input, bool atEnd, size_t maxChars,
                      std::u32string& out) override {
    const unsigned char* p = bytesOf(input);
    const size_t n = input.size();
    // Rounded up so that an odd last byte still finds room: with 3 bytes the room is 2, and after
    // one character the loop runs again and sees the lone byte.
    CodePointSink sink(out, std::min(maxChars, (n + 1) / 2));
    DecodeResult result;
    size_t i = 0;
    while (i < n && !sink.full()) {
      const size_t left = n - i;
      if (left < 2) {
        result.undecodable = atEnd;
        break;
      }
      const char32_t u = unit16<kBigEndian>(p + i);
      if (u < 0xD800 || u > 0xDFFF) {
        sink.put(u);
        i += 2;
        continue;
      }
      // A low surrogate with no high one before it.
      if (u >= 0xDC00) {
        result.undecodable = true;
        break;
      }
      if (left < 4) {
        result.undecodable = atEnd;
        break;
      }
      const char32_t low = unit16<kBigEndian>(p + i + 2);
      if (low < 0xDC00 || low > 0xDFFF) {
        // The high surrogate is the one reported, as i has not moved; the unit after it may be a
        // valid character.
        result.undecodable = true;
        break;
      }
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      sink.put(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
      i += 4;
    }
    sink.finish();
    result.consumed = i;
    return result;
  }
};

template <bool kBigEndian>
class Utf32Decoder final : public Decoder {
 public:
  DecodeResult decode(std::string_view input, bool atEnd, size_t maxChars,
                      std::u32string& out) override {
    const unsigned char* p = bytesOf(input);
    const size_t n = input.size();
    // Rounded up for the same reason as in UTF-16: 5 bytes give room for 2, so the leftover byte
    // is noticed.
    CodePointSink sink(out, std::min(maxChars, (n + 3) / 4));
    DecodeResult result;
    size_t i = 0;
    while (i < n && !sink.full()) {
      if (n - i < 4) {
        result.undecodable = atEnd;
        break;
      }
      const char32_t v = unit32<kBigEndian>(p + i);
      if ((v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) {
        result.undecodable = true;
        break;
      }
      sink.put(v);
      i += 4;
    }
    sink.finish();
    result.consumed = i;
    return result;
  }
};

}  // namespace

std::unique_ptr<Decoder> makeUnicodeDecoder(uint32_t codePage) {
  switch (codePage) {
    case 65001: return std::make_unique<Utf8Decoder>();
    // The template argument is the byte order: false reads little endian, true big endian.
    case 1200: return std::make_unique<Utf16Decoder<false>>();
    case 1201: return std::make_unique<Utf16Decoder<true>>();
    case 12000: return std::make_unique<Utf32Decoder<false>>();
    case 12001: return std::make_unique<Utf32Decoder<true>>();
    default: return nullptr;
  }
}

}  // namespace sorvane
