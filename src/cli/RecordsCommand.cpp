/*
 * Carries out the records subcommands list, show, export and sync. Each turns its options into a
 * RecordFilter, with times going through FilterByTimes and RecordTime, and reads the matching
 * records through QueryRecords, which opens the database. It then lists, writes or sends them. Any
 * step that fails has already called Finish, so the command only returns the status it was handed.
 * The last call on every successful path is Finish with kExitSuccess.
 */
#include "RecordsCommand.h"

#include <CLI/CLI.hpp>
#include <QDateTime>
#include <QJsonObject>
#include <algorithm>

#include "PrivateFiles.h"
#include "RecordJson.h"
#include "RecordsAccess.h"
#include "Report.h"
#include "common/McuId.h"
#include "files/FileStore.h"
#include "files/Utf8Path.h"
#include "records/RecordCsv.h"

namespace varnow::cli {

// Nullopt comes back from two places: OpenRecords has ended the command, or List failed and the
// command is ended below as records-unavailable. In both cases `status` carries the exit.
std::optional<std::vector<ProductionRecord>> QueryRecords(CommandContext& context,
                                                          const RecordFilter& filter, int& status) {
    const auto keeper = OpenRecords(context, status);
    if (!keeper) {
        return std::nullopt;
    }
    std::string problem;
    auto records = keeper->store()->List(filter, problem);
    if (!records) {
        status =
            Finish(context, kExitRecordsUnavailable, "records-unavailable", {},
                   OutcomeText{kCliRecordsQueryFailed, {keeper->address().Display(), problem}});
    }
    return records;
}

std::optional<int> FilterByTimes(CommandContext& context, const std::string& since,
                                 const std::string& until, RecordFilter& filter) {
    // Both bounds go through one loop, each entry pairing the option's text with the filter field
    // it fills; an empty option leaves its field as it was.
    const std::pair<const std::string*, std::string*> times[] = {{&since, &filter.since},
                                                                 {&until, &filter.until}};
    for (const auto& [given, into] : times) {
        if (given->empty()) {
            continue;
        }
        // The pointer comparison tells which option this is, so a date given to --until is read as
        // the end of its day.
        const auto time = RecordTime(*given, given == &until ? TimeBound::Until : TimeBound::Since);
        if (!time) {
            // A value RecordTime cannot read ends the command as a usage refusal, and a later
            // option is not looked at; the caller returns this status.
            return Finish(context, kExitUsage, "refused", {}, OutcomeText{kCliBadDate, {*given}});
        }
        *into = *time;
    }
    // Nullopt means go on: every non-empty bound is now in the filter as a UTC time.
    return std::nullopt;
}

namespace {

// One line a record for people; one JSON object a record under --json.
void ListRecords(CommandContext& context, const std::vector<ProductionRecord>& records) {
    for (const ProductionRecord& r : records) {
        if (context.output.json()) {
            const QJsonObject object = platform::RecordToJson(r);
            CliOutput::Fields fields;
            for (auto it = object.begin(); it != object.end(); ++it) {
                // settings_order is left out of the row; every other key of the record's JSON goes
                // through as it is.
                if (it.key() != "settings_order") {
                    fields.push_back({it.key().toStdString(), it.value()});
                }
            }
            context.output.Row("record", fields);
            continue;
        }
        // The operation's own word, where it says more than the outcome.
        std::string line = r.time + "  " + (r.mcuId.empty() ? "-" : r.mcuId) + "  " + r.operation +
                           "  " + r.outcome +
                           (r.result.empty() || r.result == r.outcome ? "" : " (" + r.result + ")");
        // Each optional part is added only when its field is non-empty, so a sparse record stays
        // short; a record with two settings, for example, gains "  settings 2".
        if (!r.package.empty()) {
            line += "  " + r.package;
        }
        if (!r.firmwareName.empty()) {
            line += "  firmware " + r.firmwareName;
        }
        if (!r.settings.empty()) {
            line += "  settings " + std::to_string(r.settings.size());
        }
        if (!r.certificateSha256.empty()) {
            line += "  certificate " + r.certificateSha256.substr(0, 16);
        }
        if (!r.failedStep.empty()) {
            line += "  failed at " + r.failedStep + ": " + r.error;
        }
        context.output.Document(line + "  " + r.station + "/" + r.user);
    }
}

}  // namespace

// Three forms are read: "today", a bare ISO date with neither a T nor a space, and an ISO date and
// time where a space may stand for the T. Text with no T or space that is no valid date falls
// through to the date-time parse.
std::optional<std::string> RecordTime(const std::string& text, TimeBound bound) {
    const QString given = QString::fromStdString(text);
    std::optional<QDate> day;
    if (given == "today") {
        day = QDate::currentDate();
    } else if (!given.contains('T') && !given.contains(' ')) {
        if (const QDate date = QDate::fromString(given, Qt::ISODate); date.isValid()) {
            day = date;
        }
    }
    QDateTime time;
    if (day) {
        // A day is the user's own: from its local midnight, and --until takes it whole.
        time = (bound == TimeBound::Until ? day->addDays(1) : *day).startOfDay();
    } else {
        // A time without a zone is local; with Z or an offset, as given.
        time = QDateTime::fromString(QString(given).replace(' ', 'T'), Qt::ISODateWithMs);
    }
    if (!time.isValid()) {
        return std::nullopt;
    }
    // The local bound is converted to UTC in ISO form with milliseconds, the form records store,
    // before it goes into the filter.
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// The strings are filled only when CLI11 parses; an option not given leaves its string empty,
// which FilterByTimes skips.
void DefineTimeOptions(CLI::App& command, std::string& since, std::string& until) {
    command.add_option("--since", since,
                       "records at or after this time: today, a date (from its local midnight), "
                       "or a date and time (local unless it ends in Z or an offset)");
    command.add_option("--until", until,
                       "records before this time: today or a date (taken whole), or a date and "
                       "time (local unless it ends in Z or an offset)");
}

void DefineSourceOptions(CLI::App& command, std::string& station, std::string& plan) {
    command.add_option("--station", station, "the records of one station (its name)");
    command.add_option("--plan", plan, "the records of boards written from one plan");
}

void RecordsListCommand::Define(CLI::App& command) {
    DefineTimeOptions(command, m_since, m_until);
    command.add_option("--mcu", m_mcu, "the records of one board");
    // The allowed words come from kRecordOutcomes, so CLI11 refuses any other --outcome before
    // Execute runs.
    std::vector<std::string> outcomes(std::begin(kRecordOutcomes), std::end(kRecordOutcomes));
    command.add_option("--outcome", m_outcome, "ok, failed or unverifiable")
        ->check(CLI::IsMember(outcomes));
    DefineSourceOptions(command, m_station, m_plan);
    command.add_flag("--latest", m_latest,
                     "each board's last record only (the other options then filter those)");
    command.add_flag("--csv", m_csv, "CSV on standard output, a header line first");
}

int RecordsListCommand::Execute(CommandContext& context) {
    // The MCU id goes through LowerMcuId, so the filter sees one case whichever case was typed.
    RecordFilter filter{.mcuId = LowerMcuId(m_mcu),
                        .outcome = m_outcome,
                        .station = m_station,
                        .plan = m_plan,
                        .latest = m_latest};
    // A refused time has already ended the command; its status is returned as it is.
    if (const auto refused = FilterByTimes(context, m_since, m_until, filter)) {
        return *refused;
    }
    int status = kExitSuccess;
    const auto records = QueryRecords(context, filter, status);
    if (!records) {
        return status;
    }
    // --csv prints the whole CSV as one document in place of the per-record lines; in both cases
    // the result with the count follows.
    if (m_csv) {
        context.output.Document(RecordsAsCsv(*records));
    } else {
        ListRecords(context, *records);
    }
    return Finish(context, kExitSuccess, "listed", {{"records", static_cast<int>(records->size())}},
                  std::nullopt);
}

void RecordsShowCommand::Define(CLI::App& command) {
    command
        .add_option("mcu-id", m_mcu,
                    "the board's MCU id (hexadecimal pairs, 40 digits on most boards)")
        ->required();
}

int RecordsShowCommand::Execute(CommandContext& context) {
    // The id is checked before the database is opened, so a mistyped id is refused as a usage
    // error without touching the records.
    if (!IsMcuId(m_mcu)) {
        return Finish(context, kExitUsage, "refused", {}, OutcomeText{kCliNotMcuId, {m_mcu}});
    }
    int status = kExitSuccess;
    const auto records = QueryRecords(context, RecordFilter{.mcuId = LowerMcuId(m_mcu)}, status);
    if (!records) {
        return status;
    }
    ListRecords(context, *records);
    return Finish(
        context, kExitSuccess, "listed",
        {{"mcu_id", Json(LowerMcuId(m_mcu))}, {"records", static_cast<int>(records->size())}},
        std::nullopt);
}

void RecordsExportCommand::Define(CLI::App& command) {
    command.add_option("--csv", m_file, "the new CSV file (an existing file is not replaced)")
        ->required();
}

int RecordsExportCommand::Execute(CommandContext& context) {
    int status = kExitSuccess;
    // A default filter is used, so export takes every record the store lists.
    const auto records = QueryRecords(context, RecordFilter{}, status);
    if (!records) {
        return status;
    }
    const std::string csv = RecordsAsCsv(*records);
    platform::PrivateFileStore files;
    // Per the option's help, an existing file is not replaced; any failed write ends the command
    // with kExitFailure and the file's problem.
    const FileWritten written =
        files.WriteNewAt(PathFromUtf8(m_file),
                         ByteView(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()));
    if (!written.ok()) {
        return Finish(context, kExitFailure, "unwritable", {},
                      OutcomeText{kCliFileUnwritable, {m_file, written.problem}});
    }
    return Finish(context, kExitSuccess, "exported",
                  {{"file", Json(m_file)}, {"records", static_cast<int>(records->size())}},
                  std::nullopt);
}

void RecordsSyncCommand::Define(CLI::App& command) {
    command.add_option("--spool", m_spool, "the spool file (a station's is beside its log)");
}

int RecordsSyncCommand::Execute(CommandContext& context) {
    int status = kExitSuccess;
    // A missing --spool becomes an empty path, which RecordsOf turns into the data folder's spool.
    const auto keeper = OpenRecords(context, status, PathFromUtf8(m_spool.value_or(std::string())));
    if (!keeper) {
        return status;
    }
    const platform::RecordSpool::Sent sent = keeper->SendSpool();
    // A spool that cannot be used ends the command as a usage refusal before any counts are
    // reported.
    if (sent.unusable) {
        return Finish(
            context, kExitUsage, "refused", {{"spool", Json(Utf8Of(keeper->spool().file()))}},
            OutcomeText{kMsgFileUnreadable, {Utf8Of(keeper->spool().file()), sent.problem}});
    }
    // "left" counts every record still in the spool, whether unsent, damaged or meant for another
    // database; 5 sent, 2 left and 1 damaged gives sent 5, left 3.
    const CliOutput::Fields fields{{"sent", sent.sent},
                                   {"left", sent.left + sent.damaged + sent.elsewhere},
                                   {"spool", Json(Utf8Of(keeper->spool().file()))}};
    // Records for another database come before the other shortfalls and end the command as
    // other-database, even when some records were also left or damaged.
    if (sent.elsewhere > 0) {
        // Records are never sent to a database they were not meant for.
        return Finish(context, kExitRecordsUnavailable, "other-database", fields,
                      OutcomeText{kCliSpoolForOtherDatabase,
                                  {std::to_string(sent.elsewhere), sent.otherDatabase,
                                   keeper->address().Display(), sent.otherDatabase}});
    }
    // Records left or damaged end the command as records-unavailable, and the message counts them
    // together as not sent.
    if (sent.left > 0 || sent.damaged > 0) {
        return Finish(
            context, kExitRecordsUnavailable, "records-unavailable", fields,
            OutcomeText{kCliSpoolSent,
                        {std::to_string(sent.sent), std::to_string(sent.left + sent.damaged),
                         Utf8Of(keeper->spool().file())}});
    }
    // With nothing left, the same message is given as a note with zero not sent, before the
    // success result.
    context.output.Note(context.Text(
        kCliSpoolSent, {std::to_string(sent.sent), "0", Utf8Of(keeper->spool().file())}));
    return Finish(context, kExitSuccess, "sent", fields, std::nullopt);
}

}  // namespace varnow::cli
