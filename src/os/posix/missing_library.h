#pragma once

#include <string>
#include <string_view>

#include "base/failure.h"

namespace os {

// A library the launcher cannot show its window without, which the system
// lacks (or has in a version without what the launcher calls). what() is the
// loader's own words; advice() tells a player what to install.
class MissingLibrary : public base::Failure {
 public:
  // The library's package on the distribution families players use.
  struct Packages {
    std::string_view debian;
    std::string_view fedora;
    std::string_view arch;
  };

  MissingLibrary(const std::string& problem, std::string_view name, std::string_view purpose,
                 const Packages& packages);

  // A title naming the library, as "DvRemAR launcher needs FreeType".
  const std::string& title() const { return title_; }
  const std::string& advice() const { return advice_; }
  // What to install, alone: for a library the launcher runs without, in part.
  const std::string& installation() const { return installation_; }

 private:
  std::string title_;
  std::string installation_;
  std::string advice_;
};

}  // namespace os
