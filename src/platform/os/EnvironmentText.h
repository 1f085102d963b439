#pragma once

#include <optional>
#include <string>

namespace varnow::platform {

// An environment variable's value as UTF-8, byte for byte as it was set (on Windows read as
// UTF-16, never in the ANSI code page); nullopt when it is not set or empty.
std::optional<std::string> EnvironmentText(const std::string& name);

}  // namespace varnow::platform
