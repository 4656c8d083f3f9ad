#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane {

// What the code points 0xDC80..0xDCFF stand for in a text (text/utf8.h).
enum class EscapedBytes {
  kRestore,   // undecodable bytes of words that arrived as bytes: written back as those bytes
  kLeaveOut,  // lone surrogates of words that arrived as UTF-16: no code page represents them
};

// `text` (UTF-8, text/utf8.h) as bytes of a Windows code page: UTF-8/16/32 by
// hand, the built-in single-byte tables, or the system's conversion library.
// Characters the code page cannot represent are left out; an escaped byte is
// handled as `escapes` says. An unknown code page gives UTF-8. Never fails.
std::string encodeText(uint32_t codePage, std::string_view text,
                       EscapedBytes escapes = EscapedBytes::kRestore);

}  // namespace sorvane
