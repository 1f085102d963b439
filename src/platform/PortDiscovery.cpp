/*
 * Lists the serial ports that lead to a board, in two groups: Qt's enumerated ports that pass the
 * board test, each with its USB ids, serial number and hub position, and then the user's own links
 * in the simulated-ports folder. PhysicalPathOf finds a device's hub position by resolving the
 * links of /dev/serial/by-path, and FollowSerialLink turns a /dev/serial link into the device name
 * that the port list uses.
 */
#include "PortDiscovery.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "SimulatedPorts.h"
#include "files/Utf8Path.h"

namespace varnow::platform {
namespace {

// On Windows a port counts only if its name starts with COM and its description starts with the
// driver name. Elsewhere both USB ids must be present and match, so a port with no USB ids never
// counts.
bool IsBoardPort(const QSerialPortInfo& info) {
#ifdef Q_OS_WIN
    return info.portName().startsWith("COM") && info.description().startsWith(kBoardDriverName);
#else
    return info.hasVendorIdentifier() && info.hasProductIdentifier() &&
           info.vendorIdentifier() == kBoardVendorId && info.productIdentifier() == kBoardProductId;
#endif
}

std::vector<PortInfo> SimulatedPorts() {
    std::vector<PortInfo> ports;
    const std::optional<std::filesystem::path> folder = UsableSimulatedPortsFolder();
    if (!folder) {
        return ports;
    }
    std::error_code error;
    // With the error_code form, an unreadable folder ends the loop at once instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
        // A link to another user's device was not made by this user's varno-sim.
        if (entry.is_symlink(error) && LeadsToOwnDevice(entry.path())) {
            ports.push_back(
                {Utf8Of(entry.path()), "simulated board", true, Utf8FileName(entry.path())});
        }
    }
    // Sorting by name keeps the order stable, whatever order the directory yields.
    std::sort(ports.begin(), ports.end(),
              [](const PortInfo& a, const PortInfo& b) { return a.name < b.name; });
    return ports;
}

}  // namespace

std::vector<PortInfo> DiscoverBoardPorts() {
    std::vector<PortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (IsBoardPort(info)) {
            // The device name fills both the first and the fourth field; a simulated port puts its
            // link's full path first and its file name fourth.
            PortInfo port{info.portName().toStdString(), info.description().toStdString(), false,
                          info.portName().toStdString()};
            port.vendorId = info.vendorIdentifier();
            port.productId = info.productIdentifier();
            port.usbSerial = info.serialNumber().toStdString();
            port.physicalPath = PhysicalPathOf(info.systemLocation().toStdString());
            ports.push_back(std::move(port));
        }
    }
    const auto simulated = SimulatedPorts();
    ports.insert(ports.end(), simulated.begin(), simulated.end());
    return ports;
}

std::string PhysicalPathOf(const std::filesystem::path& device,
                           const std::filesystem::path& byPath) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::weakly_canonical(device, error);
    for (const auto& entry : std::filesystem::directory_iterator(byPath, error)) {
        std::error_code ignored;
        // Each link is resolved and compared with the resolved device, and the first match's file
        // name is returned.
        if (entry.is_symlink(ignored) &&
            std::filesystem::weakly_canonical(entry.path(), ignored) == target) {
            return Utf8FileName(entry.path());
        }
    }
    // Empty when by-path is unreadable or no link leads to the device.
    return {};
}

std::string FollowSerialLink(const std::string& argument) {
    // Only paths under /dev/serial/ are followed; ttyACM0, COM3 or a simulated link pass through
    // unchanged.
    if (!argument.starts_with("/dev/serial/")) {
        return argument;
    }
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(PathFromUtf8(argument), error);
    if (error) {
        return argument;  // the open says what is wrong with it
    }
    // The port list names a board's USB port by its device name.
    const std::string name = Utf8FileName(device);
    // For example, a by-id link that resolves to /dev/ttyACM0 gives "ttyACM0", while a device
    // outside /dev itself keeps its full path.
    return device.parent_path() == "/dev" ? name : Utf8Of(device);
}

}  // namespace varnow::platform
