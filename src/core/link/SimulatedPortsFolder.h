#pragma once

#include <filesystem>
#include <optional>

namespace varnow {

// Where varno-sim links its pseudo-terminals: `overrideFolder` (the VARNOW_SIM_PORTS variable)
// when set, else "varnow-sim" in the user's runtime folder (XDG_RUNTIME_DIR, its user's
// alone); none without either: a folder under the shared temporary folder could be anyone's.
std::optional<std::filesystem::path> SimulatedPortsFolder(const char* overrideFolder,
                                                          const char* runtimeFolder);

}  // namespace varnow
