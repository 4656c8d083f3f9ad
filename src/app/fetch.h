#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "body/body.h"
#include "platform/transport.h"

namespace sorvane {

class UrlSequence;

// Opens a new connection to host and port, or throws the connection failure.
using Connector = std::function<std::unique_ptr<Transport>(const std::string& host, int64_t port)>;

// Downloads one URL: parse, endpoint, https refusal, connection, exchange.
// Returns the response body; every failure throws.
Body fetchURL(const std::string& url, const Connector& connect);

// Downloads every URL of `urls` in order, asking for the next one only after the
// download before it has finished.
std::vector<Body> fetchAll(UrlSequence& urls, const Connector& connect);

}  // namespace sorvane
