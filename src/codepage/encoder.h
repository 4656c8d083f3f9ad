#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane {

// `text` (UTF-8, text/utf8.h) as bytes of a Windows code page: UTF-8/16/32 by
// hand, the built-in single-byte tables, or the system's conversion library.
// Characters the code page cannot represent are left out; an escaped byte
// (0xDC80..0xDCFF) is written as that byte. An unknown code page gives UTF-8.
// Never fails.
std::string encodeText(uint32_t codePage, std::string_view text);

}  // namespace sorvane
