/*
 * Runs a station: scans the present ports, starts one job per new port in its own thread, records
 * each report and ends with totals. Scans come from a periodic timer, from device events through a
 * 50 ms single-shot timer, and after each job ends. m_running, m_done and m_reports decide which
 * ports get a job: a port runs at most once until it disappears, and count, if not zero, limits
 * the number of boards. Start must come before any scan does work, and m_finished, set by Start
 * and cleared by Finish, marks the station as active.
 */
#include "Station.h"

#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "DeviceWatch.h"
#include "files/Utf8Path.h"

namespace varnow::station {
namespace {

// Period of the regular scan for ports.
constexpr int kScanMs = 500;
// Delay of the scan after a device event; events inside this time share one scan.
constexpr int kScanSoonMs = 50;

}  // namespace

Station::Station(StationSetup& setup, platform::RecordKeeper& records, StationListener& listener,
                 std::function<std::vector<std::string>()> listPorts,
                 std::vector<std::string> givenPorts, int count)
    : m_setup(setup),
      m_listener(listener),
      m_listPorts(std::move(listPorts)),
      m_givenPorts(std::move(givenPorts)),
      m_count(count),
      m_records([this](const OutcomeText& text) { m_listener.Notice(text); }, records, m_thread) {
    m_scanSoon.setSingleShot(true);
    m_scanSoon.setInterval(kScanSoonMs);
    QObject::connect(&m_scanSoon, &QTimer::timeout, &m_thread, [this] { Scan(); });
}

// Timers and the device listener stop first, so no scan runs on a station that is being destroyed.
Station::~Station() {
    m_scan.stop();
    m_scanSoon.stop();
    m_listening.reset();
}

std::set<std::string> Station::PresentPorts() {
    std::set<std::string> present;
    // Without given ports, every listed port counts. A given port counts while its path exists,
    // and a name with no parent part, such as "COM3", always counts.
    if (m_givenPorts.empty()) {
        for (const std::string& port : m_listPorts()) {
            present.insert(port);
        }
        return present;
    }
    for (const std::string& port : m_givenPorts) {
        std::error_code error;
        const std::filesystem::path path = PathFromUtf8(port);
        if (std::filesystem::exists(path, error) || !path.has_parent_path()) {
            present.insert(port);
        }
    }
    return present;
}

void Station::Scan() {
    // Before Start and after Finish m_finished is empty, and then no scan does anything.
    if (m_stopping || !m_finished) {
        return;  // stopping, or ended
    }
    const std::set<std::string> present = PresentPorts();
    for (auto it = m_done.begin(); it != m_done.end();) {
        // Gone since it was written: the next board on it is a new one.
        it =
            present.count(*it) == 0 && m_running.count(*it) == 0 ? m_done.erase(it) : std::next(it);
    }
    // While a running board is away (restarting), a port that comes may be that board back
    // under another name: it is left until the jobs whose boards are away have ended, and the
    // port a job ends on counts as written.
    const bool boardAway = std::any_of(m_running.begin(), m_running.end(), [&](const auto& job) {
        return present.count(job.first) == 0;
    });
    std::vector<std::string> arrived;
    for (const std::string& port : present) {
        // m_count 0 means no limit; with m_count 5, three reports and one job running, one more
        // port fits in this scan.
        const bool room = m_count == 0 || static_cast<int>(m_reports.size() + m_running.size() +
                                                           arrived.size()) < m_count;
        if (room && !boardAway && m_running.count(port) == 0 && m_done.count(port) == 0) {
            arrived.push_back(port);
        }
    }
    // A board is started only while its record can be kept: otherwise it waits, and the
    // station says why.
    if (arrived.empty() || !m_records.Ready()) {
        return;
    }
    for (const std::string& port : arrived) {
        StartJob(port);
    }
}

void Station::StartJob(const std::string& port) {
    // m_running owns the job; the thread keeps only a raw pointer, and the entry is erased in
    // Ended, after Run has returned.
    auto job = std::make_unique<StationJob>(m_setup, port);
    StationJob* running = job.get();
    m_running[port] = std::move(job);
    m_listener.BoardStarted(port);
    QThread* thread = QThread::create([this, running, port] {
        const BoardReport report = running->Run();
        // Ended is queued to m_thread, so the bookkeeping is never done on the job's own thread.
        QMetaObject::invokeMethod(
            &m_thread, [this, port, report] { Ended(port, report); }, Qt::QueuedConnection);
    });
    // The thread object deletes itself once it finishes, so the station keeps no handle to it.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void Station::Ended(const std::string& port, const BoardReport& report) {
    m_running.erase(port);
    m_done.insert(port);
    // The board may have come back under another name; both the port it started on and the one it
    // ended on count as written.
    m_done.insert(report.port);
    m_reports.push_back(report);
    m_interruptedJobs = m_interruptedJobs || report.result == "interrupted";
    m_records.Record(report, m_setup.package);
    m_listener.BoardEnded(port, report);
    // A scan is needed because ports that showed up while this board was away were held back.
    ScanSoon();  // ports left while its board was away
    // Finishing waits until no job is running, whether the count was reached or Stop was called.
    const bool counted = m_count > 0 && static_cast<int>(m_reports.size()) >= m_count;
    if ((counted || m_stopping) && m_running.empty()) {
        Finish();
    }
}

void Station::ScanSoon() {
    if (!m_scanSoon.isActive()) {
        m_scanSoon.start();
    }
}

void Station::Stop() {
    m_stopping = true;
    // Interrupt only asks each job to end; each reports through Ended, which finishes the station
    // after the last one.
    for (auto& [port, job] : m_running) {
        job->Interrupt();
    }
    if (m_running.empty()) {
        Finish();
    }
}

void Station::Finish() {
    // m_finished doubles as the flag for an active station, so a second call does nothing.
    if (!m_finished) {
        return;  // ended already
    }
    m_scan.stop();
    m_scanSoon.stop();
    m_listening.reset();
    StationTotals totals;
    totals.boards = static_cast<int>(m_reports.size());
    totals.interrupted = m_interruptedJobs;
    for (const BoardReport& report : m_reports) {
        totals.failed += report.failed() ? 1 : 0;
        totals.unchanged += report.result == "unchanged" ? 1 : 0;
        totals.skipped += report.skipped() ? 1 : 0;
        totals.ok += !report.failed() && !report.skipped() ? 1 : 0;
    }
    m_records.TellSpoolLeft();
    // m_finished is cleared before the callback runs, so a Finish or Scan reached from inside it
    // does nothing.
    std::exchange(m_finished, nullptr)(totals);
}

void Station::Start(std::function<void(const StationTotals&)> finished) {
    // Set before any scan, because Scan does nothing while m_finished is empty.
    m_finished = std::move(finished);
    m_records.Bind(m_setup);
    // One device watch for the station and all its boards' jobs.
    if (!m_setup.devices) {
        // Made here only when the setup has none, and stored in the setup so the jobs use the same
        // watch.
        m_setup.devices = std::make_shared<platform::DeviceWatch>();
    }
    m_listening = m_setup.devices->Listen(&m_thread, [this](bool) { ScanSoon(); });
    QObject::connect(&m_scan, &QTimer::timeout, &m_thread, [this] { Scan(); });
    m_scan.start(kScanMs);
    // The first scan runs from the event loop, after Start has returned, not inside it.
    QTimer::singleShot(0, &m_thread, [this] { Scan(); });
}

// Blocks in a local event loop until the station finishes, then returns its totals.
StationTotals Station::Run() {
    QEventLoop loop;
    StationTotals totals;
    bool ended = false;
    Start([&](const StationTotals& finished) {
        totals = finished;
        ended = true;
        loop.quit();
    });
    // The loop runs only if the finished callback has not already been called.
    if (!ended) {
        loop.exec();
    }
    return totals;
}

}  // namespace varnow::station
