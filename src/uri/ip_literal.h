#pragma once

#include <string_view>

namespace sorvane {

// True when `text` is an IPv6 address in any of its written forms: eight groups of
// one to four hex digits, at most one "::" standing for one or more groups, and an
// optional dotted IPv4 address in place of the last two groups. No zone identifier.
bool isIpv6Address(std::string_view text);

// True when `text` is "v" or "V", hex digits, ".", then unreserved characters,
// sub-delimiters or ":" (at least one of each run).
bool isIpvFuture(std::string_view text);

// True for four dotted decimal octets 0 to 255 without leading zeros, e.g. "10.0.0.1".
bool isIpv4Address(std::string_view text);

}  // namespace sorvane
