#pragma once

#include <string>
#include <string_view>

namespace varnow::platform {

// Windows keeps its texts in UTF-16; this system's are UTF-8.
std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text);

// The system's words for an error code (GetLastError's), as UTF-8 and without the full stop
// and line end Windows adds.
std::string WindowsReason(unsigned long code);

}  // namespace varnow::platform
