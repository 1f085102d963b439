#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "StationSetup.h"
#include "session/ResultDescription.h"

namespace varnow::station {

// One board's job: connect and identify, upload with verification, then the board's settings
// row and a new certificate when asked. It runs on a thread of its own with its own port,
// session and output, so that boards never wait for each other; each step is an operation
// whose result the job reads.
class StationJob {
public:
    StationJob(const StationSetup& setup, std::string port);

    // The whole job, on the calling thread; ends with the board's report.
    BoardReport Run();
    // From any thread: the job closes its port and ends at its next step.
    void Interrupt();

private:
    // What the records say before anything is written: the board's row of the database's
    // plan (bound to it now), and with --once whether it was written with this image before.
    // False with the report's failure.
    bool AskRecords(std::optional<SettingPairs>& row);
    void Refuse(const char* step, int status, const OutcomeText& why);

    const StationSetup& m_setup;
    BoardReport m_report;
    std::mutex m_mutex;
    QPointer<QObject> m_control;  // lives on the job's thread; takes the interruption there
    std::function<void()> m_interrupt;
    bool m_interrupted = false;
};

}  // namespace varnow::station
