/*
 * Runs the simulated board's timed actions on Qt single-shot timers and builds the board with that
 * scheduler behind its port.
 */
#include "EmbeddedBoard.h"

#include <QTimer>

namespace varnow::sim {

void QtScheduler::After(std::uint64_t delayMs, std::function<void()> action) {
    QTimer::singleShot(static_cast<int>(delayMs), Qt::PreciseTimer, this, std::move(action));
}

// m_scheduler is declared before m_board, so it is constructed before the board takes it.
EmbeddedBoard::EmbeddedBoard(BoardConfig config, const std::string& portName)
    : m_board(std::move(config), m_scheduler), m_port(m_board, portName) {}

}  // namespace varnow::sim
