/*
 * Picks the folder of simulated ports: the override path as given, else "varnow-sim" under the
 * runtime folder, else none; a null or empty string counts as unset.
 */
#include "link/SimulatedPortsFolder.h"

#include "files/Utf8Path.h"

namespace varnow {

std::optional<std::filesystem::path> SimulatedPortsFolder(const char* overrideFolder,
                                                          const char* runtimeFolder) {
    if (overrideFolder != nullptr && *overrideFolder != '\0') {
        return PathFromUtf8(overrideFolder);
    }
    if (runtimeFolder != nullptr && *runtimeFolder != '\0') {
        return PathFromUtf8(runtimeFolder) / "varnow-sim";
    }
    return std::nullopt;
}

}  // namespace varnow
