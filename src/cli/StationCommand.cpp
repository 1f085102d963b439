/*
 * Implements the station command: one package is written to board after board on the given ports,
 * or on any port, until the count is reached or Ctrl-C. Execute checks everything first and fills
 * a StationSetup: the package, the settings CSV, the password, the certificate request, the log
 * file, the records and the plan. RunStation runs a station::Station with a CliStationListener,
 * which tells one line or JSON row a board and appends each board's entry to --log. The exit
 * status comes from the station's totals.
 */
#include "StationCommand.h"

#include <CLI/CLI.hpp>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <memory>
#include <sstream>

#include "DeviceWatch.h"
#include "InterruptWatch.h"
#include "PackageCheckCommand.h"
#include "PrivateFiles.h"
#include "RecordsAccess.h"
#include "Report.h"
#include "ResultFields.h"
#include "Secrets.h"
#include "Station.h"
#include "StationBoard.h"
#include "UploadCommand.h"
#include "files/Utf8Path.h"

namespace varnow::cli {
namespace {

using station::BoardReport;

// One object a board, used for the --log line and, field by field, for the JSON row. Optional
// fields appear only when not empty. A failure adds the step, the error and the trace, while a
// skip adds only the reason, taken from the same error text.
QJsonObject LogEntry(const BoardReport& report) {
    QJsonArray settings;
    for (const std::string& key : report.settings) {
        settings.append(QString::fromStdString(key));
    }
    auto text = [](const std::string& value) { return QString::fromStdString(value); };
    // The time is when this entry is built, in UTC, not when the board started.
    QJsonObject entry{
        {"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
        {"port", text(report.port)},
        {"fib_id", text(report.fibId)},
        {"mcu_id", text(report.mcuId)},
        {"image_hash", text(report.written.imageSha1)},
        {"upload", text(report.upload)},
        {"firmware", text(report.written.firmware)},
        {"settings", settings},
        {"result", text(report.result)},
        {"status", report.status},
        {"seconds", report.seconds},
    };
    if (!report.usbSerial.empty()) {
        entry.insert("usb_serial", text(report.usbSerial));
    }
    const ProductionRecord& written = report.written;
    if (!written.firmwareName.empty()) {
        entry.insert("firmware_name", text(written.firmwareName));
    }
    if (!written.certificateSubject.empty()) {
        entry.insert("certificate", QJsonObject{{"subject", text(written.certificateSubject)},
                                                {"sha256", text(written.certificateSha256)}});
    }
    if (report.failed()) {
        entry.insert("failed_step", text(report.failedStep));
        entry.insert("error", text(report.error));
        entry.insert("trace", text(report.trace));
    } else if (report.skipped()) {
        entry.insert("reason", text(report.error));
    }
    return entry;
}

// The board's line for people: port, MCU id, each step, result, seconds.
std::string LineFor(const BoardReport& report) {
    // A board without an MCU id shows '-', so the id's column keeps its place. Example: port COM3,
    // id A1, two settings keys and 12.34 s give 'COM3  A1  settings 2  <result>  12.3 s'.
    std::string line = report.port + "  " + (report.mcuId.empty() ? "-" : report.mcuId);
    if (!report.usbSerial.empty()) {
        line += "  usb:" + report.usbSerial;
    }
    if (!report.upload.empty()) {
        line += "  upload " + report.upload;
    }
    if (!report.written.firmware.empty()) {
        line += "  firmware " + report.written.firmware;
    }
    if (!report.settings.empty()) {
        line += "  settings " + std::to_string(report.settings.size());
    }
    if (!report.written.certificateSubject.empty()) {
        line += "  certificate";
    }
    line += "  " + report.result;
    if (report.failed()) {
        line += " at " + report.failedStep + ": " + report.error;
    } else if (report.skipped()) {
        line += ": " + report.error;
    }
    char seconds[32];
    // snprintf cuts its output to the 32-byte buffer rather than overrun it.
    std::snprintf(seconds, sizeof seconds, "  %.1f s", report.seconds);
    return line + seconds;
}

// The station as the command line tells it: a line (or a JSON row) a board, and the --log.
class CliStationListener : public station::StationListener {
public:
    CliStationListener(CommandContext& context, std::optional<std::string> logFile)
        : m_context(context), m_logFile(std::move(logFile)) {}

    void BoardStarted(const std::string& port) override {
        m_context.output.Note(port + ": writing");
    }
    // The port argument is unused, because the report carries its own port.
    void BoardEnded(const std::string&, const BoardReport& report) override {
        const QJsonObject entry = LogEntry(report);
        if (m_context.output.json()) {
            CliOutput::Fields fields;
            // In JSON mode the entry's keys become the row's fields, so the row and the log line
            // hold the same data. QJsonObject gives them in sorted key order.
            for (auto it = entry.begin(); it != entry.end(); ++it) {
                fields.push_back({it.key().toStdString(), it.value()});
            }
            m_context.output.Row("board", fields);
        } else {
            m_context.output.Document(LineFor(report));
        }
        if (m_logFile) {
            // The file is opened in append mode for each board and closed at the end of the block,
            // so each board's line is written out before the next board.
            std::ofstream log(PathFromUtf8(*m_logFile), std::ios::app);
            log << QJsonDocument(entry).toJson(QJsonDocument::Compact).toStdString() << "\n";
        }
    }
    void Notice(const OutcomeText& text) override {
        m_context.output.Note(m_context.Text(text.stringId, text.args));
    }

private:
    CommandContext& m_context;
    std::optional<std::string> m_logFile;
};

// Runs the station until its count is reached or Ctrl-C; the command's end from its totals.
int RunStation(CommandContext& context, station::StationSetup& setup,
               platform::RecordKeeper& records, std::optional<std::string> logFile, int count) {
    // The listener and the line live in this frame. InterruptWatch, declared after the line, calls
    // Stop on Ctrl-C and is destroyed before the line it refers to.
    CliStationListener listener(context, std::move(logFile));
    const std::vector<std::string>& given = context.options.ports;
    station::Station line(
        setup, records, listener,
        [&context] {
            std::vector<std::string> names;
            for (const auto& port : context.listPorts()) {
                names.push_back(port.name);
            }
            return names;
        },
        given, count);
    platform::InterruptWatch interrupt([&line] { line.Stop(); });
    std::string where;
    // The given ports are joined with ', ' for the waiting note; with none given, the note names
    // any port.
    for (const std::string& port : given) {
        where += (where.empty() ? "" : ", ") + port;
    }
    context.output.Note(context.Text(kCliStationWaiting,
                                     {where.empty() ? context.Text(kCliStationAnyPort) : where}));
    const station::StationTotals totals = line.Run();
    const CliOutput::Fields fields{{"boards", totals.boards},
                                   {"ok", totals.ok},
                                   {"failed", totals.failed},
                                   {"unchanged", totals.unchanged},
                                   {"skipped", totals.skipped}};
    // Interruption outranks failures, so a run stopped by Ctrl-C ends interrupted even if boards
    // failed. Otherwise one failed board gives a failure status, while skipped and unchanged
    // boards still end as written.
    if (totals.interrupted) {
        return Finish(context, kExitInterrupted, "interrupted", fields,
                      OutcomeText{kCliInterrupted});
    }
    if (totals.failed > 0) {
        return Finish(context, kExitFailure, "failed", fields,
                      OutcomeText{kCliBoardsFailed, {std::to_string(totals.failed)}});
    }
    return Finish(context, kExitSuccess, "written", fields, std::nullopt);
}

}  // namespace

void StationCommand::Define(CLI::App& command) {
    command.add_option("package", m_package, "the package (.qvk) every board gets")->required();
    auto* settings = command.add_option(
        "--settings", m_settingsFile,
        "a CSV file of settings: one row a board, by MCU id (column mcu_id) or in order");
    // --plan and --settings exclude each other, since both give a board its settings row.
    command
        .add_option("--plan", m_plan,
                    "take each board's settings row from this plan of the records database "
                    "(records plan load): its own row, else the next free one")
        ->excludes(settings);
    command.add_flag("--once", m_once,
                     "refuse a board that is on record as written with this package's image");
    command.add_flag("--cert-make", m_certMake,
                     "make a new key and self-signed certificate for every board");
    m_certOptions.Define(command);
    command.add_flag("--skip-unchanged", m_skipUnchanged, "write no image a board already holds");
    command.add_flag("--dry-run", m_dryRun,
                     "check every board up to its first write; write nothing");
    command.add_option("--log", m_logFile, "append one JSON object a board to this file");
    command.add_option("--station-name", m_stationName,
                       "the station's name in its records and plan draws (default: the "
                       "machine's name)");
    command.add_option("--count", m_count, "end after this many boards")
        ->check(CLI::PositiveNumber);
}

int StationCommand::Execute(CommandContext& context) {
    // A station needs real ports, so the simulate option is refused before anything is read.
    if (context.options.simulate) {
        return Finish(context, kExitUsage, "refused", {}, OutcomeText{kCliStationNeedsPorts});
    }
    // Everything is checked before the first board is: the package, the plan (every row),
    // the certificate's subject and the password's source.
    const PackageRef checked = CheckedPackage::Read(PathFromUtf8(m_package));
    // A refused package ends the command with the status RefusePackage returns.
    if (const auto refused = RefusePackage(context, *checked, false)) {
        return *refused;
    }
    std::optional<SettingsPlan> plan;
    if (m_settingsFile) {
        std::string problem;
        std::optional<SettingsPlan> loaded = SettingsPlan::Load(
            PathFromUtf8(*m_settingsFile), problem, false, context.RefusalText());
        if (!loaded) {
            return Finish(context, kExitUsage, "refused", {},
                          OutcomeText{kCliSettingsFileRefused, {*m_settingsFile, problem}});
        }
        plan.emplace(std::move(*loaded));
        // Rows with an MCU id are keyed to their board, and the rest are taken in order. Example:
        // 10 rows, 4 with an id, make the note say 6 and 4.
        std::size_t keyed = 0;
        for (const SettingsPlan::Row& row : plan->allRows()) {
            keyed += row.mcuId.empty() ? 0 : 1;
        }
        context.output.Note(context.Text(
            kCliFileRowsAtStart,
            {*m_settingsFile, std::to_string(plan->rows() - keyed), std::to_string(keyed)}));
    }
    // The password is read once. openBoard captures a copy of it, so every board is opened with
    // the same secret.
    const SecretRead password =
        ReadBoardPassword(context.options.password, context.options.passwordFromEnvironment);
    if (password.problem) {
        return Finish(context, kExitUsage, "no-password", {}, password.problem);
    }
    // One device watch for the station and all its boards; the boards' messages and progress
    // go nowhere (the station tells one line a board), and their traces to no --trace file.
    const app::TracedBoard::Options boardOptions{
        .simulate = context.options.simulate,
        .devices = context.options.devices ? context.options.devices
                                           : std::make_shared<platform::DeviceWatch>(),
        .language = context.options.language};
    station::StationSetup setup{.strings = context.strings,
                                .language = context.options.language,
                                .openBoard =
                                    [boardOptions, &strings = context.strings,
                                     secret = password.secret](const std::string& port) {
                                        return station::OpenStationBoard(boardOptions, strings,
                                                                         port, secret);
                                    },
                                .package = m_package,
                                .checked = checked,
                                .upload = {m_skipUnchanged, m_dryRun},
                                .plan = plan ? &*plan : nullptr,
                                .devices = boardOptions.devices};
    if (m_certMake) {
        std::optional<OutcomeText> refusal;
        // When Request returns no certificate, the refusal it filled becomes the command's error.
        setup.certificate = m_certOptions.Request(context, refusal);
        if (!setup.certificate) {
            return Finish(context, kExitUsage, "refused", {}, refusal);
        }
    }
    if (m_logFile) {
        // The log file is prepared before any board, so a path that cannot be written stops the
        // run at once.
        if (const std::string problem =
                platform::PreparePrivateFile(PathFromUtf8(*m_logFile), false);
            !problem.empty()) {
            return Finish(context, kExitUsage, "refused", {},
                          OutcomeText{kCliFileUnwritable, {*m_logFile, problem}});
        }
    }
    // The records: reachable and writable before the first board, and what an earlier run
    // kept in its spool sent first.
    int status = kExitSuccess;
    // The spool is named after the log with '.records-spool' added, and without --log the path is
    // empty.
    const std::filesystem::path spool =
        m_logFile ? PathFromUtf8(*m_logFile + ".records-spool") : std::filesystem::path();
    // OpenRecords sets status when it fails, and that status is returned unchanged.
    const auto records = OpenRecords(context, status, spool);
    if (!records) {
        return status;
    }
    records->SetStation(m_stationName);
    // A returned text means records kept earlier could not be sent, and the run stops before any
    // board. Notes are told as they come.
    if (const auto unsent = station::StationRecorder::SendSpools(
            *records, context.options.dataFolder, [&context](const OutcomeText& text) {
                context.output.Note(context.Text(text.stringId, text.args));
            })) {
        return Finish(context, kExitRecordsUnavailable, "records-unavailable", {}, unsent);
    }
    if (m_plan) {
        std::string problem;
        // A plan the records store cannot give ends the command, naming the plan and the records'
        // address. Otherwise its free, bound and used counts are told.
        const std::optional<platform::PlanState> state = records->store()->Plan(*m_plan, problem);
        if (!state) {
            return Finish(context, kExitUsage, "no-plan", {{"plan", Json(*m_plan)}},
                          OutcomeText{kCliNoPlan, {*m_plan, records->address().Display()}});
        }
        context.output.Note(context.Text(
            kCliPlanRowsAtStart, {*m_plan, std::to_string(state->free),
                                  std::to_string(state->bound), std::to_string(state->used)}));
        setup.records.planName = *m_plan;
    }
    // With --once, the checked package's image hash goes into the setup beside the flag.
    setup.once = m_once;
    if (m_once) {
        setup.imageSha1 = checked->imageHash();
    }
    // The listener gets its own copy of the log path.
    return RunStation(context, setup, *records, m_logFile, m_count);
}

}  // namespace varnow::cli
