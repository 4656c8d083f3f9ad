/*
 * Runs readResponse against scripted transports and checks the body or the exact failure text, the
 * state of the connection and the log of what the transport was asked to do. The main table
 * repeats each row for many ways of cutting the input, so that a result may not depend on where a
 * receive happens to end. Later tests look at what the table does not show: requests written again
 * after a 417, the graceful close, and how much room a receive is offered. The connection owns the
 * transport, so the tests watch it through a shared log.
 */
#include "http/response.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "http/fake_transport.h"
#include "platform/system_error.h"

namespace sorvane {
namespace {

// readResponse does not send this at the start; it is given the bytes so that it can write them
// again after a 417.
constexpr std::string_view kRequest = "GET /a HTTP/1.1\r\nConnection: close\r\n\r\n";

// One complete exchange: the constructor builds the connection over the script and reads the
// response at once, so outcome is settled and log is filled by the time a test looks at them.
struct Reading {
  // Shared with the transport, which moves into the connection; holding it here keeps the record
  // readable after the connection has closed.
  std::shared_ptr<FakeLog> log = std::make_shared<FakeLog>();
  std::unique_ptr<Connection> connection;
  ExchangeOutcome outcome;

  explicit Reading(std::vector<FakeStep> script, ConnectionLimits limits = {}) {
    connection = std::make_unique<Connection>(
        std::make_unique<FakeTransport>(log, std::move(script)), limits);
    connection->setCloseAtEnd(true);
    outcome = readResponse(*connection, kRequest);
  }

  // "body:" and the body, or "fail:" and the failure text.
  std::string shown() const {
    if (const Body* body = std::get_if<Body>(&outcome)) return "body:" + std::string(body->view());
    return "fail:" + std::get<ExchangeFailure>(outcome).text();
  }
  // std::get throws std::bad_variant_access when the outcome is a failure, so check the outcome
  // first where the test should go on after one.
  const Body& body() const { return std::get<Body>(outcome); }
};

std::string body(std::string bytes) { return "body:" + bytes; }
std::string fail(std::string text) { return "fail:" + text; }

// Stops after the status line so that rows can add header lines, and the row then supplies the
// blank line that ends the head. kChunked already contains that blank line, so the next bytes
// after it are the first size line.
const std::string kOk = "HTTP/1.1 200 OK\r\n";
const std::string kChunked = kOk + "Transfer-Encoding: chunked\r\n\r\n";

struct Case {
  const char* name;
  std::string input;
  // Compared with Reading::shown, prefix included. The quoted bytes are escaped: 0xE9 appears as
  // its decimal value, \233, and a line cut off by the end of the stream is shown with \n added,
  // so HELLO becomes HELLO\n.
  std::string expected;
  // False where the response ends by its own framing, at a counted body's last byte or at the
  // blank line after the last chunk, and where a complete head has a status without a body. True
  // where the body runs to the end of the stream, where the stream ends too soon, and where the
  // head is refused for its status, coding or length. A receive failure in the head leaves the
  // connection open, while one in the body closes it. A status line that does not parse closes
  // nothing by itself; those rows are true only when the stream has ended too.
  bool closedAfter;
  int error = 0;  // a receive failure after the input; 0: the end of the stream
};

// Raw bytes in, body or exact failure text out, and whether the connection is
// closed afterwards.
const std::vector<Case>& cases() {
  // Transfer-Encoding is looked at before Content-Length, and the first header of a name counts.
  // With neither, a body runs to the end of the stream. A length may be hexadecimal or in
  // parentheses: 0x10 takes 16 bytes, (7) takes seven and 12abc takes twelve, but 5.0 is refused.
  // Lengths wrap at 64 bits, so 18446744073709551615 becomes -1 and fails as a negative size does.
  static const std::vector<Case> table = {
      // Statuses.
      {"content-length body", kOk + "Content-Length: 5\r\n\r\nhello", body("hello"), false},
      {"terminators before the status line", "\r\n\n" + kOk + "Content-Length: 5\r\n\r\nhello",
       body("hello"), false},
      {"a line of spaces is the status line", "   \r\n" + kOk + "\r\n",
       fail(R"~(ErrorParse "parseResponseHead Response status line parse failure:    \r\n")~"),
       false},
      {"404 with a body", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found",
       body("not found"), false},
      {"500 to the end", "HTTP/1.0 500 Oops\r\n\r\nbroken\r\n", body("broken\r\n"), true},
      {"302 is not followed",
       "HTTP/1.1 302 Found\r\nLocation: http://elsewhere/\r\nContent-Length: 5\r\n\r\nmoved",
       body("moved"), false},
      {"100 then 200", "HTTP/1.1 100 Continue\r\n\r\n" + kOk + "Content-Length: 2\r\n\r\nok",
       body("ok"), false},
      {"three interim answers",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nX: 1\r\n\r\n"
       "HTTP/1.1 1A1 Odd\r\n\r\n" +
           kOk + "Content-Length: 2\r\n\r\nok",
       body("ok"), false},
      {"101 has no body", "HTTP/1.1 101 Switching\r\nContent-Length: 3\r\n\r\nabc", body(""),
       false},
      {"204 has no body", "HTTP/1.1 204 No Content\r\nContent-Length: 3\r\n\r\nabc", body(""),
       false},
      {"205 has no body", "HTTP/1.1 205 Reset\r\n\r\nabc", body(""), false},
      {"304 has no body", "HTTP/1.1 304 Not Modified\r\n\r\nabc", body(""), false},
      {"305 has no body", "HTTP/1.1 305 Use Proxy\r\n\r\nabc", body(""), false},
      {"417 then 200",
       "HTTP/1.1 417 Expectation Failed\r\n\r\n" + kOk + "Content-Length: 2\r\n\r\nok", body("ok"),
       false},
      {"a 417 body is the start of the next head",
       "HTTP/1.1 417 E\r\nContent-Length: 6\r\n\r\noops\r\n" + kOk + "\r\n",
       fail(R"~(ErrorParse "parseResponseHead Response status line parse failure: oops\r\n")~"),
       false},
      {"five 417 answers are repeated",
       [] {
         // Five repeats are still permitted, so the 200 behind them is read as usual. The lambda
         // is called on the spot because a table row needs an expression.
         std::string s;
         for (int i = 0; i < 5; ++i) s += "HTTP/1.1 417 E\r\n\r\n";
         return s + kOk + "Content-Length: 2\r\n\r\nok";
       }(),
       body("ok"), false},
      {"the sixth 417 ends the exchange",
       [] {
         std::string s;
         for (int i = 0; i < 6; ++i) s += "HTTP/1.1 417 E\r\n\r\n";
         return s + kOk + "Content-Length: 2\r\n\r\nok";
       }(),
       fail(R"~(ErrorParse "Expectation failed after 5 retries")~"), true},
      {"600", "HTTP/1.1 600 X\r\n\r\n",
       fail(R"~(ErrorParse "Invalid response: Response code 600 not recognised")~"), true},
      {"099", "HTTP/1.1 099 X\r\n\r\n",
       fail(R"~(ErrorParse "Invalid response: Response code 099 not recognised")~"), true},
      {"A00", "HTTP/1.1 A00 X\r\n\r\n",
       fail(R"~(ErrorParse "Invalid response: Response code a00 not recognised")~"), true},
      {"B0A", "HTTP/1.1 B0A X\r\n\r\n",
       fail(R"~(ErrorParse "Invalid response: Response code b0a not recognised")~"), true},
      {"6Z0 as sent", "HTTP/1.1 6Z0 X\r\n\r\n",
       fail(R"~(ErrorParse "Invalid response: Response code 6Z0 not recognised")~"), true},
      {"2Z0 lacks a needed digit", "HTTP/1.1 2Z0 X\r\n\r\n",
       fail(R"~(ErrorParse "Invalid response: Response code 2Z0 not recognised")~"), true},
      {"two-character code", "HTTP/1.1 20 OK\r\n\r\n",
       fail(R"~(ErrorParse "Invalid response: Response code 20 not recognised")~"), true},
      {"four-character code", "HTTP/1.1 2000 OK\r\n\r\n",
       fail(R"~(ErrorParse "Invalid response: Response code 2000 not recognised")~"), true},
      {"2A0 is class 2", "HTTP/1.1 2A0 X\r\nContent-Length: 1\r\n\r\nz", body("z"), false},
      {"5ZZ is class 5", "HTTP/1.1 5ZZ X\r\nContent-Length: 1\r\n\r\nz", body("z"), false},
      {"status line of two words", "HTTP/1.1 200\r\n\r\nx", body("x"), true},
      {"status line split at 0xA0",
       "HTTP/1.1\xA0"
       "200\xA0OK\r\nContent-Length: 1\r\n\r\nz",
       body("z"), false},
      {"status line byte above 0x7F", "\xE9\r\n",
       fail(R"~(ErrorParse "parseResponseHead Response status line parse failure: \233\r\n")~"),
       true},
      // The stream ends early.
      {"nothing at all", "", fail("ErrorClosed"), true},
      {"only line terminators", "\r\n\n\r\n", fail("ErrorClosed"), true},
      {"HELLO then the end", "HELLO",
       fail(R"~(ErrorParse "parseResponseHead Response status line parse failure: HELLO\n")~"),
       true},
      {"HELLO CR LF then the end", "HELLO\r\n",
       fail(R"~(ErrorParse "parseResponseHead Response status line parse failure: HELLO\r\n")~"),
       true},
      {"head cut off, done status", "HTTP/1.1 204 No Content\r\nX: 1", body(""), true},
      {"head cut off, body needed", kOk + "X: 1", fail("ErrorClosed"), true},
      {"head cut off, content-length 0", kOk + "Content-Length: 0", fail("ErrorClosed"), true},
      {"head cut off, unknown coding", kOk + "Transfer-Encoding: gzip",
       fail(R"~(ErrorParse "sendHTTP Unknown Transfer-Encoding")~"), true},
      {"head cut off, bad length", kOk + "Content-Length: x",
       fail(R"~(ErrorParse "unrecognized content-length value x")~"), true},
      {"head cut off, 600", "HTTP/1.1 600 X",
       fail(R"~(ErrorParse "Invalid response: Response code 600 not recognised")~"), true},
      {"content-length body cut short", kOk + "Content-Length: 10\r\n\r\nabcd", fail("ErrorClosed"),
       true},
      {"content-length body absent", kOk + "Content-Length: 3\r\n\r\n", fail("ErrorClosed"), true},
      {"content-length beyond memory, few bytes",
       kOk + "Content-Length: 999999999999999999\r\n\r\nabcde", fail("ErrorClosed"), true},
      // Framing.
      {"chunked in any case and spacing",
       kOk + "Transfer-Encoding:   CHUNKED \t\r\n\r\n3\r\nabc\r\n0\r\n\r\n", body("abc"), false},
      {"gzip, chunked", kOk + "Transfer-Encoding: gzip, chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
       fail(R"~(ErrorParse "sendHTTP Unknown Transfer-Encoding")~"), true},
      {"empty transfer coding", kOk + "Transfer-Encoding:\r\n\r\n",
       fail(R"~(ErrorParse "sendHTTP Unknown Transfer-Encoding")~"), true},
      {"chunked wins over content-length",
       kOk + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n",
       body("ab"), false},
      {"first transfer coding counts",
       kOk + "Transfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n\r\n2\r\nab\r\n0\r\n\r\n",
       body("ab"), false},
      {"first transfer coding counts, failing",
       kOk + "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n",
       fail(R"~(ErrorParse "sendHTTP Unknown Transfer-Encoding")~"), true},
      {"first content-length counts", kOk + "Content-Length: 2\r\nContent-Length: 4\r\n\r\nabcd",
       body("ab"), false},
      {"lower-case content-length", kOk + "content-length: 2\r\n\r\nabcd", body("ab"), false},
      {"space before the colon is another name", kOk + "Content-Length : 2\r\n\r\nabcd",
       body("abcd"), true},
      {"continued content-length", kOk + "Content-Length:\r\n 3\r\n\r\nabcdef", body("abc"), false},
      {"content-length 0x10", kOk + "Content-Length: 0x10\r\n\r\n0123456789abcdefEXTRA",
       body("0123456789abcdef"), false},
      {"content-length (7)", kOk + "Content-Length: (7)\r\n\r\n1234567890", body("1234567"), false},
      {"content-length 12abc", kOk + "Content-Length: 12abc\r\n\r\n0123456789abcdef",
       body("0123456789ab"), false},
      {"content-length 0", kOk + "Content-Length: 0\r\n\r\nabc", body(""), false},
      {"content-length abc", kOk + "Content-Length: abc\r\n\r\n",
       fail(R"~(ErrorParse "unrecognized content-length value abc")~"), true},
      {"content-length empty", kOk + "Content-Length:   \r\n\r\n",
       fail(R"~(ErrorParse "unrecognized content-length value ")~"), true},
      {"content-length quoted", kOk + "Content-Length: \"5\"\r\n\r\nabcde",
       fail(R"~(ErrorParse "unrecognized content-length value \"5\"")~"), true},
      {"content-length 5.0", kOk + "Content-Length: 5.0\r\n\r\nabcde",
       fail(R"~(ErrorParse "unrecognized content-length value 5.0")~"), true},
      {"content-length -3", kOk + "Content-Length: -3\r\n\r\nabc",
       fail(R"~(ErrorMisc "<socket: 7>: hGetBuf: invalid argument (illegal buffer size (-3))")~"),
       true},
      {"content-length beyond 64 bits wraps", kOk + "Content-Length: 18446744073709551615\r\n\r\n",
       fail(R"~(ErrorMisc "<socket: 7>: hGetBuf: invalid argument (illegal buffer size (-1))")~"),
       true},
      {"chunk extension", kChunked + "5;ext=1\r\nhello\r\n0\r\n\r\n", body("hello"), false},
      {"chunks joined, CR LF inside data, trailers dropped",
       kChunked + "3\r\nabc\r\n4\r\nd\r\nf\r\n0\r\nX-Trailer: 1\r\nY: 2\r\n\r\nafter",
       body("abcd\r\nf"), false},
      {"hex chunk size, the line after the data ignored",
       kChunked + "A\r\n0123456789XX\r\n0\r\n\r\n", body("0123456789"), false},
      {"size line starting with a space", kChunked + "3\r\nabc\r\n 4\r\nefgh\r\n0\r\n\r\n",
       fail(R"~(ErrorParse "Invalid chunk-size line:  4\r\n")~"), true},
      {"size line without digits", kChunked + "3\r\nabc\r\nzz\r\n\r\n",
       fail(R"~(ErrorParse "Invalid chunk-size line: zz\r\n")~"), true},
      {"negative size line", kChunked + "-3\r\nabc\r\n0\r\n\r\n",
       fail(R"~(ErrorParse "Invalid chunk-size line: -3\r\n")~"), true},
      {"blank size line", kChunked + "3\r\nabc\r\n\r\n0\r\n\r\n",
       fail(R"~(ErrorParse "Invalid chunk-size line: \r\n")~"), true},
      {"blank LF size line first", kChunked + "\n3\r\nabc\r\n0\r\n\r\n",
       fail(R"~(ErrorParse "Invalid chunk-size line: \n")~"), true},
      {"size line without digits then the end", kChunked + "3\r\nabc\r\nzz",
       fail(R"~(ErrorParse "Invalid chunk-size line: zz\n")~"), true},
      {"last chunk then the end", kChunked + "3\r\nabc\r\n0\r\n", body("abc"), true},
      {"trailer then the end", kChunked + "3\r\nabc\r\n0\r\nX: 1\r\n", body("abc"), true},
      {"chunked cut off after data", kChunked + "3\r\nabc\r\n", fail("ErrorClosed"), true},
      {"chunked cut off inside data", kChunked + "5\r\nab", fail("ErrorClosed"), true},
      {"chunked cut off after size", kChunked + "5\r\n", fail("ErrorClosed"), true},
      {"chunk size beyond memory, few bytes", kChunked + "ffffffffffffffffffff\r\nabc",
       fail("ErrorClosed"), true},
      {"to the end", kOk + "\r\nabc", body("abc"), true},
      {"to the end keeps CR LF", kOk + "X: y\r\n\r\nabc\r\n", body("abc\r\n"), true},
      {"to the end, empty", kOk + "\r\n", body(""), true},
      // Receive failures.
      {"failure in the head", kOk + "Cont",
       fail(fakeFailureText("hGetLine: resource vanished", ECONNRESET)), false, ECONNRESET},
      {"timeout in the head", kOk, fail(fakeFailureText("hGetLine: timeout", ETIMEDOUT)), false,
       ETIMEDOUT},
      {"failure in a content-length body", kOk + "Content-Length: 10\r\n\r\nabc",
       fail(fakeFailureText("hGetBuf: resource vanished", ECONNRESET)), true, ECONNRESET},
      {"failure in a body to the end", kOk + "\r\nabc",
       fail(fakeFailureText("hGetContents: resource vanished", ECONNRESET)), true, ECONNRESET},
      {"failure in chunk data", kChunked + "5\r\nab",
       fail(fakeFailureText("hGetBuf: resource vanished", ECONNRESET)), true, ECONNRESET},
      {"failure in a size line", kChunked + "5\r\nabcde\r\n1",
       fail(fakeFailureText("hGetLine: resource vanished", ECONNRESET)), true, ECONNRESET},
      {"failure in the trailer", kChunked + "0\r\nX: 1",
       fail(fakeFailureText("hGetLine: resource vanished", ECONNRESET)), true, ECONNRESET},
      {"failure after a done head is not read", "HTTP/1.1 204 No Content\r\n\r\n", body(""), false,
       ECONNRESET},
  };
  // Being a local static, the table is built on the first call and lives until the program ends,
  // so the reference stays valid.
  return table;
}

TEST(ReadResponse, TableAtEverySplit) {
  for (const Case& c : cases()) {
    for (const auto& split : everySplit(c.input, c.error)) {
      Reading r(split);
      const std::string shown = r.shown();
      EXPECT_EQ(shown, c.expected) << c.name << " " << splitName(split);
      EXPECT_EQ(!r.connection->isOpen(), c.closedAfter) << c.name << " " << splitName(split);
      // The connection's own view and the transport's log are checked separately, since a
      // connection could count itself closed without having closed its transport.
      EXPECT_EQ(r.log->closed, c.closedAfter) << c.name << " " << splitName(split);
      // One split that reads wrongly shows the row's fault; the next row follows.
      if (shown != c.expected) break;
    }
  }
}

TEST(ReadResponse, RequestIsWrittenAgainAfterEach417) {
  Reading once(piecesOf("HTTP/1.1 417 E\r\n\r\n" + kOk + "Content-Length: 2\r\n\r\nok", 0));
  EXPECT_EQ(once.shown(), "body:ok");
  // One 417 leaves exactly one copy in the log: the first request is not written by readResponse,
  // so this is the repeat alone.
  EXPECT_EQ(once.log->sent, kRequest);

  std::string five;
  // Six 417 heads, one more than the permitted repeats, so that the last one ends the exchange.
  for (int i = 0; i < 6; ++i) five += "HTTP/1.1 417 E\r\nContent-Length: 0\r\n\r\n";
  Reading limit(piecesOf(five, 5));
  EXPECT_EQ(limit.shown(), R"~(fail:ErrorParse "Expectation failed after 5 retries")~");
  std::string expected;
  // The sixth 417 causes no further write, so the log holds one copy for each permitted repeat.
  // The text expected above names 5 retries, so the constant and that text have to agree.
  for (int i = 0; i < kMaxExpectationRetries; ++i) expected += kRequest;
  EXPECT_EQ(limit.log->sent, expected);
}

TEST(ReadResponse, FailedRewriteShowsUpInTheReading) {
  // Set up by hand and not through Reading, because failSends has to be called on the transport
  // before it moves into the connection.
  auto log = std::make_shared<FakeLog>();
  auto transport =
      std::make_unique<FakeTransport>(log, piecesOf("HTTP/1.1 417 E\r\n\r\n", 0, ECONNRESET));
  transport->failSends(EPIPE);
  Connection connection(std::move(transport));
  connection.setCloseAtEnd(true);
  const ExchangeOutcome outcome = readResponse(connection, kRequest);
  ASSERT_TRUE(std::holds_alternative<ExchangeFailure>(outcome));
  // The EPIPE from the write is not what gets reported. Reading goes on, and the outcome is the
  // receive failure that comes next; the script uses a different error so that the two can be told
  // apart.
  EXPECT_EQ(std::get<ExchangeFailure>(outcome).text(),
            fakeFailureText("hGetLine: resource vanished", ECONNRESET));
  EXPECT_EQ(log->sends, 1);
}

TEST(ReadResponse, DecisionsAfterTheHeadCloseGracefully) {
  const std::string rest(200'000, 'r');
  // These heads are complete and their status lines parse; they are refused afterwards for an
  // unknown status, an unknown coding, an unreadable length or a negative length.
  for (const std::string& head :
       {std::string("HTTP/1.1 600 X\r\n\r\n"), kOk + "Transfer-Encoding: gzip\r\n\r\n",
        kOk + "Content-Length: nope\r\n\r\n", kOk + "Content-Length: -1\r\n\r\n"}) {
    Reading r(piecesOf(head + rest, 1000));
    EXPECT_TRUE(std::holds_alternative<ExchangeFailure>(r.outcome)) << head;
    EXPECT_EQ(r.log->shutdowns, 1) << head;
    // Equal totals mean that all 200,000 bytes after the head were taken in before the close. On
    // TCP, closing with unread bytes can reset the connection.
    EXPECT_EQ(r.log->received, head.size() + rest.size()) << "the rest is discarded: " << head;
    EXPECT_TRUE(r.log->closed) << head;
  }
}

TEST(ReadResponse, HeadFailuresLeaveTheConnectionAlone) {
  const std::string rest(200'000, 'r');
  Reading r(piecesOf("HELLO\r\n\r\n" + rest, 7));
  EXPECT_EQ(
      r.shown(),
      R"~(fail:ErrorParse "parseResponseHead Response status line parse failure: HELLO\r\n")~");
  EXPECT_TRUE(r.connection->isOpen());
  EXPECT_EQ(r.log->shutdowns, 0);
  // With seven-byte pieces the first is HELLO CR LF and the second brings the blank line, so 14
  // bytes are enough to settle the failure. The bound of 100 leaves slack, yet lies far below the
  // 200,000 bytes that a draining close would take in.
  EXPECT_LT(r.log->received, 100u);
}

TEST(ReadResponse, GracefulCloseOfASilentServerIsBounded) {
  ConnectionLimits limits;
  limits.closeDrainMs = 30;
  // After the head the script gives only a timeout, like a server that neither sends nor closes,
  // so the drain has to end by its own limit of 30 ms.
  Reading r(piecesOf("HTTP/1.1 600 X\r\n\r\n", 0, ETIMEDOUT), limits);
  EXPECT_EQ(r.shown(), R"~(fail:ErrorParse "Invalid response: Response code 600 not recognised")~");
  // Asks for one receive for the head and at least one for the drain. With fewer, back() would
  // give the head's timeout, or be undefined on an empty list.
  ASSERT_GE(r.log->receiveTimeouts.size(), 2u);
  EXPECT_LE(r.log->receiveTimeouts.back(), 30);
  EXPECT_TRUE(r.log->closed);
}

TEST(ReadResponseMemory, AnnouncedLengthCostsOnlyWhatIsSent) {
  Reading r(piecesOf(kOk + "Content-Length: 999999999999\r\n\r\n0123456789", 0));
  EXPECT_EQ(r.shown(), "fail:ErrorClosed");
  // No receive may be offered more than 4 << 20 = 4,194,304 bytes, so the room follows the data
  // that arrives and not the 999,999,999,999 bytes announced.
  for (size_t capacity : r.log->receiveCapacities) EXPECT_LE(capacity, size_t{4} << 20);
}

TEST(ReadResponseMemory, ChunkSizeBeyondMemoryCostsOnlyWhatIsSent) {
  const std::string data(100'000, 'd');
  // The size is INT64_MAX, which the data can never fill; after 100,000 bytes the script fails
  // with ECONNRESET. Expecting exactly that text rules out that a failed allocation is reported in
  // its place.
  Reading r(piecesOf(kChunked + "7fffffffffffffff\r\n" + data, 0, ECONNRESET));
  EXPECT_EQ(r.shown(), fail(fakeFailureText("hGetBuf: resource vanished", ECONNRESET)));
  for (size_t capacity : r.log->receiveCapacities) EXPECT_LE(capacity, size_t{4} << 20);
}

// A large body exercises the reads straight into the body: its bytes, NULs and
// CR LF pairs included, arrive unchanged, and the body holds no spare room.
TEST(ReadResponseMemory, LargeBodiesExactInEveryFraming) {
  std::string data;
  // The literal has seven characters before its terminator, so i % 7 reaches each of them, the
  // embedded NUL included. Appending one char at a time keeps that NUL, where appending the
  // literal as a C string would stop at it.
  for (int i = 0; i < 3'000'000; ++i) data += "ab\r\n\0\n\r"[i % 7];
  std::string chunked;
  // Cuts the data into chunks of 1,000,003, 1,000,003 and 999,994 bytes. Since 1,000,003 leaves 4
  // when divided by 7, each chunk starts at a different place in the pattern.
  for (size_t at = 0; at < data.size(); at += 1'000'003) {
    const std::string piece = data.substr(at, 1'000'003);
    char size[32];
    // Size lines are hexadecimal without a prefix: 1,000,003 is written as f4243. Sixteen digits,
    // CR LF and the terminator fit within the 32 bytes.
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    chunked += size + piece + "\r\n";
  }
  chunked += "0\r\n\r\n";
  const std::string inputs[] = {
      kOk + "Content-Length: " + std::to_string(data.size()) + "\r\n\r\n" + data,
      kChunked + chunked,
      kOk + "\r\n" + data,
  };
  for (const std::string& input : inputs) {
    for (size_t piece : {size_t{7}, size_t{65536}, size_t{0}}) {
      Reading r(piecesOf(input, piece));
      EXPECT_TRUE(std::holds_alternative<Body>(r.outcome)) << r.shown().substr(0, 200);
      // body() would throw here, and going on with the next piece size lets the remaining
      // combinations still run.
      if (!std::holds_alternative<Body>(r.outcome)) continue;
      // Compared inside EXPECT_TRUE so that a mismatch does not print three million bytes.
      EXPECT_TRUE(r.body().view() == data) << input.substr(0, 40) << " piece " << piece;
      // No growth room may be left over, even where the size is unknown until the stream ends.
      EXPECT_EQ(r.body().capacity(), r.body().size()) << input.substr(0, 40) << " piece " << piece;
    }
  }
}

TEST(ReadResponseMemory, ContentLengthBodyBypassesTheLineBuffer) {
  // 3 << 20 is 3,145,728 bytes, below the 4 << 20 that the tests above allow for one receive, so
  // the remainder can arrive in a single one.
  const std::string data(3 << 20, 'x');
  Reading r(
      piecesOf(kOk + "Content-Length: " + std::to_string(data.size()) + "\r\n\r\n" + data, 0));
  ASSERT_EQ(r.body().size(), data.size());
  // One receive for the head (and the body's first bytes), one for the rest.
  EXPECT_EQ(r.log->receiveCapacities.size(), 2u);
  EXPECT_EQ(r.body().capacity(), data.size());
}

}  // namespace
}  // namespace sorvane
