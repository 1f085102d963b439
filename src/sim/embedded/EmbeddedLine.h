#pragma once

#include <memory>

#include "EmbeddedBoard.h"
#include "link/BoardLine.h"

namespace varnow::sim {

// A simulated board inside the program as the board line: its port is the only board port,
// and its restarts take the port away and bring it back.
class EmbeddedLine : public BoardLine {
public:
    EmbeddedLine() : m_info(Ports().front()) {}
    // A board of its own on a port of its own (a station's simulated sockets).
    EmbeddedLine(BoardConfig config, PortInfo port)
        : m_board(std::move(config), port.name), m_info(std::move(port)) {}

    SerialPort& Port() override { return m_board.port(); }
    PortProbe Probe(const std::string& name) override { return m_board.port().Probe(name); }
    std::vector<PortInfo> ListPorts() override { return {m_info}; }
    // The one port the program's simulated board offers.
    static std::vector<PortInfo> Ports();
    void SetNotifiers(Notifiers notifiers) override;

    EmbeddedBoard& board() { return m_board; }

private:
    EmbeddedBoard m_board;
    PortInfo m_info;
};

}  // namespace varnow::sim
