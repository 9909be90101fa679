#pragma once

#include <strings.h>

#include <string_view>

namespace platform {

// ASCII letter case aside, as file names on Windows media and MCI commands.
inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace platform
