#pragma once

#include <filesystem>
#include <string>

namespace varnow::platform {

// One folder, whose parent is there already, made for its user alone; the reason when it
// cannot be (a folder that is there already is no problem). Each system has its own.
std::string MakePrivateFolder(const std::filesystem::path& folder);

}  // namespace varnow::platform
