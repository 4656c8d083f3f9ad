#include "http/exchange_failure.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(ExchangeFailure, Texts) {
  EXPECT_EQ(ExchangeFailure::errorClosed().text(), "ErrorClosed");
  EXPECT_EQ(ExchangeFailure::errorParse("sendHTTP Unknown Transfer-Encoding").text(),
            "ErrorParse \"sendHTTP Unknown Transfer-Encoding\"");
  EXPECT_EQ(ExchangeFailure::errorParse("value \"5\" \\ HELLO\r\n").text(),
            "ErrorParse \"value \\\"5\\\" \\\\ HELLO\\r\\n\"");
  EXPECT_EQ(ExchangeFailure::errorParse("").text(), "ErrorParse \"\"");
  EXPECT_EQ(ExchangeFailure::errorMisc(
                "<socket: 5>: hGetBuf: resource vanished (Connection reset by peer)")
                .text(),
            "ErrorMisc \"<socket: 5>: hGetBuf: resource vanished (Connection reset by peer)\"");
}

TEST(ExchangeFailure, KindsAndDetails) {
  const ExchangeFailure parse = ExchangeFailure::errorParse("m");
  EXPECT_EQ(parse.kind(), ExchangeFailureKind::kErrorParse);
  EXPECT_EQ(parse.detail(), "m");
  EXPECT_EQ(ExchangeFailure::errorMisc("t").kind(), ExchangeFailureKind::kErrorMisc);
  EXPECT_EQ(ExchangeFailure::errorClosed().detail(), "");
  EXPECT_NE(ExchangeFailure::errorParse("m"), ExchangeFailure::errorMisc("m"));
}

}  // namespace
}  // namespace sorvane
