/*
 * Joins a station's jobs to its production-records keeper. Bind gives the setup closures that jobs
 * call from their own threads; each call blocks while the station's thread asks the store, and a
 * failed query marks the keeper down. Record stores each finished job, or spools it while the
 * database is away. Ready decides whether a new board may start: it retries the database at most
 * once per 2000 ms and sends the spool once the database is back. TellDown gives one notice per
 * outage. SendSpools sends what earlier runs left, before the first board.
 */
#include "StationRecorder.h"

#include <filesystem>

#include "files/Utf8Path.h"
#include "ui/MessageIds.h"

namespace varnow::station {
namespace {

constexpr int kRetryMs = 2000;

// Builds on the fields the writes already recorded, then adds the job's identity, outcome and plan
// row.
ProductionRecord RecordOf(const BoardReport& report, const std::string& package) {
    ProductionRecord record = report.written;
    record.mcuId = report.mcuId;
    record.usbSerial = report.usbSerial;
    record.port = report.port;
    record.operation = "station";
    // Only the package's file name is recorded, not its folder.
    record.package = Utf8FileName(PathFromUtf8(package));
    record.outcome = report.failed() ? "failed" : "ok";
    // A failed job records its own result (failed or interrupted). A job with result "ok" records
    // its upload outcome, for example "verified". Any other job records its result as it is.
    record.result = report.failed()         ? report.result
                    : report.result == "ok" ? report.upload
                                            : report.result;
    record.failedStep = report.failedStep;
    record.error = report.error;
    record.trace = report.trace;
    record.seconds = report.seconds;
    record.plan = report.plan;
    record.planLine = report.planLine;
    return record;
}

}  // namespace

void StationRecorder::Bind(StationSetup& setup) {
    StationRecords& records = setup.records;
    // The address is kept for the jobs' messages.
    records.address = m_keeper.address().Display();
    m_planName = records.planName;
    m_dryRun = setup.upload.dryRun;
    m_imageSha1 = setup.imageSha1;
    // Jobs get `draw` only when a plan is named; otherwise they go on with no row from the
    // database.
    if (!m_planName.empty()) {
        records.draw = [this](const std::string& mcuId) {
            return OnStationThread<platform::PlanDraw>([this, mcuId] {
                platform::PlanDraw drawn;
                platform::RecordStore* store = m_keeper.store();
                // With no store, the draw is returned with the keeper's problem as the reason.
                if (store == nullptr) {
                    drawn.problem = m_keeper.problem();
                    return drawn;
                }
                // A dry run is told its row, and binds none.
                drawn = store->Draw(m_planName, mcuId, m_keeper.station(), !m_dryRun);
                // A failed draw marks the keeper down, so Ready holds back the next boards until
                // the database answers again.
                if (drawn.kind == platform::PlanDraw::Kind::Failed) {
                    m_keeper.MarkDown(drawn.problem);
                }
                return drawn;
            });
        };
    }
    if (setup.once) {
        records.writtenBefore = [this](const std::string& mcuId) {
            return OnStationThread<StationRecords::Written>([this, mcuId] {
                StationRecords::Written found;
                platform::RecordStore* store = m_keeper.store();
                if (store == nullptr) {
                    found.failed = true;
                    found.problem = m_keeper.problem();
                    return found;
                }
                // The question is whether this board was written with this same image hash.
                found.record = store->WrittenWith(mcuId, m_imageSha1, found.problem, found.failed);
                if (found.failed) {
                    m_keeper.MarkDown(found.problem);
                }
                return found;
            });
        };
    }
}

void StationRecorder::Record(const BoardReport& report, const std::string& package) {
    // A dry run and a board skipped as done already wrote nothing.
    if (report.result == "dry-run" || report.skipped()) {
        return;
    }
    m_keeper.Record(RecordOf(report, package));
    // The record went to the spool, so the database is away; the notice goes out once per outage.
    if (m_keeper.lastSpooled()) {
        TellDown();
    }
}

void StationRecorder::TellDown() {
    // m_toldDown keeps the notice from repeating for every board; Ready clears it when the
    // database is back.
    if (!m_toldDown) {
        m_toldDown = true;
        m_notice(
            OutcomeText{kCliRecordsDown, {m_keeper.problem(), Utf8Of(m_keeper.spool().file())}});
    }
}

bool StationRecorder::Ready() {
    if (!m_keeper.down()) {
        // If the keeper is not down and this one question fails, the retry clock starts now, so
        // the next question waits the full interval.
        if (m_keeper.Retry()) {  // one short question to the database, before a new board
            return true;
        }
        m_lastRetry.start();
    }
    TellDown();
    // Within 2000 ms of the last question, the answer is no and the database is not asked. For
    // example, a failed retry at 0 ms gives false at 500 ms, and a new question is asked at 2100
    // ms.
    if (m_lastRetry.isValid() && m_lastRetry.elapsed() < kRetryMs) {
        return false;
    }
    m_lastRetry.start();
    if (!m_keeper.Retry()) {
        return false;
    }
    const platform::RecordSpool::Sent sent = m_keeper.SendSpool();
    // Sending the spool can leave the keeper down again, and then boards stay held back.
    if (m_keeper.down()) {
        return false;
    }
    // The flag is cleared so that the next outage gets its own notice.
    m_toldDown = false;
    m_notice(OutcomeText{kCliRecordsBack, {std::to_string(sent.sent)}});
    return true;
}

void StationRecorder::TellSpoolLeft() {
    if (const int spooled = m_keeper.spool().Count(); spooled > 0) {
        m_notice(OutcomeText{kCliRecordsLeftInSpool,
                             {std::to_string(spooled), Utf8Of(m_keeper.spool().file())}});
    }
}

std::optional<OutcomeText> StationRecorder::SendSpools(platform::RecordKeeper& keeper,
                                                       const std::filesystem::path& dataFolder,
                                                       const StationNotice& notice) {
    int sentTotal = 0;
    // A second keeper with the same address, over the data folder's default spool.
    platform::RecordKeeper other(keeper.address(), platform::DefaultSpool(dataFolder));
    for (platform::RecordKeeper* each : {&keeper, &other}) {
        if (each->spool().Count() == 0) {
            continue;
        }
        // The other keeper is opened only if it holds records; if it cannot be opened, the loop
        // stops there.
        if (each != &keeper && !each->Open()) {
            break;
        }
        const platform::RecordSpool::Sent sent = each->SendSpool();
        sentTotal += sent.sent;
        // Any record left unsent gives the reason at once, before the sent-records notice.
        if (sent.left > 0) {
            return OutcomeText{kCliRecordsUnavailable, {keeper.address().Display(), sent.problem}};
        }
    }
    if (sentTotal > 0) {
        notice(OutcomeText{kCliRecordsBack, {std::to_string(sentTotal)}});
    }
    return std::nullopt;
}

}  // namespace varnow::station
