#pragma once

// Reading the response to the one request of a connection: heads, interim and
// repeated answers, and the body in the framing its headers announce.

#include <string_view>
#include <variant>

#include "body/body.h"
#include "http/connection.h"
#include "http/exchange_failure.h"

namespace sorvane {

// How often a 417 answer makes the request be written again; the next 417 ends
// the exchange with an ErrorParse.
inline constexpr int kMaxExpectationRetries = 5;

// The response body, or why the exchange failed.
using ExchangeOutcome = std::variant<Body, ExchangeFailure>;

// Reads the response on `connection`, writing `requestBytes` (the request as sent,
// body included) again after each 417 answer. Closes the connection as the
// outcome requires; the body's capacity is trimmed to its size.
[[nodiscard]] ExchangeOutcome readResponse(Connection& connection, std::string_view requestBytes);

}  // namespace sorvane
