#pragma once

// The count at the head of a URL list.

#include <cstdint>
#include <optional>
#include <string_view>

namespace sorvane {

// Reads the integer that `line` (UTF-8) holds: white space, opening parentheses,
// one optional minus sign, a decimal, "0x" or "0o" numeral, as many closing
// parentheses, white space. The exact value is wrapped modulo 2^64 into the
// signed range. Empty when `line` has any other form.
std::optional<int64_t> readCount(std::string_view line);

}  // namespace sorvane
