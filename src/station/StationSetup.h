#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RecordStore.h"
#include "app/OperationRunner.h"
#include "link/BoardsAway.h"
#include "ops/CertificateOperations.h"
#include "package/CheckedPackage.h"
#include "station/SettingsPlan.h"
#include "ui/StringTable.h"
#include "upload/UploadOutcome.h"

namespace varnow::platform {
class DeviceWatch;
}

namespace varnow::station {

// What a job asks of the records database, which the station holds on its own thread: the
// board's row of the plan, and (--once) whether the board is on record as written with this
// image already.
struct StationRecords {
    struct Written {
        bool failed = false;  // the database could not be asked
        std::optional<ProductionRecord> record;
        std::string problem;
    };
    std::function<platform::PlanDraw(const std::string& mcuId)> draw;  // with a plan
    std::function<Written(const std::string& mcuId)> writtenBefore;    // once
    std::string planName;
    std::string address;  // the database, for messages
};

// A board opened for a job, on the job's thread (with the boards' password, when they ask
// for one): what runs its operations, and how to stop it (closes its port; called on the
// same thread).
struct OpenedBoard {
    std::unique_ptr<OperationRunner> runner;
    std::function<void()> interrupt;
};

// What a board's job is doing, as its operations tell their progress.
struct JobProgress {
    std::string step;    // connecting, sending, storing, verifying, firmware, working
    long long done = 0;  // of `total`; 0 of 0 when the step tells no amount
    long long total = 0;
};

// Where a station's boards come from, for a front end that runs one: the ports there are now,
// and how a board on one is opened for its job with the boards' password, its progress told
// as it goes (from the job's thread). The machine's ports in the programs; simulated boards
// in tests.
struct StationBoards {
    std::function<std::vector<PortInfo>()> listPorts;
    // The program's device watch the boards are heard by; none: the station makes one.
    std::shared_ptr<platform::DeviceWatch> devices;
    std::function<OpenedBoard(const std::string& port, std::optional<std::string> password,
                              std::function<void(const JobProgress&)> progress)>
        open;
};

// What every board of a station run gets: the same package, options and settings plan, and
// the front end's way to open a board on a port.
struct StationSetup {
    const StringTable& strings;
    Language language = Language::English;
    std::function<OpenedBoard(const std::string& port)> openBoard;
    std::string package;
    PackageRef checked;  // the package, read once for every board
    UploadOptions upload;
    SettingsPlan* plan = nullptr;  // per-board settings, when given
    std::optional<NewIdentity> certificate;
    StationRecords records;
    bool once = false;      // a board on record as written with this image is refused
    std::string imageSha1;  // the package's image, for once
    // The program's one device watch; the station makes one when none is given.
    std::shared_ptr<platform::DeviceWatch> devices;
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
    // Refused before anything was written because it is done already (once): no failure,
    // and no write to put on record.
    bool skipped() const { return result == "skipped"; }
};

}  // namespace varnow::station
