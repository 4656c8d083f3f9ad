/*
 * Builds the failure values of an exchange and renders them as text. The detail is stored as given
 * and quoted only in text(), so detail() returns it without quotes.
 */
#include "http/exchange_failure.h"

#include "text/quoted.h"

namespace sorvane {

ExchangeFailure ExchangeFailure::errorClosed() {
  return ExchangeFailure(ExchangeFailureKind::kErrorClosed, "");
}

ExchangeFailure ExchangeFailure::errorParse(std::string message) {
  return ExchangeFailure(ExchangeFailureKind::kErrorParse, std::move(message));
}

ExchangeFailure ExchangeFailure::errorMisc(std::string ioText) {
  return ExchangeFailure(ExchangeFailureKind::kErrorMisc, std::move(ioText));
}

std::string ExchangeFailure::text() const {
  switch (kind_) {
    case ExchangeFailureKind::kErrorClosed: return "ErrorClosed";
    case ExchangeFailureKind::kErrorParse: return "ErrorParse " + quotedForm(detail_);
    case ExchangeFailureKind::kErrorMisc: return "ErrorMisc " + quotedForm(detail_);
  }
  // Reached only by a kind outside the enumerators.
  return "ErrorClosed";
}

}  // namespace sorvane
