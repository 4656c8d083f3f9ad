/*
 * Checks the written forms of IP addresses without converting them to binary. An IPv6 text is
 * split at its first "::", each side is counted in 16-bit units by groupUnits, and the sum
 * decides. A dotted tail is handed to isIpv4Address.
 */
#include "uri/ip_literal.h"

#include "uri/char_class.h"

namespace sorvane {

using namespace uri_chars;

namespace {

bool isDecOctet(std::string_view text) {
  // Three digits at most keep the value within 999, so it cannot overflow.
  if (text.empty() || text.size() > 3) return false;
  int value = 0;
  for (char c : text) {
    if (!isDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  // "0" passes, "00" and "01" do not.
  return value <= 255 && (text.size() == 1 || text[0] != '0');
}

bool isH16(std::string_view text) {
  if (text.empty() || text.size() > 4) return false;
  for (char c : text) {
    if (!isHexDigit(c)) return false;
  }
  return true;
}

// Counts the 16-bit units of ":"-separated groups; an IPv4 address is two units and
// may stand only last, and only where `allowIpv4` says so. -1 when malformed.
int groupUnits(std::string_view text, bool allowIpv4) {
  // An empty side of the gap is legal, as in "::1" or "1::"; an entirely empty text still fails,
  // since 0 is not 8.
  if (text.empty()) return 0;
  int units = 0;
  size_t start = 0;
  while (true) {
    const size_t colon = text.find(':', start);
    const std::string_view group = text.substr(
        start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    if (colon == std::string_view::npos) {
      if (isH16(group)) return units + 1;
      if (allowIpv4 && isIpv4Address(group)) return units + 2;
      return -1;
    }
    // A dotted address followed by ":" is refused here, because it is no hex group.
    if (!isH16(group)) return -1;
    ++units;
    start = colon + 1;
  }
}

}  // namespace

bool isIpv4Address(std::string_view text) {
  int octets = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string_view octet =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!isDecOctet(octet)) return false;
    ++octets;
    if (dot == std::string_view::npos) return octets == 4;
    // A dot after the fourth octet settles it, so "1.2.3.4." and "1.2.3.4.5" stop here.
    if (octets == 4) return false;
    start = dot + 1;
  }
}

bool isIpv6Address(std::string_view text) {
  const size_t gap = text.find("::");
  if (gap == std::string_view::npos) return groupUnits(text, true) == 8;
  const std::string_view before = text.substr(0, gap);
  const std::string_view after = text.substr(gap + 2);
  // A third colon next to the gap, or a second gap, leaves an empty group behind,
  // which groupUnits refuses.
  const int head = groupUnits(before, false);
  // Only the tail may end in a dotted address, since the head is followed by the gap.
  const int tail = groupUnits(after, true);
  if (head < 0 || tail < 0) return false;
  // The gap stands for at least one group, so "1:2:3:4:5:6:7::" passes with 7 and an eighth group
  // would not.
  return head + tail <= 7;
}

bool isIpvFuture(std::string_view text) {
  // The shortest form has four characters, as in "v1.a".
  if (text.size() < 4 || (text[0] != 'v' && text[0] != 'V')) return false;
  size_t at = 1;
  while (at < text.size() && isHexDigit(text[at])) ++at;
  if (at == 1 || at >= text.size() || text[at] != '.') return false;
  ++at;
  if (at == text.size()) return false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (!isUnreserved(c) && !isSubDelim(c) && c != ':') return false;
  }
  return true;
}

}  // namespace sorvane
