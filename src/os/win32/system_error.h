#pragma once

#include <string>

namespace os {

// The system's text for a Win32 error code, in UTF-8, without the line break.
std::string systemMessage(unsigned long error);

}  // namespace os
