#include "link/SimulatedPortsFolder.h"

namespace varnow {

std::optional<std::filesystem::path> SimulatedPortsFolder(const char* overrideFolder,
                                                          const char* runtimeFolder) {
    if (overrideFolder != nullptr && *overrideFolder != '\0') {
        return std::filesystem::path(overrideFolder);
    }
    if (runtimeFolder != nullptr && *runtimeFolder != '\0') {
        return std::filesystem::path(runtimeFolder) / "varnow-sim";
    }
    return std::nullopt;
}

}  // namespace varnow
