#include "uri/endpoint.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "failure/failure.h"

namespace sorvane {
namespace {}  // namespace

void PrintTo(const Endpoint& endpoint, std::ostream* out) {
  *out << "{\"" << endpoint.host << "\", " << endpoint.port << "}";
}

namespace {

Uri parsed(const std::string& text) {
  std::optional<Uri> uri = toURI(text);
  EXPECT_TRUE(uri.has_value()) << text;
  return uri.value_or(Uri{});
}

struct EndpointCase {
  std::string url;
  Endpoint endpoint;
};

TEST(EndpointOf, TakesHostAsWrittenAndFoldsThePort) {
  const std::vector<EndpointCase> cases = {
      {"http://server/a.jpg", {"server", 80}},
      {"HTTP://Server:8080/A.jpg", {"Server", 8080}},
      {"http://Server:0080/a.jpg", {"Server", 80}},
      {"http://user:pw@server:0080/", {"server", 80}},
      {"http://s:" + std::string(20, '0') + "80/", {"s", 80}},
      {"http://s:0", {"s", 0}},
      {"http://s:65536", {"s", 65536}},
      // 2^64 + 80 wraps back to 80.
      {"http://s:18446744073709551696/", {"s", 80}},
      // 2^63 and 2^64 - 1 read as two's complement.
      {"http://s:9223372036854775808/", {"s", INT64_MIN}},
      {"http://s:18446744073709551615/", {"s", -1}},
      {"http://s:9223372036854775807/", {"s", INT64_MAX}},
      {"http://[::1]:8080/a.jpg", {"::1", 8080}},
      {"http://[::ffff:10.0.0.1]/", {"::ffff:10.0.0.1", 80}},
      {"http://[vF.a:b]/x", {"vF.a:b", 80}},
      {"http://%41b/", {"%41b", 80}},
      {"http://:8080/x", {"", 8080}},
      {"http:///a.jpg", {"", 80}},
      {"http:a.jpg", {"", 80}},
      {"http:/a.jpg", {"", 80}},
      {"server:8080/a.jpg", {"", 80}},
  };
  for (const EndpointCase& c : cases) {
    EXPECT_EQ(endpointOf(parsed(c.url)), c.endpoint) << c.url;
  }
}

// Ports k * 2^64 + 80 land on 80 whatever k is: the fold wraps modulo 2^64 at every
// digit, not just once.
TEST(EndpointOf, WrapsAtEveryDigit) {
  const std::vector<std::string> ports = {"36893488147419103312",       // 2 * 2^64 + 80
                                          "184467440737095516160080"};  // 10^4 * 2^64 + 80
  for (const std::string& port : ports) {
    EXPECT_EQ(endpointOf(parsed("http://s:" + port)).port, 80) << port;
  }
}

struct AuthorityFailure {
  std::string url;
  std::string text;
};

TEST(EndpointOf, RefusesAColonWithoutDigits) {
  const std::string head = "user error (Network.HTTP.Base.getAuth: Error parsing URI authority '";
  const std::vector<AuthorityFailure> cases = {
      {"http://server:/a.jpg", "server:"},
      {"https://server:/a.jpg", "server:"},
      {"http://user:pw@server:/", "user:...@server:"},
      {"http://user:a:b:c@server:/", "user:...@server:"},
      {"http://:pw@server:/", ":...@server:"},
      {"http://user@server:/", "user@server:"},
      {"http://user:@server:/", "user:@server:"},
      {"http://:@server:/", ":@server:"},
      {"http://@server:/", "@server:"},
      {"http://:/x", ":"},
      {"http://[::1]:/x", "[::1]:"},
      {"http://%41:%42@Ser%43:?q#f", "%41:...@Ser%43:"},
  };
  for (const AuthorityFailure& c : cases) {
    try {
      endpointOf(parsed(c.url));
      ADD_FAILURE() << "no failure for " << c.url;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.text(), head + c.text + "')") << c.url;
      EXPECT_EQ(failure.ioType(), IoType::kUserError) << c.url;
    }
  }
}

TEST(AuthorityText, MasksOnlyARealPassword) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://server:8080/x", "server:8080"},
      {"http://user:secret@Server:0080/", "user:...@Server:0080"},
      {"http://user:@s", "user:@s"},
      {"http://user@s", "user@s"},
      {"http://u:x@", "u:...@"},
      {"http://[::1]:1", "[::1]:1"},
      {"http:///x", ""},
      {"http:x", ""},
  };
  for (const auto& [url, text] : cases) EXPECT_EQ(authorityText(parsed(url)), text) << url;
}

TEST(IsHttps, InAnyLetterCase) {
  for (const std::string url : {"https://s/", "HTTPS://s/", "hTTpS://s/", "https:x"}) {
    EXPECT_TRUE(isHttps(parsed(url))) << url;
  }
  for (const std::string url :
       {"http://s/", "httpss://s/", "http://https/", "shttps://s", "ftp://s"}) {
    EXPECT_FALSE(isHttps(parsed(url))) << url;
  }
}

}  // namespace
}  // namespace sorvane
