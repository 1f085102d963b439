/*
 * Finds the simulated-ports folder named in the environment and checks it before any board is
 * listed from it. On Unix the folder must be a real directory owned by the effective user and not
 * writable by group or others. UsableSimulatedPortsFolder chains the lookup and the check, and
 * warns at most once per process.
 */
#include "SimulatedPorts.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <cstdlib>
#include <iostream>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "files/Utf8Path.h"

namespace varnow::platform {

std::optional<std::filesystem::path> SimulatedPortsFolderFromEnvironment() {
    // Read as UTF-16 where the system keeps it so (Windows), never in the ANSI code page.
    const QString named = qEnvironmentVariable("VARNOW_SIM_PORTS");
    if (named.isEmpty()) {
        return std::nullopt;
    }
    return PathFromUtf8(named.toStdString());
}

std::string SimulatedPortsFolderProblem(const std::filesystem::path& folder) {
#ifdef Q_OS_UNIX
    struct stat status {};
    // lstat does not follow a symlink, so a link that points at a folder is reported as not a
    // folder.
    if (lstat(folder.c_str(), &status) != 0) {
        return {};  // nothing there yet: nothing to list
    }
    if (!S_ISDIR(status.st_mode)) {
        return "the simulated-ports folder " + Utf8Of(folder) + " is not a folder";
    }
    // 022 masks the group and other write bits: mode 0755 passes, 0775 or 0757 is refused.
    if (status.st_uid != geteuid() || (status.st_mode & 022) != 0) {
        return "the simulated-ports folder " + Utf8Of(folder) +
               " is not this user's alone (others may put links there): its boards are not "
               "listed";
    }
#else
    (void)folder;
#endif
    return {};
}

bool LeadsToOwnDevice(const std::filesystem::path& link) {
#ifdef Q_OS_UNIX
    struct stat status {};
    // stat follows the link, so the owner checked is the device's; a dangling link fails the call
    // and counts as not own.
    return stat(link.c_str(), &status) == 0 && status.st_uid == geteuid();
#else
    // No ownership is checked here: a link that leads somewhere existing is enough.
    std::error_code error;
    return std::filesystem::exists(link, error);
#endif
}

std::optional<std::filesystem::path> UsableSimulatedPortsFolder() {
    const auto folder = SimulatedPortsFolderFromEnvironment();
    if (!folder) {
        return std::nullopt;
    }
    if (const std::string problem = SimulatedPortsFolderProblem(*folder); !problem.empty()) {
        // The exchange lets only the first caller that meets a problem print it, even across
        // threads; later calls return nullopt quietly.
        static std::atomic<bool> told = false;
        if (!told.exchange(true)) {
            std::cerr << "warning: " << problem << "\n";
        }
        return std::nullopt;
    }
    return folder;
}

}  // namespace varnow::platform
