/*
 * Reads the variable through _wgetenv with the name converted to UTF-16 on Windows, converting the
 * value back, and through getenv elsewhere.
 */
#include "EnvironmentText.h"

#include <cstdlib>

#ifdef _WIN32
#include "WindowsText.h"
#endif

namespace varnow::platform {

std::optional<std::string> EnvironmentText(const std::string& name) {
#ifdef _WIN32
    const wchar_t* value = ::_wgetenv(WideFromUtf8(name).c_str());
    if (value == nullptr || *value == L'\0') {
        return std::nullopt;
    }
    return Utf8FromWide(value);
#else
    const char* value = std::getenv(name.c_str());
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
#endif
}

}  // namespace varnow::platform
