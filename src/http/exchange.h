#pragma once

// One HTTP exchange on a fresh connection: the request written, the response read.

#include "http/connection.h"
#include "http/request.h"
#include "http/response.h"

namespace sorvane {

// Switches closeAtEnd on when the request says "Connection: close", then writes
// the request text and the body. Failed writes are ignored: the reading that
// follows reports what went wrong.
void sendRequest(Connection& connection, const Request& request);

// sendRequest, then readResponse. An exception escaping either (out of memory)
// gracefully closes the connection on its way out.
[[nodiscard]] ExchangeOutcome exchange(Connection& connection, const Request& request);

}  // namespace sorvane
