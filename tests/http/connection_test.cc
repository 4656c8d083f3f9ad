#include "http/connection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "http/fake_transport.h"
#include "platform/system_error.h"

namespace sorvane {
namespace {

struct Fixture {
  explicit Fixture(std::vector<FakeStep> script, ConnectionLimits limits = {})
      : log(std::make_shared<FakeLog>()) {
    auto owned = std::make_unique<FakeTransport>(log, std::move(script));
    transport = owned.get();
    connection = std::make_unique<Connection>(std::move(owned), limits);
  }
  std::shared_ptr<FakeLog> log;
  FakeTransport* transport;
  std::unique_ptr<Connection> connection;
};

std::string readLine(Connection& c) {
  std::string line = "stale";
  const MaybeFailure failed = c.readLineBytes(line);
  return failed ? "failed: " + failed->text() : line;
}

std::string readBlock(Connection& c, int64_t n) {
  Body body;
  const MaybeFailure failed = c.readBytes(n, body);
  return failed ? "failed: " + failed->text() : std::string(body.view());
}

TEST(ConnectionLines, LinesAtEverySplitThenCloseAtEnd) {
  for (const auto& split : everySplit("a\r\nbc\n\r\nlast")) {
    Fixture f(split);
    f.connection->setCloseAtEnd(true);
    Connection& c = *f.connection;
    EXPECT_EQ(readLine(c), "a\r\n") << splitName(split);
    EXPECT_EQ(readLine(c), "bc\n") << splitName(split);
    EXPECT_EQ(readLine(c), "\r\n") << splitName(split);
    EXPECT_EQ(readLine(c), "last\n") << splitName(split);
    EXPECT_TRUE(c.isOpen()) << splitName(split);
    EXPECT_EQ(readLine(c), "") << splitName(split);
    EXPECT_FALSE(c.isOpen()) << splitName(split);
    EXPECT_EQ(f.log->shutdowns, 1);
    EXPECT_TRUE(f.log->closed);
    EXPECT_EQ(readLine(c), "failed: ErrorClosed") << splitName(split);
  }
}

TEST(ConnectionLines, EndWithoutCloseAtEndKeepsTheConnectionOpen) {
  Fixture f(piecesOf("x", 0));
  EXPECT_EQ(readLine(*f.connection), "x\n");
  EXPECT_EQ(readLine(*f.connection), "");
  EXPECT_EQ(readLine(*f.connection), "");
  EXPECT_TRUE(f.connection->isOpen());
  EXPECT_FALSE(f.log->closed);
}

TEST(ConnectionLines, LongLineSpansManyReceives) {
  const std::string line = std::string(300'000, 'z') + "\n";
  Fixture f(piecesOf(line + "next\n", 0));
  EXPECT_EQ(readLine(*f.connection), line);
  EXPECT_EQ(readLine(*f.connection), "next\n");
}

TEST(ConnectionLines, EveryReceiveAsksForAFullBuffer) {
  Fixture f(piecesOf("one\ntwo\nthree\n", 1));
  for (int i = 0; i < 3; ++i) readLine(*f.connection);
  ASSERT_FALSE(f.log->receiveCapacities.empty());
  for (size_t capacity : f.log->receiveCapacities) EXPECT_EQ(capacity, size_t{64} << 10);
  for (int timeout : f.log->receiveTimeouts) EXPECT_EQ(timeout, 900'000);
}

TEST(ConnectionBlocks, SharesTheBufferWithLineReads) {
  for (const auto& split : everySplit("head\r\nXYZWrest\nmore")) {
    Fixture f(split);
    Connection& c = *f.connection;
    EXPECT_EQ(readLine(c), "head\r\n") << splitName(split);
    EXPECT_EQ(readBlock(c, 4), "XYZW") << splitName(split);
    EXPECT_EQ(readBlock(c, 0), "") << splitName(split);
    EXPECT_EQ(readLine(c), "rest\n") << splitName(split);
    EXPECT_EQ(readBlock(c, 100), "more") << splitName(split);
    EXPECT_TRUE(c.isOpen()) << "a short block read does not close";
    EXPECT_EQ(readBlock(c, 5), "") << splitName(split);
  }
}

TEST(ConnectionBlocks, LargeBlockAtSmallSplits) {
  std::string data;
  for (int i = 0; i < 200'000; ++i) data += static_cast<char>(i * 131 % 251);
  for (size_t piece : {size_t{7}, size_t{4096}, size_t{65535}, size_t{65537}, size_t{0}}) {
    Fixture f(piecesOf("L\n" + data + "tail\n", piece));
    EXPECT_EQ(readLine(*f.connection), "L\n");
    EXPECT_EQ(readBlock(*f.connection, static_cast<int64_t>(data.size())), data) << piece;
    EXPECT_EQ(readLine(*f.connection), "tail\n") << piece;
  }
}

TEST(ConnectionBlocks, ZeroReadsNothing) {
  Fixture f(piecesOf("abc", 0));
  EXPECT_EQ(readBlock(*f.connection, 0), "");
  EXPECT_TRUE(f.log->receiveCapacities.empty());
}

TEST(ConnectionBlocks, NegativeSizeIsRefusedNamingConnectionAndSize) {
  Fixture f(piecesOf("abc", 0));
  EXPECT_EQ(
      readBlock(*f.connection, -3),
      "failed: ErrorMisc \"<socket: 7>: hGetBuf: invalid argument (illegal buffer size (-3))\"");
  EXPECT_TRUE(f.log->receiveCapacities.empty());
  f.connection->quickClose();
  EXPECT_EQ(readBlock(*f.connection, -3), "failed: ErrorClosed");
  EXPECT_EQ(readBlock(*f.connection, 0), "failed: ErrorClosed");
}

TEST(ConnectionBlocks, LargeBodyIsReceivedStraightIntoIt) {
  const std::string head = "H\n";
  const std::string data(1 << 20, 'b');
  Fixture f(piecesOf(head + data, 0));
  readLine(*f.connection);
  Body body;
  ASSERT_FALSE(f.connection->readBytes(static_cast<int64_t>(data.size()), body));
  EXPECT_EQ(body.view(), data);
  EXPECT_EQ(body.capacity(), body.size()) << "one allocation of the announced size";
  // The first receive took 64 KiB into the buffer; the rest went into the body in
  // one receive, not sixteen through the buffer.
  EXPECT_EQ(f.log->receiveCapacities.size(), 2u);
  EXPECT_EQ(f.log->receiveCapacities.back(), data.size() - (65536 - head.size()));
}

TEST(ConnectionBlocks, AnnouncedLengthIsNotAllocatedAhead) {
  Fixture f(piecesOf("0123456789", 0));
  Body body;
  ASSERT_FALSE(f.connection->readBytes(999'999'999'999, body));
  EXPECT_EQ(body.view(), "0123456789");
  EXPECT_LE(body.capacity(), size_t{4} << 20);
  for (size_t capacity : f.log->receiveCapacities) EXPECT_LE(capacity, size_t{4} << 20);
}

TEST(ConnectionBlocks, ReserveGrowsAsBytesArrive) {
  ConnectionLimits limits;
  limits.receiveSize = 16;
  limits.reserveAhead = 64;
  const std::string data(1000, 'q');
  Fixture f(piecesOf(data, 50), limits);
  Body body;
  ASSERT_FALSE(f.connection->readBytes(1'000'000'000, body));
  EXPECT_EQ(body.view(), data);
  EXPECT_LE(body.capacity(), 2 * data.size() + 4096);
}

TEST(ConnectionReads, FailuresNameConnectionOperationAndReason) {
  {
    Fixture f(piecesOf("partial", 3, ECONNRESET));
    EXPECT_EQ(readLine(*f.connection),
              "failed: " + fakeFailureText("hGetLine: resource vanished", ECONNRESET));
  }
  {
    Fixture f(piecesOf("ab", 1, ECONNRESET));
    EXPECT_EQ(readBlock(*f.connection, 5),
              "failed: " + fakeFailureText("hGetBuf: resource vanished", ECONNRESET));
  }
  {
    Fixture f(piecesOf(std::string(200'000, 'x'), 0, EIO));
    EXPECT_EQ(readBlock(*f.connection, 300'000),
              "failed: ErrorMisc \"<socket: 7>: hGetBuf: hardware fault (Input/output error)\"");
  }
  {
    Fixture f(piecesOf("abc", 0, ECONNRESET));
    Body body;
    const MaybeFailure failed = f.connection->readToEnd(body);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text(), fakeFailureText("hGetContents: resource vanished", ECONNRESET));
  }
}

TEST(ConnectionReads, SilenceEndsInATimeoutAfterTheLimit) {
  ConnectionLimits limits;
  limits.readTimeoutMs = 25;
  Fixture f(piecesOf("", 0, timeoutErrorCode()), limits);
  EXPECT_EQ(readLine(*f.connection),
            "failed: " + fakeFailureText("hGetLine: timeout", timeoutErrorCode()));
  ASSERT_EQ(f.log->receiveTimeouts.size(), 1u);
  EXPECT_EQ(f.log->receiveTimeouts[0], 25);
}

TEST(ConnectionReads, ReadToEndTakesBufferedBytesThenQuickCloses) {
  for (const auto& split : everySplit(std::string("L\nbody\r\n\0bytes", 14))) {
    Fixture f(split);
    Connection& c = *f.connection;
    readLine(c);
    Body body;
    EXPECT_FALSE(c.readToEnd(body)) << splitName(split);
    EXPECT_EQ(body.view(), std::string_view("body\r\n\0bytes", 12)) << splitName(split);
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(f.log->shutdowns, 1);
    for (size_t capacity : f.log->receiveCapacities) EXPECT_GE(capacity, size_t{64} << 10);
  }
}

TEST(ConnectionWrites, ShortSendsAreContinued) {
  Fixture f(piecesOf("", 0));
  f.transport->sendAtMost(3);
  EXPECT_FALSE(f.connection->writeBytes("GET / HTTP/1.1\r\n"));
  EXPECT_EQ(f.log->sent, "GET / HTTP/1.1\r\n");
  EXPECT_EQ(f.log->sends, 6);
  EXPECT_FALSE(f.connection->writeBytes(""));
  EXPECT_EQ(f.log->sends, 6) << "an empty write sends nothing";
}

TEST(ConnectionWrites, FailuresAndClosedConnection) {
  Fixture f(piecesOf("", 0));
  f.transport->failSends(EPIPE);
  const MaybeFailure failed = f.connection->writeBytes("x");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->text(), "ErrorMisc \"<socket: 7>: hPutBuf: resource vanished (Broken pipe)\"");
  f.connection->quickClose();
  const int sends = f.log->sends;
  const MaybeFailure closed = f.connection->writeBytes("x");
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->text(), "ErrorClosed");
  EXPECT_EQ(f.log->sends, sends) << "no byte moves on a closed connection";
}

TEST(ConnectionClose, QuickCloseOnceAndDespiteFailures) {
  Fixture f(piecesOf("unread", 0));
  f.transport->failShutdown(ENOTCONN);
  f.connection->quickClose();
  EXPECT_FALSE(f.connection->isOpen());
  EXPECT_TRUE(f.log->closed) << "the transport is released even when the shutdown fails";
  f.connection->quickClose();
  f.connection->gracefulClose();
  EXPECT_EQ(f.log->shutdowns, 1);
  EXPECT_EQ(f.log->received, 0u);
  EXPECT_EQ(readLine(*f.connection), "failed: ErrorClosed");
}

TEST(ConnectionClose, GracefulCloseDiscardsUpToTheEnd) {
  const std::string rest = "rest of a body\nand more lines\n" + std::string(100'000, 'r');
  Fixture f(piecesOf(rest, 1000));
  f.connection->gracefulClose();
  EXPECT_EQ(f.log->shutdowns, 1);
  EXPECT_TRUE(f.log->closed);
  EXPECT_EQ(f.log->received, rest.size());
  EXPECT_FALSE(f.connection->isOpen());
}

TEST(ConnectionClose, GracefulCloseStopsAtTheByteLimit) {
  Fixture f({});
  f.transport->endless('x');
  f.connection->gracefulClose();
  EXPECT_EQ(f.log->received, size_t{1} << 20);
  EXPECT_TRUE(f.log->closed);
  ASSERT_FALSE(f.log->receiveTimeouts.empty());
  for (int timeout : f.log->receiveTimeouts) EXPECT_LE(timeout, 1000);
}

TEST(ConnectionClose, GracefulCloseStopsAtTheTimeLimit) {
  ConnectionLimits limits;
  limits.closeDrainMs = 60;
  Fixture f({}, limits);
  f.transport->endless('x', std::chrono::milliseconds(10));
  const auto start = std::chrono::steady_clock::now();
  f.connection->gracefulClose();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_LE(f.log->receiveCapacities.size(), 8u);
  for (int timeout : f.log->receiveTimeouts) EXPECT_LE(timeout, 60);
  EXPECT_TRUE(f.log->closed);
}

TEST(ConnectionClose, GracefulCloseStopsOnAFailureOrAFailedShutdown) {
  {
    Fixture f(piecesOf("abc", 1, ECONNRESET));
    f.transport->endless('x');
    f.connection->gracefulClose();
    EXPECT_EQ(f.log->received, 3u);
    EXPECT_TRUE(f.log->closed);
  }
  {
    Fixture f(piecesOf("abc", 0));
    f.transport->failShutdown(ENOTCONN);
    f.connection->gracefulClose();
    EXPECT_EQ(f.log->received, 0u);
    EXPECT_TRUE(f.log->closed);
  }
}

TEST(ConnectionClose, DestructionReleasesAnOpenConnection) {
  auto log = std::make_shared<FakeLog>();
  { Connection c(std::make_unique<FakeTransport>(log, piecesOf("abc", 0))); }
  EXPECT_TRUE(log->closed);
  EXPECT_EQ(log->shutdowns, 0);
}

}  // namespace
}  // namespace sorvane
