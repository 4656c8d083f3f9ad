#pragma once

#include <string>
#include <string_view>

namespace sorvane {

// The Base64 form of `bytes`: standard alphabet, "=" padding, no line breaks.
std::string base64Encode(std::string_view bytes);

}  // namespace sorvane
