#pragma once

#include <memory>
#include <vector>

#include "link/BoardLine.h"

namespace varnow::platform {
class DeviceWatch;
}

namespace varnow::app {

// The board line a program works on: the simulated board inside it (`simulate`), else the
// machine's own serial ports, hearing of devices through the program's one watch.
std::unique_ptr<BoardLine> BoardLineFor(bool simulate, platform::DeviceWatch& devices);
// The simulated board inside the program.
std::unique_ptr<BoardLine> SimulatedBoardLine();

// The ports such a line offers, found without making one (no port, no device watch).
std::vector<PortInfo> BoardPortsFor(bool simulate);

}  // namespace varnow::app
