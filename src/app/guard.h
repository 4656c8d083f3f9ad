#pragma once

#include <functional>
#include <string>

#include "failure/failure.h"

namespace sorvane {

// The failure that the exception being handled stands for; call it only inside
// a catch block. A Failure is itself, an allocation failure is "resource
// exhausted", any other exception a plain failure with its message, so that
// whatever escapes the run ends in one report.
Failure failureInFlight();

// Runs `run` and returns the exit status: 0 when it returns; 1 when anything
// escapes it, after the report on the error stream: `programName`, ": ", the
// failure text in the run's code page and a line feed.
int guarded(const std::string& programName, const std::function<void()>& run);

}  // namespace sorvane
