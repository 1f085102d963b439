#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RecordKeeper.h"
#include "StationJob.h"
#include "StationRecorder.h"

namespace varnow::station {

// What a front end hears from its station, on the station's thread.
class StationListener {
public:
    virtual ~StationListener() = default;
    // A board arrived on `port`, and its job began.
    virtual void BoardStarted(const std::string& port) = 0;
    // A board's job ended (its record is kept by then); `port`: the one it started on (the
    // report's is the one it ended on).
    virtual void BoardEnded(const std::string& port, const BoardReport& report) = 0;
    // The database went away or came back, records are left in the spool.
    virtual void Notice(const OutcomeText& text) = 0;
};

// How a station's run ended.
struct StationTotals {
    int boards = 0;
    int ok = 0;
    int failed = 0;
    int unchanged = 0;
    int skipped = 0;
    bool interrupted = false;  // a job was stopped
};

// The production line: watches the board ports and runs one job on every board that arrives
// (the boards already plugged in count as arrived), each on its own thread; a board is
// written once per plug. While the records database is away, new boards wait.
class Station {
public:
    // `listPorts`: the board ports there are now. `givenPorts`: only these are watched (none:
    // every listed one). `count`: the run ends after this many boards (0: only by Stop).
    Station(StationSetup& setup, platform::RecordKeeper& records, StationListener& listener,
            std::function<std::vector<std::string>()> listPorts,
            std::vector<std::string> givenPorts, int count);
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Starts watching on the calling thread's event loop; `finished` is called once, when the
    // run has ended and every job with it.
    void Start(std::function<void(const StationTotals&)> finished);
    // Start, and handles events until the run has ended: its totals.
    StationTotals Run();
    // No new board starts; every job closes its port and ends at its next step.
    void Stop();

    bool stopping() const { return m_stopping; }
    std::size_t running() const { return m_running.size(); }

private:
    std::set<std::string> PresentPorts();
    void Scan();
    // A scan a moment from now: boards that end or devices that come together cost one
    // listing of the ports (which takes milliseconds), not one each.
    void ScanSoon();
    void StartJob(const std::string& port);
    void Ended(const std::string& port, const BoardReport& report);
    void Finish();

    StationSetup& m_setup;
    StationListener& m_listener;
    std::function<std::vector<std::string>()> m_listPorts;
    std::vector<std::string> m_givenPorts;
    int m_count;
    QObject m_thread;  // where jobs post their ends: the station's thread
    StationRecorder m_records;
    QTimer m_scan;
    QTimer m_scanSoon;
    std::shared_ptr<void> m_listening;
    std::function<void(const StationTotals&)> m_finished;
    std::map<std::string, std::unique_ptr<StationJob>> m_running;
    std::set<std::string> m_done;  // written during this plug: not again until it goes
    std::vector<BoardReport> m_reports;
    bool m_stopping = false;
    bool m_interruptedJobs = false;
};

}  // namespace varnow::station
