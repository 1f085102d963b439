/*
 * Builds a command-line board connection: the host holds the output, strings, language and
 * password, and the traced board is built on that host. Both an interrupted prompt and the
 * interrupt watch call Interrupt.
 */
#include "BoardConnection.h"

namespace varnow::cli {

BoardConnection::BoardConnection(const CliOptions& options, CliOutput& output,
                                 const StringTable& strings, std::string port,
                                 std::optional<std::string> password)
    : m_host(std::make_unique<CliHost>(output, strings, options.language, std::move(password))),
      m_board(std::make_unique<app::TracedBoard>(
          app::TracedBoard::Options{.simulate = options.simulate,
                                    .traceFile = options.traceFile,
                                    .devices = options.devices,
                                    .language = options.language},
          *m_host, strings, std::move(port))) {
    // m_host is made before m_board because members initialise in declaration order and the board
    // takes *m_host.
    m_host->OnPromptInterrupted([this] { Interrupt(); });
    m_interrupt = std::make_unique<platform::InterruptWatch>([this] { Interrupt(); });
}

}  // namespace varnow::cli
