#include "app/run.h"

#include "failure/failure.h"
#include "platform/input_file.h"

namespace sorvane {

void run(const std::vector<std::string>& words) {
  if (words.size() < 2) throw Failure::callSite("Not enough arguments!", 34, 21);
  const std::string& listPath = words[0];
  auto listFile = openInputFile(listPath);
  throw Failure::user("downloading is not built yet");
}

}  // namespace sorvane
