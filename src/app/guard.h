#pragma once

#include "failure/failure.h"

namespace sorvane {

// The failure that the exception being handled stands for; call it only inside
// a catch block. A Failure is itself, an allocation failure is "resource
// exhausted", any other exception a plain failure with its message, so that
// whatever escapes the run ends in one report.
Failure failureInFlight();

}  // namespace sorvane
