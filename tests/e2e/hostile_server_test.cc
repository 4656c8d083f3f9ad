// The real binary against servers that misbehave on purpose: every run ends with
// the report that the reading rules give, or with the body, never with a crash or
// a signal, in bounded time and memory.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "support/process.h"
#include "support/scripted_server.h"
#include "support/target.h"
#include "support/temp_dir.h"

namespace sorvane::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr long kSmallRssKiB = 64 * 1024;

class HostileServer : public ::testing::Test {
 protected:
  // Downloads one URL from `server` into out/000_x.
  ProcessResult fetch(ScriptedServer& server, double timeoutSeconds = 60) {
    writeFile(dir / "list.txt", "1\n" + server.url("/") + "\nx\n");
    ProcessOptions options = inDirectory(dir.path());
    options.timeoutSeconds = timeoutSeconds;
    const Clock::time_point start = Clock::now();
    ProcessResult result = runSorvane({"list.txt", "out"}, options);
    elapsed = Clock::now() - start;
    return result;
  }
  std::string body() { return readFile(dir / "out/000_x"); }
  double seconds() const { return std::chrono::duration<double>(elapsed).count(); }

  TempDir dir;
  Clock::duration elapsed{};
};

// A server script that stops early once the test has its result.
struct Stop {
  std::atomic<bool> now{false};
  // Waits up to `limit`, or until the test is done.
  void wait(milliseconds limit) const {
    const Clock::time_point end = Clock::now() + limit;
    while (!now && Clock::now() < end) std::this_thread::sleep_for(milliseconds(10));
  }
};

TEST_F(HostileServer, OneByteAtATimeWithPauses) {
  const std::string chunked =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;x\r\nde\r\n0\r\n\r\n";
  struct Case {
    const char* name;
    std::string response;
    std::string body;
  };
  const Case cases[] = {
      {"content length", okResponse("hello"), "hello"},
      {"chunked", chunked, "abcde"},
      {"to the end of the stream", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\nend\r\n",
       "end\r\n"},
  };
  for (const Case& c : cases) {
    ScriptedServer server([&c](ServerConnection& connection, int) {
      connection.readRequest();
      for (char byte : c.response) {
        connection.send(std::string(1, byte));
        std::this_thread::sleep_for(milliseconds(2));
      }
    });
    const ProcessResult r = fetch(server, 30);
    EXPECT_EQ(r.exitStatus, 0) << c.name << ": " << r.err;
    if (r.exitStatus != 0) continue;
    EXPECT_EQ(r.out, "Done!\r\n") << c.name;
    EXPECT_EQ(body(), c.body) << c.name;
    EXPECT_LT(seconds(), 20) << c.name;
  }
}

TEST_F(HostileServer, ResetInTheMiddleOfABody) {
  if (!resetFailsTheReceive()) GTEST_SKIP() << "Wine reads this reset as the end of the stream";
  const std::string part(100000, 'x');
  struct Case {
    const char* name;
    std::string sent;
    const char* operation;
  };
  const Case cases[] = {
      {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + part, "hGetBuf"},
      {"chunk data", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nF4240\r\n" + part,
       "hGetBuf"},
      {"to the end of the stream", "HTTP/1.1 200 OK\r\n\r\n" + part, "hGetContents"},
  };
  for (const Case& c : cases) {
    ScriptedServer server([&c](ServerConnection& connection, int) {
      connection.readRequest();
      connection.send(c.sent);
      std::this_thread::sleep_for(milliseconds(100));
      connection.reset();
    });
    const ProcessResult r = fetch(server, 30);
    EXPECT_EQ(r.exitStatus, 1) << c.name;
    EXPECT_EQ(r.signal, 0) << c.name;
    EXPECT_EQ(r.err.find(report("user error (ErrorMisc \"<socket: ")), 0u)
        << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(std::string(">: ") + c.operation + ": "), std::string::npos)
        << c.name << ": " << r.err;
    EXPECT_NE(r.err.find("(Connection reset by peer"), std::string::npos)
        << c.name << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_FALSE(exists(dir / "out")) << c.name;
  }
}

// The announced length costs nothing: only the ten bytes that came are held,
// and the body they fall short of fails. (ctest runs each test in a process of
// its own, so the child's figure is not inflated by what an earlier test left in
// this process.)
TEST_F(HostileServer, HugeContentLengthThenClose) {
  ScriptedServer server(
      respondWith("HTTP/1.1 200 OK\r\nContent-Length: 999999999999\r\n\r\n0123456789"));
  const ProcessResult r = fetch(server);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, report("user error (ErrorClosed)\n"));
  EXPECT_FALSE(exists(dir / "out"));
  EXPECT_GT(r.maxRssKiB, 0);
  EXPECT_LT(r.maxRssKiB, kSmallRssKiB);
}

TEST_F(HostileServer, TenMegabyteHeaderLine) {
  ScriptedServer server(respondWith("HTTP/1.1 200 OK\r\nX-Big: " + std::string(10 << 20, 'a') +
                                    "\r\nContent-Length: 2\r\n\r\nok"));
  const ProcessResult r = fetch(server);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(body(), "ok");
  // A few copies of the line while the head is parsed, no more.
  EXPECT_LT(r.maxRssKiB, 256 * 1024);
}

TEST_F(HostileServer, TenThousandInterimAnswers) {
  std::string response;
  for (int i = 0; i < 10000; ++i) response += "HTTP/1.1 100 Continue\r\n\r\n";
  ScriptedServer server(respondWith(response + okResponse("final")));
  const ProcessResult r = fetch(server);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(body(), "final");
}

// Nothing ends the wait but the user: the run is stopped from outside, having
// written nothing and made no directory.
TEST_F(HostileServer, NeverAnswers) {
  ScriptedServer server([](ServerConnection& connection, int) {
    connection.readRequest();
    connection.readUntilClosed(20);
  });
  const ProcessResult r = fetch(server, 3);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.signal, SIGKILL);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(exists(dir / "out"));
}

// After an unrecognised status the connection is closed gracefully, but a peer
// that keeps it open, silent or talking, holds the run for about a second only.
TEST_F(HostileServer, KeepsTheConnectionOpenAfterAnUnrecognisedStatus) {
  const std::string expected =
      report("user error (ErrorParse \"Invalid response: Response code 600 not recognised\")\n");
  struct Case {
    const char* name;
    std::string every20ms;  // sent again and again until the run has ended
  };
  const Case cases[] = {
      {"silent", ""},
      {"a line now and then", "still here\r\n"},
      {"a flood", std::string(256 << 10, 'z')},
  };
  for (const Case& c : cases) {
    Stop stop;
    ScriptedServer server([&c, &stop](ServerConnection& connection, int) {
      connection.readRequest();
      connection.send("HTTP/1.1 600 Odd\r\n\r\n");
      const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
      while (!stop.now && Clock::now() < end) {
        if (!c.every20ms.empty()) connection.send(c.every20ms);
        stop.wait(milliseconds(20));
      }
    });
    const ProcessResult r = fetch(server, 30);
    stop.now = true;
    EXPECT_EQ(r.exitStatus, 1) << c.name;
    EXPECT_EQ(r.signal, 0) << c.name;
    EXPECT_EQ(r.err, expected) << c.name;
    EXPECT_LT(seconds(), 3) << c.name;
    EXPECT_FALSE(exists(dir / "out")) << c.name;
  }
}

}  // namespace
}  // namespace sorvane::testing
