#pragma once

#include <functional>

#include "SimBoard.h"
#include "StationSetup.h"
#include "TracedBoard.h"

namespace varnow::station {

// Boards inside the program for a station (tests, pictures, benchmarks): `count` sockets
// (ports simulated-board-1, -2, ... in hub ports of their own), each with a board of its own
// whose MCU id ends in its socket's number; `shape` gives a socket's board its faults.
StationBoards SimulatedStationBoards(int count, app::TracedBoard::Options options,
                                     const StringTable& strings,
                                     std::function<void(int socket, sim::SimBoard&)> shape = {});

}  // namespace varnow::station
