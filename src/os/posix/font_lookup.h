#pragma once

#include <string>
#include <string_view>

namespace os {

struct FontMatch {
  std::string file;
  std::string family;
};

// Asks fontconfig for `family`; when it answers with another family, asks
// again for the generic `fallback` ("serif", "sans-serif") so that a missing
// face is replaced by one of the same kind, not by the system's default.
FontMatch findFont(std::string_view family, std::string_view fallback, int weight = 400);

}  // namespace os
