#pragma once

#include <string_view>

namespace os {

// A message put up by the desktop's own dialog program (zenity, else
// kdialog, from PATH), for where the launcher cannot draw a box of its own
// (the fonts it would letter it with are missing) and no X server is there
// to lend its core font. Waits until the player has closed it. The texts go
// to the program as arguments of their own, never through a shell. Returns
// whether a dialog program ran.
bool showDesktopDialog(std::string_view title, std::string_view text);

}  // namespace os
