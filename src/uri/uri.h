#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// The parts of a URI exactly as written: joining scheme, "//" (when there is an
// authority), userInfo, host, port, path, query and fragment gives the text back.
struct Authority {
  std::string userInfo;  // empty, or the user information with its "@"
  std::string host;      // possibly empty; an IP literal keeps its brackets
  std::string port;      // empty, or ":" and the digits (possibly none)
  bool operator==(const Authority&) const = default;
};

struct Uri {
  std::string scheme;  // with its ":"; empty only in a reduced request URI
  std::optional<Authority> authority;
  std::string path;
  std::string query;     // empty, or "?" and the query
  std::string fragment;  // empty, or "#" and the fragment
  bool operator==(const Uri&) const = default;
};

// Parses `text` as an absolute URI (scheme ":" hierarchical part, optional query and
// fragment; ASCII only; host names of at most 255 characters, an escape counting as
// one); nothing when it does not match. Runs in time linear in the text's length.
std::optional<Uri> toURI(std::string_view text);

}  // namespace sorvane
