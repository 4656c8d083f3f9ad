#include "uri/uri.h"

#include <algorithm>

#include "uri/char_class.h"
#include "uri/ip_literal.h"

namespace sorvane {

using namespace uri_chars;

namespace {

constexpr size_t kMaxNameCharacters = 255;

// Walks `text` as a run of unreserved characters, sub-delimiters, percent-encoded
// octets and the characters of `extra`; returns the number of characters counted
// (an escape as one), or nothing when another character or a bad "%" stands there.
std::optional<size_t> countRun(std::string_view text, std::string_view extra) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); ++count) {
    const char c = text[at];
    if (c == '%') {
      if (!isPercentEscapeAt(text, at)) return std::nullopt;
      at += 3;
    } else if (isUnreserved(c) || isSubDelim(c) || extra.find(c) != std::string_view::npos) {
      ++at;
    } else {
      return std::nullopt;
    }
  }
  return count;
}

bool isRun(std::string_view text, std::string_view extra) {
  return countRun(text, extra).has_value();
}

bool isDigits(std::string_view text) {
  for (char c : text) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// The end of the scheme name (the index of its ":"), or nothing.
std::optional<size_t> schemeEnd(std::string_view text) {
  if (text.empty() || !isAlpha(text[0])) return std::nullopt;
  for (size_t at = 1; at < text.size(); ++at) {
    if (text[at] == ':') return at;
    if (!isSchemeChar(text[at])) return std::nullopt;
  }
  return std::nullopt;
}

bool isIpLiteralBody(std::string_view body) { return isIpv6Address(body) || isIpvFuture(body); }

// Splits the text between "//" and the path into its three parts.
std::optional<Authority> parseAuthority(std::string_view text) {
  Authority authority;
  const size_t at = text.find('@');
  if (at != std::string_view::npos) {
    const std::string_view userInfo = text.substr(0, at);
    if (!isRun(userInfo, ":")) return std::nullopt;
    authority.userInfo = text.substr(0, at + 1);
    text.remove_prefix(at + 1);
  }

  size_t hostEnd;
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos || !isIpLiteralBody(text.substr(1, close - 1))) {
      return std::nullopt;
    }
    hostEnd = close + 1;
  } else {
    hostEnd = std::min(text.find(':'), text.size());
    const std::optional<size_t> names = countRun(text.substr(0, hostEnd), "");
    if (!names || *names > kMaxNameCharacters) return std::nullopt;
  }
  authority.host = text.substr(0, hostEnd);

  const std::string_view port = text.substr(hostEnd);
  if (!port.empty() && (port[0] != ':' || !isDigits(port.substr(1)))) return std::nullopt;
  authority.port = port;
  return authority;
}

}  // namespace

std::optional<Uri> toURI(std::string_view text) {
  const std::optional<size_t> colon = schemeEnd(text);
  if (!colon) return std::nullopt;
  Uri uri;
  uri.scheme = text.substr(0, *colon + 1);
  std::string_view rest = text.substr(*colon + 1);

  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const size_t end = std::min(rest.find_first_of("/?#"), rest.size());
    uri.authority = parseAuthority(rest.substr(0, end));
    if (!uri.authority) return std::nullopt;
    rest.remove_prefix(end);
  }

  // With "//" already taken as the authority's mark, every run of path characters
  // and "/" is a path of the right form here.
  const size_t pathEnd = std::min(rest.find_first_of("?#"), rest.size());
  const std::string_view path = rest.substr(0, pathEnd);
  if (!isRun(path, ":@/")) return std::nullopt;
  uri.path = path;
  rest.remove_prefix(pathEnd);

  if (rest.starts_with('?')) {
    const size_t queryEnd = std::min(rest.find('#'), rest.size());
    if (!isRun(rest.substr(1, queryEnd - 1), ":@/?")) return std::nullopt;
    uri.query = rest.substr(0, queryEnd);
    rest.remove_prefix(queryEnd);
  }
  if (rest.starts_with('#')) {
    if (!isRun(rest.substr(1), ":@/?")) return std::nullopt;
    uri.fragment = rest;
  }
  return uri;
}

}  // namespace sorvane
