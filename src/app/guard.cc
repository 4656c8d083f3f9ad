/*
 * Turns whatever escapes a run into one line on the error stream and exit status 1, by rethrowing
 * the exception in flight and sorting it by type.
 */
#include "app/guard.h"

#include <exception>
#include <new>
#include <optional>

#include "codepage/encoder.h"
#include "platform/code_page.h"
#include "platform/command_line.h"
#include "platform/standard_streams.h"

namespace sorvane {

namespace {

void report(const std::string& programName, const Failure& failure) {
  // Flushed first so that output already produced comes before the failure message.
  flushStandardOutput();
  std::string bytes = programName;
  bytes += ": ";
  bytes += encodeText(runCodePage(), failure.text(),
                      wordsCarryEscapedBytes() ? EscapedBytes::kRestore : EscapedBytes::kLeaveOut);
  bytes += '\n';
  writeErrorStream(bytes);
}

}  // namespace

Failure failureInFlight() {
  try {
    throw;
  } catch (const Failure& failure) {
    // The first matching handler wins, so bad_alloc has to stand before std::exception, its base
    // class.
    return failure;
  } catch (const std::bad_alloc&) {
    return Failure::io(std::nullopt, "", IoType::kResourceExhausted, "out of memory");
  } catch (const std::exception& exception) {
    return Failure::plain(exception.what());
  } catch (...) {
    return Failure::plain("unknown exception");
  }
}

int guarded(const std::string& programName, const std::function<void()>& run) {
  try {
    run();
  } catch (...) {
    report(programName, failureInFlight());
    return 1;
  }
  return 0;
}

}  // namespace sorvane
