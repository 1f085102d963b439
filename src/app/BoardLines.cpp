#include "BoardLines.h"

#include "EmbeddedLine.h"
#include "PortDiscovery.h"
#include "QtPlatform.h"

namespace varnow::app {

std::unique_ptr<BoardLine> BoardLineFor(bool simulate) {
    if (simulate) {
        return std::make_unique<sim::EmbeddedLine>();
    }
    return platform::MakeSerialLine();
}

std::vector<PortInfo> BoardPortsFor(bool simulate) {
    return simulate ? sim::EmbeddedLine::Ports() : platform::DiscoverBoardPorts();
}

}  // namespace varnow::app
