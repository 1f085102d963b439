#pragma once

#include <QObject>
#include <QPointer>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "RecordStore.h"
#include "link/BoardsAway.h"
#include "ops/CertificateOperations.h"
#include "package/CheckedPackage.h"
#include "session/ResultDescription.h"
#include "station/SettingsPlan.h"
#include "ui/StringTable.h"
#include "upload/UploadOutcome.h"

namespace varnow::cli {

// What a job asks of the records database, which the station holds on its own thread: the
// board's row of the plan, and (--once) whether the board is on record as written with this
// image already.
struct StationRecords {
    struct Written {
        bool failed = false;  // the database could not be asked
        std::optional<ProductionRecord> record;
        std::string problem;
    };
    std::function<platform::PlanDraw(const std::string& mcuId)> draw;  // with --plan
    std::function<Written(const std::string& mcuId)> writtenBefore;    // with --once
    std::string planName;
    std::string address;  // the database, for messages
};

// What every board of a station run gets: the same package, options and settings plan.
struct StationSetup {
    CliOptions options;
    const StringTable& strings;
    std::string package;
    PackageRef checked;  // the package, read once for every board
    UploadOptions upload;
    SettingsPlan* plan = nullptr;  // per-board settings, when given
    std::optional<NewIdentity> certificate;
    std::optional<std::string> password;  // the boards' administrator password, if they ask
    StationRecords records;
    bool once = false;      // a board on record as written with this image is refused
    std::string imageSha1;  // the package's image, for --once
    // The boards of this station that restarted and are not back: none is taken for another.
    std::shared_ptr<BoardsAway> boardsAway = std::make_shared<BoardsAway>();
};

// How one board's job ended.
struct BoardReport {
    std::string port;
    std::string mcuId;
    std::string usbSerial;  // where the system tells it
    std::string fibId;
    std::string upload;                 // verified, unchanged, dry-run, ...
    std::vector<std::string> settings;  // the keys written
    // What the writes put on record, as their operations record it: the image's hash, the
    // firmware's outcome and name, the settings (secrets as "set"), the certificate.
    ProductionRecord written;
    std::string plan;  // the plan the row came from, and its line
    int planLine = 0;
    std::string result;      // ok, unchanged, dry-run, skipped, failed, interrupted
    std::string failedStep;  // connect, records, once, upload, settings, certificate
    std::string error;       // the failure's one line, or why the board was skipped
    std::string trace;       // where the failed exchange was saved
    int status = 0;
    double seconds = 0;
    bool failed() const { return status != 0; }
    // Refused before anything was written because it is done already (--once): no failure,
    // and no write to put on record.
    bool skipped() const { return result == "skipped"; }
};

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

}  // namespace varnow::cli
