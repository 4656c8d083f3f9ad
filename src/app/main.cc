// sorvane: downloads every prefix+suffix URL of a list file into numbered files.

#include "app/guard.h"
#include "app/run.h"
#include "codepage/encoder.h"
#include "failure/failure.h"
#include "platform/code_page.h"
#include "platform/command_line.h"
#include "platform/standard_streams.h"

namespace {

// The guard's report: "<program>: <failure text>" and one line feed.
int report(const std::string& programName, const sorvane::Failure& failure) {
  sorvane::flushStandardOutput();
  std::string bytes = programName;
  bytes += ": ";
  bytes += sorvane::encodeText(sorvane::runCodePage(), failure.text());
  bytes += '\n';
  sorvane::writeErrorStream(bytes);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  sorvane::ignoreWriteSignals();
  const sorvane::CommandLine line = sorvane::readCommandLine(argc, argv);
  try {
    sorvane::run(line.words);
  } catch (...) {
    return report(line.programName, sorvane::failureInFlight());
  }
  return 0;
}
