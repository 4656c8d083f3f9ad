/*
 * Derives from a parsed Uri the host and port to connect to, the authority text for messages, and
 * whether the scheme is https. It relies on the form toURI gives the parts: a port keeps its
 * leading ":" with only digits after it, and an IP literal keeps its brackets.
 */
#include "uri/endpoint.h"

#include <string_view>

#include "failure/failure.h"
#include "uri/user_info.h"

namespace sorvane {

namespace {

constexpr int64_t kDefaultPort = 80;

// Folds the digits in unsigned arithmetic, where wrapping is defined; the result
// is the two's-complement reading of the 64 bits.
int64_t wrappedValue(std::string_view digits) {
  uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
  // For example, 18446744073709551615 comes out as -1.
  return static_cast<int64_t>(value);
}

std::string hostText(const std::string& host) {
  // "[::1]" becomes "::1".
  if (host.size() >= 2 && host.front() == '[') return host.substr(1, host.size() - 2);
  return host;
}

}  // namespace

Endpoint endpointOf(const Uri& uri) {
  if (!uri.authority) return Endpoint{"", kDefaultPort};
  const Authority& authority = *uri.authority;
  if (authority.port.empty()) return Endpoint{hostText(authority.host), kDefaultPort};
  // Tested before the conversion below, since wrappedValue would turn the missing digits into port
  // 0.
  if (authority.port == ":") {
    throw Failure::user("Network.HTTP.Base.getAuth: Error parsing URI authority '" +
                        authorityText(uri) + "'");
  }
  return Endpoint{hostText(authority.host),
                  wrappedValue(std::string_view(authority.port).substr(1))};
}

std::string authorityText(const Uri& uri) {
  if (!uri.authority) return "";
  return maskedUserInfo(uri.authority->userInfo) + uri.authority->host + uri.authority->port;
}

bool isHttps(const Uri& uri) {
  constexpr std::string_view kHttps = "https:";
  // The size test keeps the index in range and rules out longer schemes.
  if (uri.scheme.size() != kHttps.size()) return false;
  for (size_t i = 0; i < kHttps.size(); ++i) {
    char c = uri.scheme[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kHttps[i]) return false;
  }
  return true;
}

}  // namespace sorvane
