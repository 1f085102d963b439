/*
 * Runs one board's job as a fixed sequence of steps, each checked as it ends: connect, identity
 * check, plan-row check, the records questions, the package write, the settings row and the
 * certificate. The first step that fails or is interrupted fills the report and returns it through
 * `ended`. Interrupt may come from any thread. A mutex guards the interrupted flag, the control
 * object and the board's interrupt function, so the interrupt is queued to run on the job's own
 * thread. An interrupt that arrives before the board is open is applied as soon as it opens.
 */
#include "StationJob.h"

#include <QElapsedTimer>

#include "app/WriteRecords.h"
#include "common/McuId.h"
#include "files/Utf8Path.h"
#include "link/PortIdentity.h"
#include "ops/ConnectOperation.h"
#include "ops/SettingsOperations.h"
#include "ops/WritePackageOperation.h"
#include "ui/MessageIds.h"

namespace varnow::station {
StationJob::StationJob(const StationSetup& setup, std::string port) : m_setup(setup) {
    m_report.port = std::move(port);
}

// The flag is set under the lock so that a Run that has not opened its board yet still sees it.
// Once a control object exists, the board's interrupt is queued to that object, which lives on the
// job's thread, so it runs there and not on the caller's thread.
void StationJob::Interrupt() {
    const std::lock_guard lock(m_mutex);
    m_interrupted = true;
    if (m_control) {
        QMetaObject::invokeMethod(m_control, m_interrupt, Qt::QueuedConnection);
    }
}

// Fills the report as a failure, with the error text looked up in the setup's language. A caller
// may overwrite `result` afterwards, as the once check does.
void StationJob::Refuse(const char* step, int status, const OutcomeText& why) {
    m_report.status = status;
    m_report.failedStep = step;
    m_report.result = "failed";
    m_report.error =
        FillPlaceholders(m_setup.strings.Text(why.stringId, m_setup.language), why.args);
}

bool StationJob::AskRecords(std::optional<SettingPairs>& row) {
    const StationRecords& records = m_setup.records;
    const std::string mcu = LowerMcuId(m_report.mcuId);
    // `writtenBefore` is present only with once. A database that cannot be asked refuses the board
    // with records-unavailable, before anything is written.
    if (records.writtenBefore) {
        const StationRecords::Written written = records.writtenBefore(mcu);
        if (written.failed) {
            Refuse("records", kExitRecordsUnavailable,
                   OutcomeText{kCliRecordsUnavailable, {records.address, written.problem}});
            return false;
        }
        // The record is found, so the status stays success with step "once". The result then
        // becomes "skipped", so BoardReport::skipped() is true and the recorder stores nothing for
        // this board.
        if (written.record) {
            // Not a failure: the board is done already, and nothing is written to it.
            Refuse("once", kExitSuccess,
                   OutcomeText{kCliWrittenBefore,
                               {mcu, written.record->time, written.record->station}});
            m_report.result = "skipped";
            return false;
        }
    }
    // Without a plan name there is no `draw`, and the job goes on with no row from the database.
    if (!records.draw) {
        return true;
    }
    // The plan name and line are put on the report before the kind is checked, so a refused row
    // still shows which line it was.
    const platform::PlanDraw draw = records.draw(mcu);
    m_report.plan = records.planName;
    m_report.planLine = draw.line;
    switch (draw.kind) {
        case platform::PlanDraw::Kind::Row:
            row = draw.pairs;
            return true;
        case platform::PlanDraw::Kind::NoRow:
            Refuse("settings", kExitSettingsRefused,
                   OutcomeText{kCliPlanExhausted, {records.planName, mcu}});
            return false;
        case platform::PlanDraw::Kind::UsedAlready:
            Refuse(
                "settings", kExitSettingsRefused,
                OutcomeText{kCliPlanRowUsed, {mcu, std::to_string(draw.line), records.planName}});
            return false;
        // NoPlan and Failed both fall through to records-unavailable below.
        case platform::PlanDraw::Kind::NoPlan:
        case platform::PlanDraw::Kind::Failed:
            break;
    }
    // No row line applies here, so the line is cleared. An empty problem is reported as "no such
    // plan".
    m_report.planLine = 0;
    Refuse("records", kExitRecordsUnavailable,
           OutcomeText{kCliRecordsUnavailable,
                       {records.address, draw.problem.empty() ? "no such plan" : draw.problem}});
    return false;
}

BoardReport StationJob::Run() {
    // The clock starts before the board is opened, so `seconds` covers the whole job, opening
    // included.
    QElapsedTimer clock;
    clock.start();
    OpenedBoard opened = m_setup.openBoard(m_report.port);
    OperationRunner& board = *opened.runner;
    // The station-wide set of boards that restarted is shared with this session, so no board away
    // from its port is taken for another.
    board.session().ShareBoardsAway(*m_setup.boardsAway);
    // This object lives on this thread's stack. Every return goes through `ended`, which clears
    // m_control under the lock, so Interrupt never queues work to it after this frame is gone.
    QObject control;
    {
        const std::lock_guard lock(m_mutex);
        m_control = &control;
        m_interrupt = opened.interrupt;
        // Interrupt ran before any control object existed, so it is applied here directly.
        if (m_interrupted) {
            opened.interrupt();
        }
    }
    // The result starts as "ok". A failing step replaces it, and an unchanged or dry-run upload
    // names it.
    m_report.result = "ok";
    const auto text = [&](const std::optional<OutcomeText>& error) {
        return error ? FillPlaceholders(m_setup.strings.Text(error->stringId, m_setup.language),
                                        error->args)
                     : std::string();
    };
    // A step's end: true to go on; otherwise the report says which step failed and why.
    const auto stepEnded = [&](const char* step, int status, const std::optional<OutcomeText>& why,
                               const Operation* operation) {
        // An interrupted board overrides any status, success included. For example, a connect that
        // succeeded on a board that was stopped ends as "interrupted" with kExitInterrupted.
        if (board.interrupted()) {
            status = kExitInterrupted;
        }
        if (status == kExitSuccess) {
            return true;
        }
        m_report.status = status;
        m_report.failedStep = step;
        m_report.result = status == kExitInterrupted ? "interrupted" : "failed";
        m_report.error =
            status == kExitInterrupted ? text(OutcomeText{kCliInterrupted}) : text(why);
        // A trace is kept only when the operation saved one.
        if (operation != nullptr && !operation->report().trace.empty()) {
            m_report.trace = Utf8Of(operation->report().trace);
        }
        return false;
    };
    const auto stepDescribed = [&](const char* step, const ResultDescription& described,
                                   const Operation* operation) {
        return stepEnded(step, described.status, described.failure, operation);
    };
    const auto ended = [&] {
        const std::lock_guard lock(m_mutex);
        m_control = nullptr;
        // For example, 2350 ms elapsed gives 2.35 seconds.
        m_report.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        // A board that restarted may have come back under another name: it ends there.
        if (const std::string& now = board.session().board().portName; !now.empty()) {
            m_report.port = now;
        }
        return m_report;
    };

    const auto connect = board.Run<ConnectOperation>(m_report.port);
    const ConnectReport& connected = connect->result();
    // The ids and the USB serial are read before the connect is judged, so a failed connect's
    // report still carries whatever the board told. The serial comes from the platform's listing
    // of this port.
    m_report.mcuId = connected.board.mcuId;
    m_report.fibId = connected.board.fibId;
    m_report.usbSerial =
        ListedPort(m_report.port, board.session().platform().ListPorts()).usbSerial;
    if (!stepDescribed("connect", connect->Described(), connect.get())) {
        return ended();
    }
    // A board that told no id of its own can be matched to no plan row and no record.
    const bool needsIdentity =
        m_setup.plan != nullptr || m_setup.records.draw || m_setup.records.writtenBefore;
    if (needsIdentity && !IsMcuId(m_report.mcuId)) {
        stepEnded("identity", kExitSettingsRefused, OutcomeText{kCliNoMcuIdNoRow, {m_report.mcuId}},
                  nullptr);
        return ended();
    }
    // A board that has no row of its own is refused now, before anything is written to it.
    if (m_setup.plan != nullptr && !m_setup.plan->HasRowFor(m_report.mcuId)) {
        stepEnded("settings", kExitSettingsRefused,
                  OutcomeText{kCliNoSettingsRow, {m_report.mcuId}}, nullptr);
        return ended();
    }
    // The database's plan may give a row here; a local plan replaces it after the write.
    std::optional<SettingPairs> row;
    if (!AskRecords(row)) {
        return ended();
    }

    const auto write = board.Run<WritePackageOperation>(m_setup.checked, m_setup.upload);
    const WriteResult& written = write->result();
    m_report.upload = OutcomeName(written.upload.code);
    // The written fields build up across the write, settings and certificate steps, which all add
    // to the same record.
    AddWrittenFields(*write, m_report.written);
    // The write failed in its image or in its firmware, as its description says (and as a
    // command-line write's record says).
    const ResultDescription writeDescribed = Describe(written, m_report.port, m_setup.package);
    // The step's name comes from the description, so the failure names the image or the firmware
    // part.
    if (!stepDescribed(writeDescribed.step.c_str(), writeDescribed, write.get())) {
        return ended();
    }
    // These outcomes are still successes, but they become the job's result. The recorder skips dry
    // runs because of this.
    if (m_report.upload == "unchanged" || m_report.upload == "dry-run") {
        m_report.result = m_report.upload;
    }

    // With a local plan, its row is read again after the write and replaces any database row. A
    // row missing now refuses the board at the settings step.
    if (m_setup.plan != nullptr) {
        row = m_setup.plan->RowFor(m_report.mcuId);
        if (!row) {
            stepEnded("settings", kExitSettingsRefused,
                      OutcomeText{kCliNoSettingsRow, {m_report.mcuId}}, nullptr);
            return ended();
        }
    }
    if (row) {
        SettingsChange change;
        change.pairs = *row;
        // Settings follow the upload's dry-run flag, so a dry run writes neither.
        change.dryRun = m_setup.upload.dryRun;
        const auto apply = board.Run<ApplySettingsOperation>(std::move(change));
        AddWrittenFields(*apply, m_report.written);
        if (!stepDescribed("settings", apply->Described(), apply.get())) {
            return ended();
        }
        // The keys are listed only after the settings were applied successfully.
        for (const auto& [key, value] : *row) {
            m_report.settings.push_back(key);
        }
    }

    if (m_setup.certificate) {
        // The certificate is stored last, with the same dry-run flag.
        const auto store = board.Run<StoreIdentityOperation>(
            *m_setup.certificate, StoreIdentityOperation::Options{m_setup.upload.dryRun});
        AddWrittenFields(*store, m_report.written);
        if (!stepDescribed("certificate", store->Described(), store.get())) {
            return ended();
        }
    }
    return ended();
}

}  // namespace varnow::station
