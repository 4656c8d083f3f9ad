#include "http/request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "version.h"

namespace sorvane {
namespace {

const std::string kAgent = kClientProduct;

Uri parsed(const std::string& text) {
  std::optional<Uri> uri = toURI(text);
  EXPECT_TRUE(uri.has_value()) << text;
  return uri.value_or(Uri{});
}

// The request as a download sends it.
Request completed(const std::string& url) {
  return completeHeaders(completeHeaders(newGetRequest(parsed(url))));
}

std::vector<HeaderName> namesOf(const Request& request) {
  std::vector<HeaderName> names;
  for (const Header& header : request.headers) names.push_back(header.name);
  return names;
}

TEST(ClientProduct, IsSorvaneAndADottedVersion) {
  ASSERT_TRUE(kAgent.starts_with("sorvane/")) << kAgent;
  const std::string version = kAgent.substr(8);
  ASSERT_FALSE(version.empty());
  EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
  EXPECT_TRUE(version.front() != '.' && version.back() != '.') << version;
}

TEST(HeaderNameText, WiresEveryName) {
  EXPECT_EQ(headerNameText(HeaderName::kConnection), "Connection");
  EXPECT_EQ(headerNameText(HeaderName::kUserAgent), "User-Agent");
  EXPECT_EQ(headerNameText(HeaderName::kHost), "Host");
  EXPECT_EQ(headerNameText(HeaderName::kContentLength), "Content-Length");
  EXPECT_EQ(headerNameText(HeaderName::kAuthorization), "Authorization");
}

TEST(NewGetRequest, StartsWithLengthAndAgent) {
  const Uri uri = parsed("http://u:p@server:1/a?b#c");
  const Request request = newGetRequest(uri);
  EXPECT_EQ(request.uri, uri);
  EXPECT_EQ(request.headers, (std::vector<Header>{{HeaderName::kContentLength, "0"},
                                                  {HeaderName::kUserAgent, kAgent}}));
  EXPECT_EQ(request.body, "");
}

TEST(CompleteHeaders, OneRunPutsHostFirstAndReducesTheUri) {
  const Request once = completeHeaders(newGetRequest(parsed("http://u:p@server:8080/d/a?x=1#top")));
  EXPECT_EQ(once.headers, (std::vector<Header>{{HeaderName::kHost, "server:8080"},
                                               {HeaderName::kConnection, "close"},
                                               {HeaderName::kUserAgent, kAgent},
                                               {HeaderName::kContentLength, "0"},
                                               {HeaderName::kAuthorization, "Basic dTpw"}}));
  EXPECT_EQ(once.uri, (Uri{"", std::nullopt, "/d/a", "?x=1", ""}));
}

TEST(CompleteHeaders, TwoRunsGiveTheWireOrderAndFurtherRunsKeepIt) {
  const Request twice = completed("http://u:p@server:8080/d/a?x=1#top");
  EXPECT_EQ(namesOf(twice), (std::vector<HeaderName>{
                                HeaderName::kConnection, HeaderName::kUserAgent, HeaderName::kHost,
                                HeaderName::kContentLength, HeaderName::kAuthorization}));
  const Request thrice = completeHeaders(twice);
  EXPECT_EQ(thrice.headers, twice.headers);
  EXPECT_EQ(thrice.uri, twice.uri);
}

TEST(CompleteHeaders, KeepsAChosenAgentAndCredentials) {
  Request request = newGetRequest(parsed("http://u:p@server/"));
  request.headers[1].value = "other/2";
  request.headers.push_back({HeaderName::kAuthorization, "Basic chosen"});
  request = completeHeaders(completeHeaders(std::move(request)));
  EXPECT_EQ(request.headers, (std::vector<Header>{{HeaderName::kConnection, "close"},
                                                  {HeaderName::kHost, "server"},
                                                  {HeaderName::kContentLength, "0"},
                                                  {HeaderName::kUserAgent, "other/2"},
                                                  {HeaderName::kAuthorization, "Basic chosen"}}));
}

TEST(CompleteHeaders, SettingRemovesEveryEarlierCopy) {
  Request request = newGetRequest(parsed("http://server/"));
  request.headers.push_back({HeaderName::kConnection, "keep-alive"});
  request.headers.push_back({HeaderName::kUserAgent, kAgent});
  request.headers.push_back({HeaderName::kConnection, "Upgrade"});
  request = completeHeaders(completeHeaders(std::move(request)));
  EXPECT_EQ(request.headers, (std::vector<Header>{{HeaderName::kConnection, "close"},
                                                  {HeaderName::kUserAgent, kAgent},
                                                  {HeaderName::kHost, "server"},
                                                  {HeaderName::kContentLength, "0"}}));
}

struct Wire {
  std::string url;
  std::string text;
};

// Every line ends in CR LF; lines here are written with "|" for readability.
std::string lines(std::string text) {
  std::string wire;
  for (char c : text) {
    if (c == '|') {
      wire += "\r\n";
    } else {
      wire += c;
    }
  }
  return wire;
}

TEST(RequestText, ByteForByte) {
  const std::string agent = "|Connection: close|User-Agent: " + kAgent;
  const std::vector<Wire> cases = {
      {"http://server:8080/dir/a.jpg?x=1#top",
       "GET /dir/a.jpg?x=1 HTTP/1.1" + agent + "|Host: server:8080|Content-Length: 0||"},
      {"http://server/a.jpg", "GET /a.jpg HTTP/1.1" + agent + "|Host: server|Content-Length: 0||"},
      {"HTTP://Server:0080/A.jpg",
       "GET /A.jpg HTTP/1.1" + agent + "|Host: Server:0080|Content-Length: 0||"},
      {"http://[::1]:8080/x", "GET /x HTTP/1.1" + agent + "|Host: [::1]:8080|Content-Length: 0||"},
      {"http://[vF.a:b]/x", "GET /x HTTP/1.1" + agent + "|Host: [vF.a:b]|Content-Length: 0||"},
      {"ftp://server/a.jpg", "GET /a.jpg HTTP/1.1" + agent + "|Host: server|Content-Length: 0||"},
      {"http://server", "GET / HTTP/1.1" + agent + "|Host: server|Content-Length: 0||"},
      {"http://server?q=1", "GET /?q=1 HTTP/1.1" + agent + "|Host: server|Content-Length: 0||"},
      {"http://server/a%20b.jpg?%41",
       "GET /a%20b.jpg?%41 HTTP/1.1" + agent + "|Host: server|Content-Length: 0||"},
      {"http://server/a.jpg#part",
       "GET /a.jpg HTTP/1.1" + agent + "|Host: server|Content-Length: 0||"},
      {"http://server/a?b#c?d", "GET /a?b HTTP/1.1" + agent + "|Host: server|Content-Length: 0||"},
      {"http://server//a/?", "GET //a/? HTTP/1.1" + agent + "|Host: server|Content-Length: 0||"},
      {"http://server:/a", "GET /a HTTP/1.1" + agent + "|Host: server:|Content-Length: 0||"},
      // Credentials only when the user information holds a ":".
      {"http://user@server/", "GET / HTTP/1.1" + agent + "|Host: server|Content-Length: 0||"},
      {"http://@server/", "GET / HTTP/1.1" + agent + "|Host: server|Content-Length: 0||"},
      {"http://user:@server/",
       "GET / HTTP/1.1" + agent +
           "|Host: server|Content-Length: 0|Authorization: Basic dXNlcjo=||"},
      {"http://:@server/",
       "GET / HTTP/1.1" + agent + "|Host: server|Content-Length: 0|Authorization: Basic Og==||"},
      {"http://:pw@server/",
       "GET / HTTP/1.1" + agent + "|Host: server|Content-Length: 0|Authorization: Basic OnB3||"},
      {"http://user:pw@server/",
       "GET / HTTP/1.1" + agent +
           "|Host: server|Content-Length: 0|Authorization: Basic dXNlcjpwdw==||"},
      {"http://a:b:c@server/",
       "GET / HTTP/1.1" + agent +
           "|Host: server|Content-Length: 0|Authorization: Basic YTpiOmM=||"},
      {"http://us%40r:p%3Aw@server/", "GET / HTTP/1.1" + agent +
                                          "|Host: server|Content-Length: 0|Authorization: Basic "
                                          "dXMlNDByOnAlM0F3||"},
      // No host to name: the whole URI is the target, still without its fragment.
      {"http:a.jpg", "GET http:/a.jpg HTTP/1.1" + agent + "|Content-Length: 0||"},
      {"http:/a.jpg", "GET http:/a.jpg HTTP/1.1" + agent + "|Content-Length: 0||"},
      {"http:///a.jpg", "GET http:///a.jpg HTTP/1.1" + agent + "|Content-Length: 0||"},
      {"http://", "GET http:/// HTTP/1.1" + agent + "|Content-Length: 0||"},
      {"http:", "GET http:/ HTTP/1.1" + agent + "|Content-Length: 0||"},
      {"http:a.jpg?q#f", "GET http:/a.jpg?q HTTP/1.1" + agent + "|Content-Length: 0||"},
      {"server:8080/a.jpg", "GET server:/8080/a.jpg HTTP/1.1" + agent + "|Content-Length: 0||"},
      {"http://user@/x", "GET http://user@/x HTTP/1.1" + agent + "|Content-Length: 0||"},
      {"http://user:@/x", "GET http://user:@/x HTTP/1.1" + agent +
                              "|Content-Length: 0|Authorization: Basic dXNlcjo=||"},
      {"http://user:pw@/x", "GET http://user:...@/x HTTP/1.1" + agent +
                                "|Content-Length: 0|Authorization: Basic dXNlcjpwdw==||"},
      // An empty host with a port still names a Host.
      {"http://:8080/x", "GET /x HTTP/1.1" + agent + "|Host: :8080|Content-Length: 0||"},
      {"http://u:p@:8080/x",
       "GET /x HTTP/1.1" + agent + "|Host: :8080|Content-Length: 0|Authorization: Basic dTpw||"},
  };
  for (const Wire& c : cases) EXPECT_EQ(requestText(completed(c.url)), lines(c.text)) << c.url;
}

TEST(RequestText, NeverShowsTheFragment) {
  for (const std::string url :
       {"http://s/a#secret", "http:a#secret", "http:///#secret", "x:#secret"}) {
    EXPECT_EQ(requestText(completed(url)).find("secret"), std::string::npos) << url;
  }
}

}  // namespace
}  // namespace sorvane
