#pragma once

#include <cstdint>
#include <string>

#include "uri/uri.h"

namespace sorvane {

// What one download connects to.
struct Endpoint {
  std::string host;  // an IP literal without its brackets; empty when the URI names none
  int64_t port;      // the port digits' value, wrapped to 64 bits; 80 when there is no port
  bool operator==(const Endpoint&) const = default;
};

// The host and port of `uri`. Throws the user failure "Network.HTTP.Base.getAuth:
// Error parsing URI authority '<authority text>'" when the port is ":" alone.
Endpoint endpointOf(const Uri& uri);

// User information, host and port as written, a password shown as ":...@"; empty
// when `uri` has no authority.
std::string authorityText(const Uri& uri);

// True when the scheme is "https:" in any letter case.
bool isHttps(const Uri& uri);

}  // namespace sorvane
