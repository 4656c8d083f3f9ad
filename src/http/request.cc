#include "http/request.h"

#include <algorithm>
#include <string_view>

#include "http/base64.h"
#include "uri/user_info.h"
#include "version.h"

namespace sorvane {

namespace {

bool hasHeader(const Request& request, HeaderName name) {
  return std::any_of(request.headers.begin(), request.headers.end(),
                     [name](const Header& header) { return header.name == name; });
}

// Drops every header called `name` and puts the new one in front of the rest.
void setHeader(Request& request, HeaderName name, std::string value) {
  std::erase_if(request.headers, [name](const Header& header) { return header.name == name; });
  request.headers.insert(request.headers.begin(), Header{name, std::move(value)});
}

void addHeaderIfMissing(Request& request, HeaderName name, std::string value) {
  if (!hasHeader(request, name)) request.headers.push_back(Header{name, std::move(value)});
}

// A User-Agent that someone chose on purpose is kept.
void completeUserAgent(Request& request) {
  const bool custom =
      std::any_of(request.headers.begin(), request.headers.end(), [](const Header& h) {
        return h.name == HeaderName::kUserAgent && h.value != kClientProduct;
      });
  if (!custom) setHeader(request, HeaderName::kUserAgent, kClientProduct);
}

// The URL asks for Basic credentials when its user information holds a ":"; the
// password goes to the peer as the URL spells it, percent escapes and all.
void completeAuthorization(Request& request) {
  if (hasHeader(request, HeaderName::kHost) || !request.uri.authority) return;
  std::string_view credentials = request.uri.authority->userInfo;
  if (credentials.empty()) return;
  credentials.remove_suffix(1);
  if (credentials.find(':') == std::string_view::npos) return;
  addHeaderIfMissing(request, HeaderName::kAuthorization, "Basic " + base64Encode(credentials));
}

void completeHost(Request& request) {
  if (!request.uri.authority) return;
  std::string host = request.uri.authority->host + request.uri.authority->port;
  if (host.empty()) return;
  setHeader(request, HeaderName::kHost, std::move(host));
  request.uri =
      Uri{"", std::nullopt, std::move(request.uri.path), std::move(request.uri.query), ""};
}

}  // namespace

std::string headerNameText(HeaderName name) {
  switch (name) {
    case HeaderName::kConnection: return "Connection";
    case HeaderName::kUserAgent: return "User-Agent";
    case HeaderName::kHost: return "Host";
    case HeaderName::kContentLength: return "Content-Length";
    case HeaderName::kAuthorization: return "Authorization";
  }
  return "";
}

Request newGetRequest(const Uri& uri) {
  return Request{
      uri,
      {Header{HeaderName::kContentLength, "0"}, Header{HeaderName::kUserAgent, kClientProduct}},
      ""};
}

Request completeHeaders(Request request) {
  completeUserAgent(request);
  setHeader(request, HeaderName::kConnection, "close");
  completeAuthorization(request);
  completeHost(request);
  return request;
}

std::string requestText(const Request& request) {
  const Uri& uri = request.uri;
  // A reduced URI has neither scheme nor authority, so this one form gives the
  // origin target then and the whole URI otherwise.
  std::string text = "GET ";
  text += uri.scheme;
  if (uri.authority) {
    text += "//";
    text += maskedUserInfo(uri.authority->userInfo);
    text += uri.authority->host;
    text += uri.authority->port;
  }
  if (!uri.path.starts_with('/')) text += '/';
  text += uri.path;
  text += uri.query;
  text += " HTTP/1.1\r\n";
  for (const Header& header : request.headers) {
    text += headerNameText(header.name);
    text += ": ";
    text += header.value;
    text += "\r\n";
  }
  text += "\r\n";
  return text;
}

}  // namespace sorvane
