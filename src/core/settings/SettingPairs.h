#pragma once

#include <string>
#include <utility>
#include <vector>

namespace varnow {

// Settings by name, in order: KEY=VALUE as given, or as a record keeps them.
using SettingPairs = std::vector<std::pair<std::string, std::string>>;

}  // namespace varnow
