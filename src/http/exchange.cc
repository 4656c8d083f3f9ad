/*
 * Writes a request, then reads its response on the same connection. closeAtEnd is switched on
 * before anything is read, since line reads consult it at the end of the stream.
 */
#include "http/exchange.h"

#include <string>

#include "http/head_text.h"
#include "text/ascii.h"

namespace sorvane {

namespace {

bool saysClose(const Request& request) {
  for (const Header& header : request.headers) {
    if (header.name != HeaderName::kConnection) continue;
    // The whole trimmed value must match: " Close " counts, "close, x" does not.
    if (equalsIgnoringCase(trimHead(header.value), "close")) return true;
  }
  return false;
}

}  // namespace

void sendRequest(Connection& connection, const Request& request) {
  if (saysClose(request)) connection.setCloseAtEnd(true);
  // A failed write is not reported here: the reading that follows meets its cause.
  (void)connection.writeBytes(requestText(request));
  (void)connection.writeBytes(request.body);
}

ExchangeOutcome exchange(Connection& connection, const Request& request) {
  try {
    sendRequest(connection, request);
    const std::string again = requestText(request) + request.body;
    return readResponse(connection, again);
  } catch (...) {
    // Closed here because the connection belongs to the caller and may outlive the exception.
    connection.gracefulClose();
    throw;
  }
}

}  // namespace sorvane
