#include "app/guard.h"

#include <exception>
#include <new>
#include <optional>

namespace sorvane {

Failure failureInFlight() {
  try {
    throw;
  } catch (const Failure& failure) {
    return failure;
  } catch (const std::bad_alloc&) {
    return Failure::io(std::nullopt, "", IoType::kResourceExhausted, "out of memory");
  } catch (const std::exception& exception) {
    return Failure::plain(exception.what());
  } catch (...) {
    return Failure::plain("unknown exception");
  }
}

}  // namespace sorvane
