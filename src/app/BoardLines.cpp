/*
 * Chooses the board line and its ports in one place: the in-process simulated line when simulate
 * is set, otherwise the platform's serial line and its port discovery.
 */
#include "BoardLines.h"

#include "EmbeddedLine.h"
#include "PortDiscovery.h"
#include "QtPlatform.h"

namespace varnow::app {

std::unique_ptr<BoardLine> BoardLineFor(bool simulate, platform::DeviceWatch& devices) {
    return simulate ? SimulatedBoardLine() : platform::MakeSerialLine(devices);
}

std::unique_ptr<BoardLine> SimulatedBoardLine() {
    return std::make_unique<sim::EmbeddedLine>();
}

std::vector<PortInfo> BoardPortsFor(bool simulate) {
    return simulate ? sim::EmbeddedLine::Ports() : platform::DiscoverBoardPorts();
}

}  // namespace varnow::app
