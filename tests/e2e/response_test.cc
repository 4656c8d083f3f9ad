// Response reading through the real binary against a scripted server: the cases
// that depend on real sockets (a request written twice, a peer that closes or
// resets, large bodies).

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/scripted_server.h"
#include "support/target.h"
#include "support/temp_dir.h"

namespace sorvane::testing {
namespace {

class Response : public ::testing::Test {
 protected:
  // Downloads one URL from `server` into out/000_x.
  ProcessResult fetch(ScriptedServer& server) {
    writeFile(dir / "list.txt", "1\n" + server.url("/") + "\nx\n");
    return runSorvane({"list.txt", "out"}, inDirectory(dir.path()));
  }
  std::string body() { return readFile(dir / "out/000_x"); }

  TempDir dir;
};

TEST_F(Response, BodiesOfEveryFraming) {
  std::string binary;
  for (int i = 0; i < 3 * 1024 * 1024; ++i)
    binary += static_cast<char>(
        "\0\r\n\xff"
        "ab"[i % 6]);
  struct Case {
    const char* name;
    std::string response;
    std::string body;
  };
  const Case cases[] = {
      {"content-length", okResponse("hello"), "hello"},
      {"binary content-length", okResponse(binary), binary},
      {"to the end of the stream", "HTTP/1.1 200 OK\r\n\r\n" + binary, binary},
      {"404 page", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", "gone"},
      {"interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + okResponse("after"), "after"},
      {"204 with body bytes", "HTTP/1.1 204 No Content\r\n\r\nignored", ""},
      {"chunked with extension and trailer",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
       "5;ext=1\r\nhello\r\n6\r\n world\r\n0\r\nX-Trailer: t\r\n\r\n",
       "hello world"},
  };
  for (const Case& c : cases) {
    ScriptedServer server(respondWith(c.response));
    const ProcessResult r = fetch(server);
    EXPECT_EQ(r.exitStatus, 0) << c.name << ": " << r.err;
    if (r.exitStatus != 0) continue;
    EXPECT_EQ(r.out, "Done!\r\n") << c.name;
    EXPECT_TRUE(body() == c.body) << c.name;
  }
}

// A body that does not arrive whole, in either framing, ends the run: no file
// may pass a cut body off as the download.
TEST_F(Response, IncompleteBodiesEndTheRun) {
  const std::string head = "HTTP/1.1 200 OK\r\n";
  const std::string chunked = head + "Transfer-Encoding: chunked\r\n\r\n";
  const auto invalidSizeLine = [](const std::string& shown) {
    return report("user error (ErrorParse \"Invalid chunk-size line: " + shown + "\")\n");
  };
  struct Case {
    const char* framing;
    std::string response;  // sent in full, then the server closes
    std::string err;
  };
  const Case cases[] = {
      {"content-length", head + "Content-Length: 1000\r\n\r\n" + std::string(500, 'h'),
       report("user error (ErrorClosed)\n")},
      {"content-length", head + "Content-Length: 999999999999999999\r\n\r\nhello",
       report("user error (ErrorClosed)\n")},
      {"content-length", head + "Content-Length: 3\r\n\r\n", report("user error (ErrorClosed)\n")},
      {"chunked", chunked + "3\r\nabc\r\n 3\r\ndef\r\n0\r\n\r\n", invalidSizeLine(" 3\\r\\n")},
      {"chunked", chunked + "3\r\nabc\r\n-3\r\ndef\r\n0\r\n\r\n", invalidSizeLine("-3\\r\\n")},
      {"chunked", chunked + "3\r\nabc\r\nzz\r\n\r\n", invalidSizeLine("zz\\r\\n")},
      {"chunked", chunked + "3\r\nabc\r\n\r\n0\r\n\r\n", invalidSizeLine("\\r\\n")},
      {"chunked", chunked + "ffffffffffffffffffff\r\nabc", report("user error (ErrorClosed)\n")},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.framing) + ": " + c.response.substr(head.size());
    ScriptedServer server(respondWith(c.response));
    const ProcessResult r = fetch(server);
    EXPECT_EQ(r.exitStatus, 1) << name;
    EXPECT_EQ(r.err, c.err) << name;
    EXPECT_EQ(r.out, "") << name;
    EXPECT_FALSE(exists(dir / "out")) << name;
  }
}

TEST_F(Response, ExpectationFailedWritesTheRequestAgain) {
  ScriptedServer server([](ServerConnection& c, int) {
    c.readRequest();
    c.send("HTTP/1.1 417 Expectation Failed\r\n\r\n");
    c.readRequest();
    c.send(okResponse("second"));
  });
  const ProcessResult r = fetch(server);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(body(), "second");
  const std::string received = server.requests(1).at(0);
  const std::string request = received.substr(0, received.find("\r\n\r\n") + 4);
  EXPECT_EQ(received, request + request);
}

TEST_F(Response, ExchangeFailureReports) {
  struct Case {
    const char* name;
    ScriptedServer::Script script;
    std::string err;
    bool reset = false;  // ended by the peer's reset
  };
  const auto closeAfter = [](std::string bytes) {
    return [bytes](ServerConnection& c, int) {
      c.readRequest();
      c.send(bytes);
    };
  };
  const Case cases[] = {
      {"silent close", closeAfter(""), report("user error (ErrorClosed)\n")},
      {"status line without a code", closeAfter("HELLO\r\n"),
       report("user error (ErrorParse \"parseResponseHead Response status line parse failure: "
              "HELLO\\r\\n\")\n")},
      {"unrecognised class", closeAfter("HTTP/1.1 600 Odd\r\n\r\n"),
       report("user error (ErrorParse \"Invalid response: Response code 600 not recognised\")\n")},
      {"negative content length", closeAfter("HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\nabc"),
       ""},
      {"chunked body cut off",
       closeAfter("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n"),
       report("user error (ErrorClosed)\n")},
      {"unknown transfer encoding",
       closeAfter("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"),
       report("user error (ErrorParse \"sendHTTP Unknown Transfer-Encoding\")\n")},
      {"reset inside the body",
       [](ServerConnection& c, int) {
         c.readRequest();
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n" + std::string(100000, 'x'));
         c.reset();
       },
       "", true},
  };
  for (const Case& c : cases) {
    if (c.reset && !resetFailsTheReceive()) continue;
    ScriptedServer server(c.script);
    const ProcessResult r = fetch(server);
    EXPECT_EQ(r.exitStatus, 1) << c.name;
    EXPECT_EQ(r.signal, 0) << c.name;
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err) << c.name;
    } else {
      EXPECT_EQ(r.err.find(report("user error (ErrorMisc \"<socket: ")), 0u) << c.name << r.err;
    }
    EXPECT_FALSE(exists(dir / "out")) << c.name;
  }
}

}  // namespace
}  // namespace sorvane::testing
