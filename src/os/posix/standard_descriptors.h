#pragma once

namespace os {

// First thing in main, before anything opens a file. Started with any of
// descriptors 0, 1 and 2 closed, the launcher would hand them to whatever it
// opens next: the display connection, a font, the theme. Library messages
// would then be written into those, and started programs, which get 0-2 from
// the launcher, would too. Each closed one is opened on /dev/null instead.
void openClosedStandardDescriptors();

}  // namespace os
