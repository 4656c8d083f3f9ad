#pragma once

#include <string>
#include <vector>

namespace sorvane {

// The whole run over the argument words: check, open the list file, download,
// write. Returns after "Done!" has been written; every other outcome throws Failure.
void run(const std::vector<std::string>& words);

}  // namespace sorvane
