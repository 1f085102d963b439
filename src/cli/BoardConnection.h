#pragma once

#include <memory>
#include <string>

#include "BoardAccess.h"
#include "CliHost.h"
#include "CliOptions.h"
#include "CliOutput.h"
#include "InterruptWatch.h"
#include "TracedBoard.h"

namespace varnow::cli {

// A board on a port as the command line reaches it: the machine's serial port or the
// embedded simulated board, traced (and to the --trace file), with the command line's host;
// Ctrl-C interrupts the wait.
class BoardConnection : public BoardAccess {
public:
    BoardConnection(const CliOptions& options, CliOutput& output, const StringTable& strings,
                    std::string port, std::optional<std::string> password);

    Platform& platform() override { return m_board->platform(); }
    BoardSession& session() override { return m_board->session(); }
    CliHost& host() override { return *m_host; }
    const std::string& portName() const override { return m_board->portName(); }
    bool interrupted() const override { return m_board->interrupted(); }
    // Closes the port at once: the operation under way ends at its next step.
    void Interrupt() { m_board->Interrupt(); }

private:
    std::unique_ptr<CliHost> m_host;
    std::unique_ptr<app::TracedBoard> m_board;
    std::unique_ptr<platform::InterruptWatch> m_interrupt;
};

}  // namespace varnow::cli
