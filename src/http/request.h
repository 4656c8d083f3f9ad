#pragma once

#include <string>
#include <vector>

#include "uri/uri.h"

namespace sorvane {

enum class HeaderName { kConnection, kUserAgent, kHost, kContentLength, kAuthorization };

struct Header {
  HeaderName name;
  std::string value;
  bool operator==(const Header&) const = default;
};

// A GET request. Its URI is reduced to path and query (scheme empty, no authority,
// no fragment) once a Host header has been set.
struct Request {
  Uri uri;
  std::vector<Header> headers;
  std::string body;
};

// The header's name as written on the wire, e.g. "User-Agent".
std::string headerNameText(HeaderName name);

// A GET request for `uri` with the headers Content-Length "0" and User-Agent.
Request newGetRequest(const Uri& uri);

// The request with User-Agent, Connection, Authorization and Host completed.
Request completeHeaders(Request request);

// The request line, header lines and closing empty line, CR LF each.
std::string requestText(const Request& request);

}  // namespace sorvane
