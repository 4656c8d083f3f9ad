#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane {

// `text` (UTF-8, text/utf8.h) as bytes of a Windows code page. Characters the code
// page cannot represent are left out; an escaped byte is written as that byte.
std::string encodeText(uint32_t codePage, std::string_view text);

}  // namespace sorvane
