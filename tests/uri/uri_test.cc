#include "uri/uri.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

namespace sorvane {
namespace {

std::string joined(const Uri& uri) {
  std::string text = uri.scheme;
  if (uri.authority)
    text += "//" + uri.authority->userInfo + uri.authority->host + uri.authority->port;
  return text + uri.path + uri.query + uri.fragment;
}

Uri withAuthority(std::string scheme, std::string userInfo, std::string host, std::string port,
                  std::string path, std::string query = "", std::string fragment = "") {
  return Uri{std::move(scheme), Authority{std::move(userInfo), std::move(host), std::move(port)},
             std::move(path), std::move(query), std::move(fragment)};
}

Uri withoutAuthority(std::string scheme, std::string path, std::string query = "",
                     std::string fragment = "") {
  return Uri{std::move(scheme), std::nullopt, std::move(path), std::move(query),
             std::move(fragment)};
}

struct Accepted {
  std::string text;
  Uri parts;
};

const std::string k254 = std::string(254, 'a');
const std::string k255 = std::string(255, 'a');
const std::string k255Escapes = [] {
  std::string text;
  for (int i = 0; i < 255; ++i) text += "%7e";
  return text;
}();

TEST(ToUri, AcceptsWithItsParts) {
  const std::vector<Accepted> cases = {
      {"http://server/a.jpg", withAuthority("http:", "", "server", "", "/a.jpg")},
      {"HTTP://Server:8080/A.jpg", withAuthority("HTTP:", "", "Server", ":8080", "/A.jpg")},
      {"http://server:8080/dir/a.jpg?x=1#top",
       withAuthority("http:", "", "server", ":8080", "/dir/a.jpg", "?x=1", "#top")},
      {"http://server", withAuthority("http:", "", "server", "", "")},
      {"http://server?q=1", withAuthority("http:", "", "server", "", "", "?q=1")},
      {"http://server#f", withAuthority("http:", "", "server", "", "", "", "#f")},
      {"http://server/a.jpg?x?y", withAuthority("http:", "", "server", "", "/a.jpg", "?x?y")},
      {"http://server/?/a?b#/c?d", withAuthority("http:", "", "server", "", "/", "?/a?b", "#/c?d")},
      {"http://server/a#", withAuthority("http:", "", "server", "", "/a", "", "#")},
      {"http://server/a?", withAuthority("http:", "", "server", "", "/a", "?")},
      {"http://server/a?#", withAuthority("http:", "", "server", "", "/a", "?", "#")},
      {"http://server/%C3%a4.jpg", withAuthority("http:", "", "server", "", "/%C3%a4.jpg")},
      {"http://server//a//b/", withAuthority("http:", "", "server", "", "//a//b/")},
      {"http://server/a:b@c;d=e!$&'()*+,~_-.",
       withAuthority("http:", "", "server", "", "/a:b@c;d=e!$&'()*+,~_-.")},
      {"ftp://server/a.jpg", withAuthority("ftp:", "", "server", "", "/a.jpg")},
      {"a+b-c.d9://h", withAuthority("a+b-c.d9:", "", "h", "", "")},
      {"Z:", withoutAuthority("Z:", "")},
      // User information.
      {"http://user@server/", withAuthority("http:", "user@", "server", "", "/")},
      {"http://user:pw@server:0080/", withAuthority("http:", "user:pw@", "server", ":0080", "/")},
      {"http://user:@server/", withAuthority("http:", "user:@", "server", "", "/")},
      {"http://:@server/", withAuthority("http:", ":@", "server", "", "/")},
      {"http://@server/", withAuthority("http:", "@", "server", "", "/")},
      {"http://a:b:c@server/", withAuthority("http:", "a:b:c@", "server", "", "/")},
      {"http://%41:%3a!$&'()*+,;=~._-@s",
       withAuthority("http:", "%41:%3a!$&'()*+,;=~._-@", "s", "", "")},
      // Hosts: empty, registered names, dotted IPv4 read as a name.
      {"http:///a.jpg", withAuthority("http:", "", "", "", "/a.jpg")},
      {"http://", withAuthority("http:", "", "", "", "")},
      {"http://:8080/x", withAuthority("http:", "", "", ":8080", "/x")},
      {"http://:/x", withAuthority("http:", "", "", ":", "/x")},
      {"http://u@:1", withAuthority("http:", "u@", "", ":1", "")},
      {"http://10.0.0.1:80/", withAuthority("http:", "", "10.0.0.1", ":80", "/")},
      {"http://999.1/", withAuthority("http:", "", "999.1", "", "/")},
      {"http://a%2Fb!$&'()*+,;=~._-/", withAuthority("http:", "", "a%2Fb!$&'()*+,;=~._-", "", "/")},
      {"http://" + k255 + "/", withAuthority("http:", "", k255, "", "/")},
      {"http://" + k254 + "%41/", withAuthority("http:", "", k254 + "%41", "", "/")},
      {"http://" + k255Escapes + "/", withAuthority("http:", "", k255Escapes, "", "/")},
      // IP literals.
      {"http://[::1]:8080/a.jpg", withAuthority("http:", "", "[::1]", ":8080", "/a.jpg")},
      {"http://[::]/", withAuthority("http:", "", "[::]", "", "/")},
      {"http://[1::]/", withAuthority("http:", "", "[1::]", "", "/")},
      {"http://[1:2:3:4:5:6:7:8]/", withAuthority("http:", "", "[1:2:3:4:5:6:7:8]", "", "/")},
      {"http://[ABCD:ef01:2345:6789:abcd:EF01:2345:6789]",
       withAuthority("http:", "", "[ABCD:ef01:2345:6789:abcd:EF01:2345:6789]", "", "")},
      {"http://[1:2:3:4:5:6:7::]/", withAuthority("http:", "", "[1:2:3:4:5:6:7::]", "", "/")},
      {"http://[::2:3:4:5:6:7:8]/", withAuthority("http:", "", "[::2:3:4:5:6:7:8]", "", "/")},
      {"http://[1::8]/", withAuthority("http:", "", "[1::8]", "", "/")},
      {"http://[1:2:3::6:7:8]/", withAuthority("http:", "", "[1:2:3::6:7:8]", "", "/")},
      {"http://[::ffff:1.2.3.4]/", withAuthority("http:", "", "[::ffff:1.2.3.4]", "", "/")},
      {"http://[::1.2.3.4]/", withAuthority("http:", "", "[::1.2.3.4]", "", "/")},
      {"http://[1:2:3:4:5:6:255.255.255.255]/",
       withAuthority("http:", "", "[1:2:3:4:5:6:255.255.255.255]", "", "/")},
      {"http://[1:2:3:4:5::0.0.0.0]/", withAuthority("http:", "", "[1:2:3:4:5::0.0.0.0]", "", "/")},
      {"http://[vF.a:b]/x", withAuthority("http:", "", "[vF.a:b]", "", "/x")},
      {"http://[VF.a:b]/x", withAuthority("http:", "", "[VF.a:b]", "", "/x")},
      {"http://[v1.x]/", withAuthority("http:", "", "[v1.x]", "", "/")},
      {"http://[v12aB.!$&'()*+,;=:-._~]:/",
       withAuthority("http:", "", "[v12aB.!$&'()*+,;=:-._~]", ":", "/")},
      // Ports of any length.
      {"http://server:00000000000000000000080/",
       withAuthority("http:", "", "server", ":00000000000000000000080", "/")},
      {"http://server:18446744073709551696/",
       withAuthority("http:", "", "server", ":18446744073709551696", "/")},
      {"http://server:/a.jpg", withAuthority("http:", "", "server", ":", "/a.jpg")},
      // Without an authority.
      {"server:8080/a.jpg", withoutAuthority("server:", "8080/a.jpg")},
      {"http:a.jpg", withoutAuthority("http:", "a.jpg")},
      {"http:/a.jpg", withoutAuthority("http:", "/a.jpg")},
      {"http:/", withoutAuthority("http:", "/")},
      {"http:", withoutAuthority("http:", "")},
      {"http:?q", withoutAuthority("http:", "", "?q")},
      {"http:#f", withoutAuthority("http:", "", "", "#f")},
      {"mailto:user@host", withoutAuthority("mailto:", "user@host")},
      {"urn:a:b::c", withoutAuthority("urn:", "a:b::c")},
      {"http:/a//b", withoutAuthority("http:", "/a//b")},
      {"http:a//b", withoutAuthority("http:", "a//b")},
  };
  for (const Accepted& c : cases) {
    const std::optional<Uri> uri = toURI(c.text);
    EXPECT_TRUE(uri.has_value()) << c.text;
    if (!uri) continue;
    EXPECT_EQ(*uri, c.parts) << c.text;
    EXPECT_EQ(joined(*uri), c.text) << c.text;
  }
}

TEST(ToUri, RefusesEverythingElse) {
  const std::vector<std::string> cases = {
      // No scheme: relative references and bad scheme names.
      "",
      "server/a.jpg",
      "//server/a.jpg",
      "/a.jpg",
      "a.jpg",
      ":",
      "://server/",
      "1http://server/",
      "+a:b",
      "ht tp://server/",
      "ht_tp://server/",
      "h%41:x",
      "http",
      "a/b:c",
      "?a:b",
      "#a:b",
      // Forbidden characters anywhere.
      "http://server/a b",
      "http://server/a\tb",
      "http://server/a\x7f",
      "http://server/a\x01",
      std::string("http://server/a\0b", 17),
      "http://server/a\r",
      "http://server/a\n",
      "http://server/\xc3\xa4.jpg",
      "http://s\xc3\xa4rver/",
      "http://server/?\x80",
      "http://server/#\xff",
      "http://server/\"",
      "http://server/<",
      "http://server/>",
      "http://server/\\",
      "http://server/^",
      "http://server/`",
      "http://server/{",
      "http://server/|",
      "http://server/}",
      "http://server/?|",
      "http://server/#{",
      "http://ser|ver/",
      "http://server/[",
      "http://server/]",
      "http://server/?[",
      "http://server/#]",
      "http:[::1]",
      "http:/a[",
      " http://server/",
      "http://server/ ",
      // Bad percent escapes.
      "http://server/%",
      "http://server/%4",
      "http://server/%4g",
      "http://server/%g1",
      "http://server/?%",
      "http://server/#%zz",
      "http://%/",
      "http://%4/",
      "http://u%@s/",
      "http://server/a%",
      "http:%",
      "http:%2",
      "http:%20%2",
      // Fragment.
      "http://server/a#b#c",
      "http://server/##",
      "http:#a#",
      // Authority.
      "http://a@b@c/",
      "http://u@s@/",
      "http://user[@s/",
      "http://s]/",
      "http://s[/",
      "http://s:8a/",
      "http://s:-1/",
      "http://s:+80/",
      "http://s: 80/",
      "http://s:80:81/",
      "http://s::80/",
      "http://u:p@s:x/",
      "http://" + std::string(256, 'a') + "/",
      "http://" + std::string(255, 'a') + "%41/",
      "http://" + std::string(254, 'a') + "%41b/",
      "http://a\\b/",
      // IP literals.
      "http://[]/",
      "http://[::1/",
      "http://::1]/",
      "http://[::1]]/",
      "http://[[::1]]/",
      "http://[::1]x/",
      "http://[::1]:8a/",
      "http://x[::1]/",
      "http://[::1]@s/",
      "http://[:::]/",
      "http://[1:::2]/",
      "http://[:1::]/",
      "http://[::1:]/",
      "http://[1::2::3]/",
      "http://[1:2:3:4:5:6:7]/",
      "http://[1:2:3:4:5:6:7:8:9]/",
      "http://[1:2:3:4:5:6:7:8::]/",
      "http://[::1:2:3:4:5:6:7:8]/",
      "http://[1:2:3:4::5:6:7:8]/",
      "http://[12345::]/",
      "http://[g::]/",
      "http://[1:2:3:4:5:6:7:1.2.3.4]/",
      "http://[1:2:3:4:5:6::1.2.3.4]/",
      "http://[1.2.3.4]/",
      "http://[1.2.3.4::]/",
      "http://[1.2.3.4::1]/",
      "http://[::1.2.3]/",
      "http://[::1.2.3.4.5]/",
      "http://[::256.1.1.1]/",
      "http://[::01.1.1.1]/",
      "http://[::1.2.3.4:1]/",
      "http://[1::1.2.3.4:5]/",
      "http://[fe80::1%25eth0]/",
      "http://[fe80::1%eth0]/",
      "http://[::1%251]/",
      "http://[v.x]/",
      "http://[v.xy]/",
      "http://[v1x]/",
      "http://[v1.]/",
      "http://[vg.x]/",
      "http://[w1.x]/",
      "http://[v1.%41]/",
      "http://[v1.x/y]/",
      "http://[v1.x@y]/",
      "http://[v1.[]/",
      "http://[ ::1]/",
      "http://[::1 ]/",
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(toURI(text).has_value()) << "accepted: " << text;
  }
}

// The URL syntax written out as a regular expression, straight from the grammar,
// as an independent judge of what must be accepted.
const std::regex& grammar() {
  static const std::regex re = [] {
    const std::string pct = "%[0-9A-Fa-f]{2}";
    const std::string unreservedOrSub = "A-Za-z0-9\\-._~!$&'()*+,;=";
    const std::string pchar = "(?:[" + unreservedOrSub + ":@]|" + pct + ")";
    const std::string h16 = "[0-9A-Fa-f]{1,4}";
    const std::string octet = "(?:25[0-5]|2[0-4][0-9]|1[0-9]{2}|[1-9][0-9]|[0-9])";
    const std::string ipv4 = octet + "(?:\\." + octet + "){3}";
    const std::string ls32 = "(?:" + h16 + ":" + h16 + "|" + ipv4 + ")";
    const auto head = [&](int n) {
      return "(?:(?:" + h16 + ":){0," + std::to_string(n) + "}" + h16 + ")?";
    };
    const std::string ipv6 =
        "(?:(?:" + h16 + ":){6}" + ls32 + "|::(?:" + h16 + ":){5}" + ls32 + "|" + head(0) +
        "::(?:" + h16 + ":){4}" + ls32 + "|" + head(1) + "::(?:" + h16 + ":){3}" + ls32 + "|" +
        head(2) + "::(?:" + h16 + ":){2}" + ls32 + "|" + head(3) + "::" + h16 + ":" + ls32 + "|" +
        head(4) + "::" + ls32 + "|" + head(5) + "::" + h16 + "|" + head(6) + "::)";
    const std::string future = "[vV][0-9A-Fa-f]+\\.[" + unreservedOrSub + ":]+";
    const std::string host =
        "(?:\\[(?:" + ipv6 + "|" + future + ")\\]|(?:[" + unreservedOrSub + "]|" + pct + ")*)";
    const std::string authority =
        "(?:(?:[" + unreservedOrSub + ":]|" + pct + ")*@)?" + host + "(?::[0-9]*)?";
    const std::string segments = "(?:/" + pchar + "*)*";
    const std::string hier = "(?://" + authority + segments + "|/(?:" + pchar + "+" + segments +
                             ")?|" + pchar + "+" + segments + "|)";
    const std::string tail = "(?:" + pchar + "|[/?])*";
    return std::regex("[A-Za-z][A-Za-z0-9+\\-.]*:" + hier + "(?:\\?" + tail + ")?(?:#" + tail +
                      ")?");
  }();
  return re;
}

// The generic split of a URI reference into its five parts, valid for any text the
// grammar accepts.
void expectGenericSplit(const std::string& text, const Uri& uri) {
  static const std::regex split("^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\\?[^#]*)?(#.*)?");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(text, m, split)) << text;
  EXPECT_EQ(uri.scheme, m[1].str()) << text;
  EXPECT_EQ(uri.authority.has_value(), m[3].matched) << text;
  if (uri.authority) {
    EXPECT_EQ(uri.authority->userInfo + uri.authority->host + uri.authority->port, m[4].str())
        << text;
  }
  EXPECT_EQ(uri.path, m[5].str()) << text;
  EXPECT_EQ(uri.query, m[6].str()) << text;
  EXPECT_EQ(uri.fragment, m[7].str()) << text;
}

// Random texts built from pieces that meet at the grammar's seams; toURI must agree
// with the regular expression on each, and split what it accepts as written.
TEST(ToUri, AgreesWithTheGrammarOnRandomTexts) {
  const std::vector<std::string> pieces = {
      "http:", "x:",      "//",        "/",    "?",     "#",    "@",  ":",   "::",
      "[",     "]",       "a",         "Z9",   "1",     "80",   ".",  "%41", "%4",
      "%",     "1.2.3.4", "256.0.0.1", "ffff", "12345", "v1.",  "V.", "!",   "~",
      " ",     "|",       "\xc3\xa4",  "\"",   "\\",    "%25z", "-",  "+"};
  const std::vector<std::string> literalPieces = {"1",        "ffff", "0", ":", "::",   "1.2.3.4",
                                                  "01.2.3.4", "v1.",  "v", "x", "%25e", "."};
  const std::vector<std::string> groups = {"1", "ffff", "0",       "aB9",  "12345",
                                           "",  "g",    "1.2.3.4", "1.2.3"};
  std::mt19937 random(20240601);
  const auto draw = [&](const std::vector<std::string>& from, int most) {
    std::string text;
    const int count = std::uniform_int_distribution<int>(0, most)(random);
    for (int i = 0; i < count; ++i) text += from[random() % from.size()];
    return text;
  };
  // Groups joined by ":", with "::" standing at one random seam or none.
  const auto ipv6Like = [&] {
    const int count = std::uniform_int_distribution<int>(0, 9)(random);
    const int gap = std::uniform_int_distribution<int>(0, count + 1)(random);
    std::string text;
    for (int i = 0; i < count; ++i) {
      if (i == gap) {
        text += "::";
      } else if (i > 0) {
        text += ":";
      }
      // Mostly plain groups, so that the count of groups decides.
      text += random() % 4 != 0 ? groups[random() % 4] : groups[random() % groups.size()];
    }
    if (gap == count) text += "::";
    return text;
  };
  int accepted = 0;
  for (int round = 0; round < 50000; ++round) {
    std::string text;
    switch (round % 5) {
      case 0: text = draw(pieces, 8); break;
      case 1: text = "http:" + draw(pieces, 7); break;
      case 2: text = "http://" + draw(pieces, 6); break;
      case 3: text = "http://[" + draw(literalPieces, 9) + "]" + draw(pieces, 2); break;
      default: text = "http://[" + ipv6Like() + "]/"; break;
    }
    const std::optional<Uri> uri = toURI(text);
    const bool expected = std::regex_match(text, grammar());
    // Random texts make no table of rows: the first disagreement ends the test
    // rather than be buried under thousands like it.
    ASSERT_EQ(uri.has_value(), expected) << text;
    if (!uri) continue;
    ++accepted;
    EXPECT_EQ(joined(*uri), text) << text;
    expectGenericSplit(text, *uri);
  }
  // Both answers must have been tried often enough to mean something.
  EXPECT_GT(accepted, 5000);
  EXPECT_LT(accepted, 45000);
}

TEST(ToUri, ScansLongTexts) {
  // Long runs of the characters that a backtracking or recursive scanner trips on.
  std::string colons = "http://[" + std::string(200000, ':') + "]/";
  EXPECT_FALSE(toURI(colons).has_value());
  std::string path = "http://server/" + std::string(1000000, 'a');
  EXPECT_TRUE(toURI(path).has_value());
  std::string escapes = "http:";
  for (int i = 0; i < 300000; ++i) escapes += "%41";
  escapes += "%4";
  EXPECT_FALSE(toURI(escapes).has_value());
}

}  // namespace
}  // namespace sorvane
