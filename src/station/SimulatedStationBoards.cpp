/*
 * Provides a station with a given number of simulated sockets, each opened on a fresh embedded
 * board. listPorts makes one port per socket, and open finds the socket for the port, then gives
 * the station job a line factory. That factory builds the socket's own board with a socket-based
 * MCU id and lets shape alter it before OpenStationBoard uses it.
 */
#include "SimulatedStationBoards.h"

#include <cstdio>

#include "EmbeddedLine.h"
#include "StationBoard.h"

namespace varnow::station {
namespace {

// Socket 2 gives the name "simulated-board-2" in the hub port "simulated-hub-port-2"; the name is
// also the label.
PortInfo SocketPort(int socket) {
    PortInfo port;
    port.name = "simulated-board-" + std::to_string(socket);
    port.description = "simulated board (embedded)";
    port.simulated = true;
    port.label = port.name;
    port.physicalPath = "simulated-hub-port-" + std::to_string(socket);
    return port;
}

std::string McuIdOf(int socket) {
    char id[41];
    // "5e" and the socket padded with zeros to 38 digits make 40 characters, e.g. socket 7 gives
    // "5e" followed by 37 zeros and a 7.
    std::snprintf(id, sizeof id, "5e%038d", socket);
    return id;
}

}  // namespace

StationBoards SimulatedStationBoards(int count, app::TracedBoard::Options options,
                                     const StringTable& strings,
                                     std::function<void(int socket, sim::SimBoard&)> shape) {
    StationBoards boards;
    boards.listPorts = [count] {
        std::vector<PortInfo> ports;
        for (int socket = 1; socket <= count; ++socket) {
            ports.push_back(SocketPort(socket));
        }
        return ports;
    };
    boards.open = [count, options, &strings, shape](
                      const std::string& port, std::optional<std::string> password,
                      std::function<void(const JobProgress&)> progress) {
        // A port that matches no socket ends the search at socket count: with count 3 an unknown
        // name opens socket 3.
        int socket = 1;
        while (socket < count && SocketPort(socket).name != port) {
            ++socket;
        }
        app::TracedBoard::Options own = options;
        // The factory builds a new line each time it is called, so every call gives a board in its
        // default state with shape applied.
        own.line = [socket, shape]() -> std::unique_ptr<BoardLine> {
            sim::BoardConfig config;
            config.mcuId = McuIdOf(socket);
            auto line = std::make_unique<sim::EmbeddedLine>(config, SocketPort(socket));
            if (shape) {
                // shape gets the SimBoard inside the embedded line, so faults it sets belong to
                // this socket's board only.
                shape(socket, line->board().board());
            }
            return line;
        };
        return OpenStationBoard(own, strings, port, std::move(password), std::move(progress));
    };
    return boards;
}

}  // namespace varnow::station
