#include "TracedBoard.h"

#include "BoardLines.h"
#include "DeviceWatch.h"
#include "TraceFile.h"
#include "files/Utf8Path.h"
#include "link/TracingLine.h"

namespace varnow::app {

TracedBoard::TracedBoard(const Options& options, Host& host, const StringTable& strings,
                         std::string port)
    : m_portName(std::move(port)), m_stoppedFrom(options.stoppedFrom) {
    m_clock.start();
    m_trace.Add(m_ring);
    if (!options.traceFile.empty()) {
        m_traceFile.open(PathFromUtf8(options.traceFile), std::ios::out | std::ios::app);
        m_trace.Add(m_fileSink);
    }
    m_devices = options.devices;
    if (!m_devices && !options.simulate && !options.line) {
        m_devices = std::make_shared<platform::DeviceWatch>();
    }
    std::unique_ptr<BoardLine> reached = options.line       ? options.line()
                                         : options.simulate ? SimulatedBoardLine()
                                                            : BoardLineFor(false, *m_devices);
    std::unique_ptr<BoardLine> line = std::make_unique<TracingLine>(
        std::move(reached), m_trace,
        [this] { return static_cast<double>(m_clock.elapsed()) / 1000.0; });
    m_platform = std::make_unique<platform::QtPlatform>(std::move(line));
    m_session = std::make_unique<BoardSession>(*m_platform, host, strings, options.language);
    m_session->SetTraceKeeper(this);
}

TracedBoard::~TracedBoard() {
    m_session.reset();  // closes the port before the objects under it go
}

void TracedBoard::Interrupt() {
    // The port closes at once: a transfer under way stops at its next block.
    m_interrupted = true;
    m_session->Abort(m_stoppedFrom);
    m_platform->Wake();
}

std::optional<std::filesystem::path> TracedBoard::KeepTrace() {
    // Only an exchange is worth keeping: a port that never opened has none.
    const std::string text = m_ring.Text();
    if (text.find(" > ") == std::string::npos && text.find(" < ") == std::string::npos) {
        return std::nullopt;
    }
    return SaveTrace(m_platform->Files(), m_session->dataFolder(), m_portName, text);
}

}  // namespace varnow::app
