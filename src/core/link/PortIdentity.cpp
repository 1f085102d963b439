/*
 * Matches ports across listings and restarts, working only on listed PortInfo values and never on
 * the ports themselves. SameUsbDevice compares USB identity. ResolvePortArgument turns a --port
 * form into a port name. ReturnCandidates orders the places a restarted board may now be.
 * ListedPort recovers what a listing knows of a name.
 */
#include "link/PortIdentity.h"

#include <algorithm>

namespace varnow {
namespace {

constexpr std::string_view kUsbSerialForm = "usb:";
constexpr std::string_view kUsbPathForm = "usb-path:";

}  // namespace

bool SameUsbDevice(const PortInfo& a, const PortInfo& b) {
    // An empty serial never matches, so two ports that tell no serial number are never one device,
    // even when both ids are 0.
    return !a.usbSerial.empty() && a.usbSerial == b.usbSerial && a.vendorId == b.vendorId &&
           a.productId == b.productId;
}

std::optional<std::string> ResolvePortArgument(const std::string& argument,
                                               const std::vector<PortInfo>& ports) {
    auto find = [&](auto matches) -> std::optional<std::string> {
        const auto it = std::find_if(ports.begin(), ports.end(), matches);
        return it == ports.end() ? std::nullopt : std::optional<std::string>(it->name);
    };
    if (argument.starts_with(kUsbSerialForm)) {
        // For "usb:ABC" the serial is "ABC". A bare "usb:" gives an empty serial, which the
        // predicate never matches, so the result is nullopt.
        const std::string serial = argument.substr(kUsbSerialForm.size());
        return find([&](const PortInfo& p) { return !serial.empty() && p.usbSerial == serial; });
    }
    if (argument.starts_with(kUsbPathForm)) {
        const std::string path = argument.substr(kUsbPathForm.size());
        return find([&](const PortInfo& p) { return !path.empty() && p.physicalPath == path; });
    }
    // Any other argument is returned unchecked, even when no listed port has that name.
    return argument;
}

std::vector<std::string> ReturnCandidates(const PortInfo& left, const std::vector<PortInfo>& now,
                                          const std::set<std::string>& arrived,
                                          const std::set<std::string>& excluded) {
    std::vector<std::string> candidates;
    // Keeps a name's first position and drops excluded names. A port matched by serial and again
    // by hub path appears once, at its serial rank.
    auto add = [&](const std::string& name) {
        if (excluded.count(name) == 0 &&
            std::find(candidates.begin(), candidates.end(), name) == candidates.end()) {
            candidates.push_back(name);
        }
    };
    for (const PortInfo& port : now) {
        if (SameUsbDevice(port, left)) {
            add(port.name);
        }
    }
    for (const PortInfo& port : now) {
        if (!left.physicalPath.empty() && port.physicalPath == left.physicalPath) {
            add(port.name);
        }
    }
    if (arrived.count(left.name) != 0) {
        add(left.name);
    }
    for (const PortInfo& port : now) {
        if (arrived.count(port.name) != 0) {
            add(port.name);
        }
    }
    return candidates;
}

PortInfo ListedPort(const std::string& name, const std::vector<PortInfo>& ports) {
    const auto it =
        std::find_if(ports.begin(), ports.end(), [&](const PortInfo& p) { return p.name == name; });
    if (it != ports.end()) {
        return *it;
    }
    PortInfo port;
    port.name = name;
    return port;
}

}  // namespace varnow
