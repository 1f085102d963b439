#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace varnow::platform {

// The simulated-ports folder the user named ($VARNOW_SIM_PORTS); none unless named: the tool
// never looks for simulated boards anywhere else.
std::optional<std::filesystem::path> SimulatedPortsFolderFromEnvironment();

// Why a simulated-ports folder may not be read (empty when it may): one that is not the
// user's own, or that others may write to, could hold links anyone planted.
std::string SimulatedPortsFolderProblem(const std::filesystem::path& folder);

// Whether a link in that folder leads to a device of the user's own (a pseudo-terminal that
// varno-sim opened), never to another user's.
bool LeadsToOwnDevice(const std::filesystem::path& link);

// The folder to read: the one named, when it may be read. Its problem, once, on standard
// error when it may not.
std::optional<std::filesystem::path> UsableSimulatedPortsFolder();

}  // namespace varnow::platform
