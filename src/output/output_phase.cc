#include "output/output_phase.h"

#include <algorithm>

#include "output/output_directory.h"
#include "output/output_file.h"

namespace sorvane {

void writeOutputs(FileSystem& fileSystem, const std::string& directoryText,
                  const std::vector<std::string>& outputPaths, std::vector<Body> bodies) {
  makeOutputDirectory(fileSystem, directoryText);
  const size_t count = std::min(outputPaths.size(), bodies.size());
  for (size_t n = 0; n < count; ++n) {
    writeOutputFile(fileSystem, outputPaths[n], bodies[n]);
    // Written bodies give their memory back while the rest are still written.
    bodies[n] = Body();
  }
}

}  // namespace sorvane
