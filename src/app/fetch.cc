#include "app/fetch.h"

#include <variant>

#include "failure/failure.h"
#include "http/connection.h"
#include "http/exchange.h"
#include "http/request.h"
#include "listfile/url_sequence.h"
#include "uri/endpoint.h"
#include "uri/uri.h"
#include "uri/user_info.h"

namespace sorvane {

Body fetchURL(const std::string& url, const Connector& connect) {
  const std::optional<Uri> uri = toURI(url);
  if (!uri) throw Failure::callSite("Invalid URI: " + shownUrlText(url), 26, 40);
  const Endpoint endpoint = endpointOf(*uri);
  if (isHttps(*uri)) throw Failure::user("https not supported");

  Connection connection(connect(endpoint.host, endpoint.port));
  // Completed twice on purpose. The second completion changes no value, but moves
  // User-Agent and then Connection to the front again, ahead of the Host that the
  // first one put there: Connection, User-Agent, Host, Content-Length, Authorization
  // is the order on the wire.
  const Request request = completeHeaders(completeHeaders(newGetRequest(*uri)));
  auto outcome = exchange(connection, request);
  if (auto* failure = std::get_if<ExchangeFailure>(&outcome)) throw Failure::user(failure->text());
  return std::get<Body>(std::move(outcome));
}

std::vector<Body> fetchAll(UrlSequence& urls, const Connector& connect) {
  std::vector<Body> bodies;
  while (const std::optional<std::string> url = urls.next()) {
    bodies.push_back(fetchURL(*url, connect));
  }
  return bodies;
}

}  // namespace sorvane
