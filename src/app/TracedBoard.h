#pragma once

#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "QtPlatform.h"
#include "app/BoardSession.h"
#include "app/OperationRunner.h"
#include "link/TraceSink.h"

namespace varnow::platform {
class DeviceWatch;
}

namespace varnow::app {

// A board on a port as a program reaches it: the machine's serial port or the simulated board
// inside the program, with a session over it for the front end's host. Its exchange is traced
// in memory (the last 256 KiB, kept in a file of its own when an operation fails) and to a
// file as well when asked.
class TracedBoard : public OperationRunner, public TraceKeeper {
public:
    struct Options {
        bool simulate = false;  // the simulated board inside the program
        // The line to reach the board by, when it is neither of those (simulated sockets).
        std::function<std::unique_ptr<BoardLine>()> line;
        std::string traceFile;  // the exchange goes to this file too; empty: none
        // The program's one device watch; none: the board watches for itself.
        std::shared_ptr<platform::DeviceWatch> devices;
        Language language = Language::English;
        // Who stops it: what an operation stopped by Interrupt() says it was stopped by.
        StoppedFrom stoppedFrom = StoppedFrom::CommandLine;
    };

    TracedBoard(const Options& options, Host& host, const StringTable& strings, std::string port);
    ~TracedBoard() override;
    TracedBoard(const TracedBoard&) = delete;
    TracedBoard& operator=(const TracedBoard&) = delete;

    Platform& platform() override { return *m_platform; }
    BoardSession& session() override { return *m_session; }
    bool interrupted() const override { return m_interrupted; }
    const std::string& portName() const { return m_portName; }
    // Closes the port at once: the operation under way ends at its next step. Call it on the
    // thread the board lives on.
    void Interrupt();
    std::optional<std::filesystem::path> KeepTrace() override;

private:
    std::string m_portName;
    QElapsedTimer m_clock;
    std::ofstream m_traceFile;
    TraceRing m_ring;
    StreamTraceSink m_fileSink{m_traceFile};
    TeeTraceSink m_trace;
    std::shared_ptr<platform::DeviceWatch> m_devices;  // outlives the line that listens
    std::unique_ptr<platform::QtPlatform> m_platform;
    std::unique_ptr<BoardSession> m_session;
    StoppedFrom m_stoppedFrom;
    bool m_interrupted = false;
};

}  // namespace varnow::app
