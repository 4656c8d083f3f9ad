// Downloads through the real binary against a scripted server on 127.0.0.1:
// what reaches the server byte for byte, and the reports of failing URLs.

#include <gtest/gtest.h>

#include "support/private_network.h"
#include "support/process.h"
#include "support/scripted_server.h"
#include "support/target.h"
#include "support/temp_dir.h"

namespace sorvane::testing {
namespace {

const std::string kUserAgent = "User-Agent: sorvane/";

class Download : public ::testing::Test {
 protected:
  // Runs "sorvane list.txt out" with one prefix and `suffixes`, in `network` when given.
  ProcessResult runList(const std::string& prefix, const std::vector<std::string>& suffixes,
                        const PrivateNetwork* network = nullptr) {
    std::string list = "1\n" + prefix + "\n";
    for (const std::string& s : suffixes) list += s + "\n";
    writeFile(dir / "list.txt", list);
    ProcessOptions options = inDirectory(dir.path());
    options.network = network;
    return runSorvane({"list.txt", "out"}, options);
  }

  // Runs with the single URL `url`, split into a prefix and a one-character suffix.
  ProcessResult runUrl(const std::string& url) {
    return runList(url.substr(0, url.size() - 1), {url.substr(url.size() - 1)});
  }

  TempDir dir;
};

// The request head without the User-Agent line, whose version changes.
std::string withoutUserAgent(std::string request) {
  const size_t at = request.find(kUserAgent);
  if (at != std::string::npos) request.erase(at, request.find("\r\n", at) + 2 - at);
  return request;
}

TEST_F(Download, RequestsAreWrittenByteForByte) {
  ScriptedServer server(respondWith(okResponse("x")));
  const std::string authority = "127.0.0.1:" + std::to_string(server.port());
  const std::string zeroPadded = "127.0.0.1:000" + std::to_string(server.port());
  struct Case {
    std::string url;
    std::string request;
  };
  const Case cases[] = {
      {"http://" + authority + "/dir/a.jpg?x=1#top",
       "GET /dir/a.jpg?x=1 HTTP/1.1\r\nConnection: close\r\nHost: " + authority +
           "\r\nContent-Length: 0\r\n\r\n"},
      {"HTTP://" + zeroPadded, "GET / HTTP/1.1\r\nConnection: close\r\nHost: " + zeroPadded +
                                   "\r\nContent-Length: 0\r\n\r\n"},
      {"http://" + authority + "?q=1", "GET /?q=1 HTTP/1.1\r\nConnection: close\r\nHost: " +
                                           authority + "\r\nContent-Length: 0\r\n\r\n"},
      {"http://user:pa:ss@" + authority + "/a%20b.jpg",
       "GET /a%20b.jpg HTTP/1.1\r\nConnection: close\r\nHost: " + authority +
           "\r\nContent-Length: 0\r\nAuthorization: Basic dXNlcjpwYTpzcw==\r\n\r\n"},
      {"http://user@" + authority + "/a", "GET /a HTTP/1.1\r\nConnection: close\r\nHost: " +
                                              authority + "\r\nContent-Length: 0\r\n\r\n"},
      {"ftp://" + authority + "/a", "GET /a HTTP/1.1\r\nConnection: close\r\nHost: " + authority +
                                        "\r\nContent-Length: 0\r\n\r\n"},
  };
  for (const Case& c : cases) {
    const int before = server.connections();
    const ProcessResult r = runUrl(c.url);
    (void)r;
    const auto requests = server.requests(before + 1);
    EXPECT_EQ(requests.size(), static_cast<size_t>(before + 1)) << c.url;
    if (requests.size() != static_cast<size_t>(before + 1)) continue;
    EXPECT_NE(requests.back().find(kUserAgent), std::string::npos) << c.url;
    EXPECT_EQ(withoutUserAgent(requests.back()), c.request) << c.url;
  }
}

TEST_F(Download, HeaderOrderPutsConnectionAndUserAgentFirst) {
  ScriptedServer server(respondWith(okResponse("x")));
  const ProcessResult r = runList(server.url("/"), {"a"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const std::string request = server.requests(1).at(0);
  EXPECT_EQ(request.find("GET /a HTTP/1.1\r\nConnection: close\r\nUser-Agent: sorvane/"), 0u)
      << request;
}

TEST_F(Download, InvalidSecondUrlEndsTheRunAfterOneDownload) {
  ScriptedServer server(respondWith(okResponse("first")));
  const ProcessResult r = runList(server.url("/"), {"a", "b c", "d"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, report("Invalid URI: " + server.url("/") +
                          "b c\nCallStack (from HasCallStack):\n"
                          "  error, called at sorvane:26:40 in main:Main\n"));
  EXPECT_EQ(server.requests(1).size(), 1u);
  EXPECT_FALSE(exists(dir / "out"));
}

TEST_F(Download, UrlFailuresBeforeAnyConnection) {
  ScriptedServer server(respondWith(okResponse("x")));
  struct Case {
    std::string url;
    std::string err;
  };
  const Case cases[] = {
      {"server/a.jpg", report("Invalid URI: server/a.jpg\nCallStack (from HasCallStack):\n"
                              "  error, called at sorvane:26:40 in main:Main\n")},
      {"http://user:s3cret@127.0.0.1/a b.jpg",
       report("Invalid URI: http://user:...@127.0.0.1/a b.jpg\nCallStack (from HasCallStack):\n"
              "  error, called at sorvane:26:40 in main:Main\n")},
      {"hTTpS://127.0.0.1/a.jpg", report("user error (https not supported)\n")},
      {"https://server:/a.jpg",
       report("user error (Network.HTTP.Base.getAuth: Error parsing URI authority "
              "'server:')\n")},
      {"http://joe:secret@server:/a.jpg",
       report("user error (Network.HTTP.Base.getAuth: Error parsing URI authority "
              "'joe:...@server:')\n")},
  };
  for (const Case& c : cases) {
    const ProcessResult r = runUrl(c.url);
    EXPECT_EQ(r.exitStatus, 1) << c.url;
    EXPECT_EQ(r.err, c.err) << c.url;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(server.connections(), 0);
  EXPECT_FALSE(exists(dir / "out"));
}

TEST_F(Download, ConnectionFailures) {
  int closedPort;
  {
    ScriptedServer gone(respondWith(""));
    closedPort = gone.port();
  }
  const ProcessResult refused =
      runList("http://127.0.0.1:" + std::to_string(closedPort) + "/", {"a"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.err, report("connect: failed (Connection refused (WSAECONNREFUSED))\n"));
  EXPECT_FALSE(exists(dir / "out"));
}

// The name is looked up through a name server of the test's own, in a network of
// nothing but loopback: no query leaves the machine, and the answer is always "no
// such name".
TEST_F(Download, UnknownHostFailsTheLookup) {
  const PrivateNetwork network;
  if (!network.ready()) GTEST_SKIP() << "the lookup needs a network of its own: " << network.why();
  const ProcessResult unknown = runList("http://nosuch.invalid/", {"a"}, &network);
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_EQ(unknown.err, report("getAddrInfo: does not exist (error 11001)\n"));
  EXPECT_GT(network.queries(), 0) << "the name server of the private network was asked";
  EXPECT_FALSE(exists(dir / "out"));
}

TEST_F(Download, EachUrlGetsAConnectionOfItsOwn) {
  ScriptedServer server([](ServerConnection& c, int index) {
    c.readRequest();
    c.send(okResponse("body " + std::to_string(index)));
  });
  const ProcessResult r = runList(server.url("/"), {"a", "a", "b"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(server.requests(3).size(), 3u);
  EXPECT_EQ(readFile(dir / "out/000_a"), "body 0");
  EXPECT_EQ(readFile(dir / "out/001_a"), "body 1");
  EXPECT_EQ(readFile(dir / "out/002_b"), "body 2");
}

}  // namespace
}  // namespace sorvane::testing
