#pragma once

#include <string_view>

namespace sorvane {

// Makes writes that would end the process by a signal fail instead: to a pipe
// whose reader has gone (the failure is ignored), and past the file-size limit
// (the failure is reported). Called once, first thing.
void ignoreWriteSignals();
// Appends to standard output's buffer; delivered at once on a terminal, otherwise
// when the process ends. Delivery failures are ignored.
void writeStandardOutput(std::string_view bytes);
// Flushes standard output's buffer, ignoring failures.
void flushStandardOutput();
// Writes every byte to the error stream at once, ignoring failures.
void writeErrorStream(std::string_view bytes);

}  // namespace sorvane
