#pragma once

// The integer of a "Content-Length" value, read the lenient way servers are
// answered here: leading white space, any depth of parentheses, a minus sign,
// decimal, 0x hexadecimal or 0o octal digits, and whatever follows ignored.

#include <cstdint>
#include <optional>
#include <string_view>

namespace sorvane {

// The first integer of `value`, or nothing when it does not start with one (a
// fraction, an exponent or a leading "+" is no integer). Wraps modulo 2^64.
std::optional<int64_t> readContentLength(std::string_view value);

}  // namespace sorvane
