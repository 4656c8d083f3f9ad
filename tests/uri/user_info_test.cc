#include "uri/user_info.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace sorvane {
namespace {

// Texts that may fail to parse as URIs, as a report shows them.
TEST(ShownUrlText, MasksAPasswordWhereTheTextHasTheShapeOfOne) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://user:s3cret@host/a b", "http://user:...@host/a b"},
      {"HTTP+x.1-2://u:p@h", "HTTP+x.1-2://u:...@h"},
      {"http://u:p@h?q=1@2", "http://u:...@h?q=1@2"},
      {"http://u:p@h#f@g", "http://u:...@h#f@g"},
      // Up to the last "@" before the path: a password that holds "@" shows no part.
      {"http://u:p@ss@host/x@y", "http://u:...@host/x@y"},
      {"http://a@b:pw@host/", "http://a@b:...@host/"},
      {"http://u:p\xC3\xA9@h/ \xC3\xA9", "http://u:...@h/ \xC3\xA9"},
      // Nothing to hide, or not the shape: as typed.
      {"http://user:@host/a b", "http://user:@host/a b"},
      {"http://user@host/a b", "http://user@host/a b"},
      {"http://host/u:p@x", "http://host/u:p@x"},
      {"http://host?u:p@x", "http://host?u:p@x"},
      {"http://host#u:p@x", "http://host#u:p@x"},
      {"http:u:p@host", "http:u:p@host"},
      {"http:/u:p@host", "http:/u:p@host"},
      {"//u:p@host/", "//u:p@host/"},
      {"1http://u:p@host/", "1http://u:p@host/"},
      {"ht tp://u:p@host/", "ht tp://u:p@host/"},
      {"server/a.jpg", "server/a.jpg"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(shownUrlText(text), shown) << text;
}

}  // namespace
}  // namespace sorvane
