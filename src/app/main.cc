// sorvane: downloads every prefix+suffix URL of a list file into numbered files.

#include "app/guard.h"
#include "app/run.h"
#include "platform/command_line.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  sorvane::ignoreWriteSignals();
  const sorvane::CommandLine line = sorvane::readCommandLine(argc, argv);
  return sorvane::guarded(line.programName, [&] { sorvane::run(line.words); });
}
