#include "http/exchange.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>

#include "http/fake_transport.h"
#include "uri/uri.h"

namespace sorvane {
namespace {

Request completedRequest(std::string connectionValue = "close") {
  Request request;
  request.uri.path = "/dir/a.jpg";
  request.uri.query = "?x=1";
  request.headers = {{HeaderName::kConnection, std::move(connectionValue)},
                     {HeaderName::kUserAgent, "sorvane/0.1"},
                     {HeaderName::kHost, "server:8080"},
                     {HeaderName::kContentLength, "0"}};
  return request;
}

struct Exchange {
  std::shared_ptr<FakeLog> log = std::make_shared<FakeLog>();
  FakeTransport* transport = nullptr;
  std::unique_ptr<Connection> connection;

  explicit Exchange(std::vector<FakeStep> script) {
    auto owned = std::make_unique<FakeTransport>(log, std::move(script));
    transport = owned.get();
    connection = std::make_unique<Connection>(std::move(owned));
  }
};

std::string shown(const ExchangeOutcome& outcome) {
  if (const Body* body = std::get_if<Body>(&outcome)) return "body:" + std::string(body->view());
  return "fail:" + std::get<ExchangeFailure>(outcome).text();
}

TEST(SendRequest, WritesTheRequestTextAndSetsCloseAtEnd) {
  const Request request = completedRequest();
  Exchange e({});
  sendRequest(*e.connection, request);
  EXPECT_TRUE(e.connection->closeAtEnd());
  EXPECT_EQ(e.log->sent, requestText(request));
  EXPECT_EQ(e.log->sent.substr(0, 29), "GET /dir/a.jpg?x=1 HTTP/1.1\r\n");
  EXPECT_EQ(e.log->sends, 1) << "the empty body sends nothing";
}

TEST(SendRequest, CloseIsRecognisedTrimmedInAnyCase) {
  for (const char* value : {"close", " Close\t", "CLOSE"}) {
    Exchange e({});
    sendRequest(*e.connection, completedRequest(value));
    EXPECT_TRUE(e.connection->closeAtEnd()) << value;
  }
  for (const char* value : {"keep-alive", "close, upgrade", ""}) {
    Exchange e({});
    sendRequest(*e.connection, completedRequest(value));
    EXPECT_FALSE(e.connection->closeAtEnd()) << value;
  }
}

TEST(SendRequest, FailedWritesAreIgnored) {
  Exchange e({});
  e.transport->failSends(EPIPE);
  sendRequest(*e.connection, completedRequest());
  EXPECT_TRUE(e.connection->isOpen());
}

TEST(Exchange, BodyOfTheResponse) {
  const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
  for (const auto& split : everySplit(response)) {
    Exchange e(split);
    EXPECT_EQ(shown(exchange(*e.connection, completedRequest())), "body:hello") << splitName(split);
  }
}

TEST(Exchange, The417AnswerMakesTheRequestAppearTwice) {
  Exchange e(piecesOf(
      "HTTP/1.1 417 Expectation Failed\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 0));
  const Request request = completedRequest();
  EXPECT_EQ(shown(exchange(*e.connection, request)), "body:ok");
  EXPECT_EQ(e.log->sent, requestText(request) + requestText(request));
}

TEST(Exchange, ACompletedGetRequestGoesOutAsItsText) {
  const std::optional<Uri> uri = toURI("http://server:8080/dir/a.jpg?x=1#top");
  ASSERT_TRUE(uri);
  const Request request = completeHeaders(completeHeaders(newGetRequest(*uri)));
  Exchange e(piecesOf("HTTP/1.1 204 No Content\r\n\r\n", 0));
  EXPECT_EQ(shown(exchange(*e.connection, request)), "body:");
  EXPECT_EQ(e.log->sent, requestText(request));
  EXPECT_TRUE(e.connection->closeAtEnd());
}

TEST(Exchange, SilentCloseIsErrorClosed) {
  Exchange e({});
  EXPECT_EQ(shown(exchange(*e.connection, completedRequest())), "fail:ErrorClosed");
  EXPECT_FALSE(e.connection->isOpen()) << "closeAtEnd was on, so the end of the stream closed it";
}

TEST(Exchange, PeerGoneBeforeTheRequestShowsInTheReading) {
  Exchange e(piecesOf("", 0, ECONNRESET));
  e.transport->failSends(EPIPE);
  EXPECT_EQ(shown(exchange(*e.connection, completedRequest())),
            "fail:" + fakeFailureText("hGetLine: resource vanished", ECONNRESET));
}

TEST(Exchange, AnEscapingExceptionClosesGracefully) {
  Exchange e(piecesOf("HTTP/1.1 200 OK\r\n\r\nrest", 0));
  e.transport->throwOnNextReceive();
  EXPECT_THROW(exchange(*e.connection, completedRequest()), std::bad_alloc);
  EXPECT_FALSE(e.connection->isOpen());
  EXPECT_EQ(e.log->shutdowns, 1);
  EXPECT_EQ(e.log->received, 23u) << "the graceful close discarded what was still coming";
  EXPECT_TRUE(e.log->closed);
}

}  // namespace
}  // namespace sorvane
