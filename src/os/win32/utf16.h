#pragma once

#include <string>
#include <string_view>

namespace os {

// The program keeps text in UTF-8; Win32 takes and gives UTF-16. Invalid
// sequences become U+FFFD.
std::wstring toUtf16(std::string_view utf8);
std::string toUtf8(std::wstring_view utf16);

}  // namespace os
