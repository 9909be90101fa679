#include "os/posix/missing_library.h"

namespace os {

MissingLibrary::MissingLibrary(const std::string& problem, std::string_view name,
                               std::string_view purpose, const Packages& packages)
    : Failure(problem),
      title_("DvRemAR launcher needs " + std::string(name)),
      installation_("Install " + std::string(name) +
                    " with your distribution's package manager:\n"
                    "    Debian, Ubuntu: " +
                    std::string(packages.debian) + "\n    Fedora: " + std::string(packages.fedora) +
                    "\n    Arch, SteamOS: " + std::string(packages.arch)),
      advice_("The launcher cannot start without " + std::string(name) + ", which " +
              std::string(purpose) + ".\n\n" + installation_ + "\n\n(" + problem + ")") {}

}  // namespace os
