// The URI scanner, with what is built on an accepted URI: its endpoint, the masked
// authority, and the request text that goes on the wire. The IP address forms are
// also held against the system's own reading of them.

#include <arpa/inet.h>

#include <string>
#include <string_view>

#include "failure/failure.h"
#include "fuzz_support.h"
#include "http/request.h"
#include "uri/endpoint.h"
#include "uri/ip_literal.h"
#include "uri/uri.h"

namespace sorvane::fuzz {
namespace {

std::string joined(const Uri& uri) {
  std::string text = uri.scheme;
  if (uri.authority)
    text += "//" + uri.authority->userInfo + uri.authority->host + uri.authority->port;
  return text + uri.path + uri.query + uri.fragment;
}

// Printable ASCII that a URI may hold literally.
bool isUriByte(char c) {
  return c > 0x20 && c < 0x7F && std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos;
}

void checkParts(std::string_view text, const Uri& uri) {
  const std::string input = shown(text);
  FUZZ_CHECK(joined(uri) == text, input + " joins to " + shown(joined(uri)));
  for (char c : text) FUZZ_CHECK(isUriByte(c), input);
  FUZZ_CHECK(uri.scheme.size() >= 2 && uri.scheme.back() == ':', input);
  FUZZ_CHECK(uri.path.find_first_of("?#") == std::string::npos, input);
  FUZZ_CHECK(uri.query.empty() || uri.query[0] == '?', input);
  FUZZ_CHECK(uri.query.find('#') == std::string::npos, input);
  FUZZ_CHECK(uri.fragment.empty() || uri.fragment[0] == '#', input);
  if (!uri.authority) {
    FUZZ_CHECK(!uri.path.starts_with("//"), input);
    return;
  }
  const Authority& a = *uri.authority;
  FUZZ_CHECK(uri.path.empty() || uri.path[0] == '/', input);
  FUZZ_CHECK(a.userInfo.empty() ||
                 (a.userInfo.back() == '@' && a.userInfo.find('@') == a.userInfo.size() - 1),
             input);
  FUZZ_CHECK(a.host.find_first_of("@/?#") == std::string::npos, input);
  if (!a.host.empty() && a.host[0] == '[') {
    FUZZ_CHECK(a.host.back() == ']', input);
  } else {
    FUZZ_CHECK(a.host.find(':') == std::string::npos, input);
  }
  FUZZ_CHECK(a.port.empty() || (a.port[0] == ':' &&
                                a.port.find_first_not_of("0123456789", 1) == std::string::npos),
             input);
}

// No report shows a password, and nothing from the URI can break the request's lines.
void checkUses(std::string_view text, const Uri& uri) {
  const std::string input = shown(text);
  try {
    const Endpoint endpoint = endpointOf(uri);
    const std::string host = uri.authority ? uri.authority->host : "";
    const bool literal = host.starts_with('[');
    FUZZ_CHECK(endpoint.host == (literal ? host.substr(1, host.size() - 2) : host), input);
    FUZZ_CHECK(endpoint.port == 80 || (uri.authority && uri.authority->port.size() > 1), input);
  } catch (const Failure& failure) {
    FUZZ_CHECK(uri.authority && uri.authority->port == ":", input + ": " + failure.text());
  }
  if (uri.authority) {
    const std::string& userInfo = uri.authority->userInfo;
    const size_t colon = userInfo.find(':');
    const std::string shownAuthority = authorityText(uri);
    if (colon != std::string::npos && colon + 2 < userInfo.size()) {
      FUZZ_CHECK(shownAuthority.starts_with(userInfo.substr(0, colon) + ":...@"), input);
    }
  }

  const Request request = completeHeaders(completeHeaders(newGetRequest(uri)));
  const std::string wire = requestText(request);
  const size_t lineEnd = wire.find("\r\n");
  FUZZ_CHECK(wire.starts_with("GET ") && lineEnd != std::string::npos, input);
  const std::string_view requestLine = std::string_view(wire).substr(0, lineEnd);
  FUZZ_CHECK(requestLine.ends_with(" HTTP/1.1"), input);
  const std::string_view target = requestLine.substr(4, requestLine.size() - 4 - 9);
  FUZZ_CHECK(!target.empty() && target.find_first_of(" \r\n") == std::string_view::npos, input);
  FUZZ_CHECK(target.find('#') == std::string_view::npos, input);
  // Every line of the head is a header line; only the last one is empty.
  FUZZ_CHECK(wire.ends_with("\r\n\r\n") && wire.find("\r\n\r\n") == wire.size() - 4, input);
  size_t lines = 0;
  for (size_t at = 0; (at = wire.find('\n', at)) != std::string::npos; ++at) {
    FUZZ_CHECK(at > 0 && wire[at - 1] == '\r', input);
    ++lines;
  }
  FUZZ_CHECK(lines == request.headers.size() + 2, input);
}

// inet_pton reads the same written forms: no zone, no leading zero in an IPv4
// octet, "::" for at least one group.
void checkAddresses(std::string_view text) {
  if (text.size() > 64 || text.find('\0') != std::string_view::npos) return;
  const std::string address(text);
  unsigned char bytes[16];
  const bool v6 = inet_pton(AF_INET6, address.c_str(), bytes) == 1;
  const bool v4 = inet_pton(AF_INET, address.c_str(), bytes) == 1;
  FUZZ_CHECK(isIpv6Address(text) == v6, shown(text) + (v6 ? " is" : " is not") + " IPv6");
  FUZZ_CHECK(isIpv4Address(text) == v4, shown(text) + (v4 ? " is" : " is not") + " IPv4");
}

}  // namespace
}  // namespace sorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const std::optional<sorvane::Uri> uri = sorvane::toURI(text)) {
    sorvane::fuzz::checkParts(text, *uri);
    sorvane::fuzz::checkUses(text, *uri);
  }
  sorvane::fuzz::checkAddresses(text);
  return 0;
}
