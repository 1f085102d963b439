/*
 * Reads the board's settings block, and applies a change to it as a chain of callbacks. The chain
 * reads the block, builds the target block, saves the block as read to a backup file, sends the
 * new one, reads it back to compare, and restarts the board when asked. Each step fills m_result,
 * and every way out goes through Finish, which stores the outcome with its command and ends the
 * operation. m_read serves both the first read and the read back.
 */
#include "ops/SettingsOperations.h"

#include <chrono>
#include <utility>

#include "link/TimerIds.h"
#include "records/RecordedSettings.h"
#include "settings/EnvironmentBlock.h"
#include "ui/MessageIds.h"

namespace varnow {

void ReadSettingsOperation::Begin() {
    m_read.Start([this](const Outcome<SettingsReadOutcome>& outcome, EnvironmentData data) {
        m_result = SettingsReadResult{outcome, std::move(data)};
        End();
    });
}

ApplySettingsOperation::ApplySettingsOperation(BoardContext& board, SettingsChange change)
    : Operation(board),
      m_change(std::move(change)),
      m_read(board.link(), messenger()),
      m_write(board.link(), messenger()),
      m_restart(board) {}

void ApplySettingsOperation::Begin() {
    m_read.Start([this](const Outcome<SettingsReadOutcome>& read, EnvironmentData data) {
        OnRead(read, std::move(data));
    });
}

void ApplySettingsOperation::OnRead(const Outcome<SettingsReadOutcome>& read,
                                    EnvironmentData data) {
    switch (read.code) {
        case SettingsReadOutcome::Read:
            break;
        case SettingsReadOutcome::IspMode:
            return Finish(SettingsOutcome::IspMode);
        case SettingsReadOutcome::NoBoard:
            return Finish(SettingsOutcome::NoBoard);
        case SettingsReadOutcome::PortLost:
            return Finish(SettingsOutcome::BoardLost);
        case SettingsReadOutcome::TimedOut:
        case SettingsReadOutcome::Undecodable:
            // A timeout and an undecodable block both end as NotRead and keep the read's command.
            // Describe chooses the message by whether that command is empty.
            return Finish(SettingsOutcome::NotRead, read.command);
    }
    m_result.before = std::move(data);
    // Records whether the block as read has kFlagIpv6Enabled set.
    m_result.ipv6SwitchedOff = (m_result.before.store.networkFlags & kFlagIpv6Enabled) != 0;
    std::optional<Bytes> block = Target();
    // Target has already called Finish when it returns nothing, so this return must not end the
    // operation again.
    if (!block) {
        return;
    }
    m_result.changes = SettingsEditor::Changes(m_result.before, m_result.after);
    // The comparison is on raw bytes and comes before the dry-run check. A block identical to the
    // board's therefore ends as Unchanged even in a dry run.
    if (*block == m_result.before.blockCopy) {
        return Finish(SettingsOutcome::Unchanged);
    }
    // sent is filled before a dry run ends, so a dry run still reports the block that would have
    // gone out.
    m_result.sent = std::move(*block);
    if (m_change.dryRun) {
        return Finish(SettingsOutcome::DryRun);
    }
    Write();
}

std::optional<Bytes> ApplySettingsOperation::Target() {
    const EnvironmentData& before = m_result.before;
    switch (m_change.kind) {
        case SettingsChange::Kind::Pairs: {
            SettingsEditor editor(before);
            // Collect runs only if Apply refused nothing, so the first refusal found is the one
            // reported.
            std::optional<SettingRefusal> refused = editor.Apply(m_change.pairs);
            if (!refused) {
                refused = editor.Collect();
            }
            if (refused) {
                m_result.refusal = *refused;
                Finish(SettingsOutcome::Refused);
                return std::nullopt;
            }
            m_result.after = editor.data();
            break;
        }
        case SettingsChange::Kind::Edited:
            // The dialog's pages were filled from the block it read: patching them into
            // another block would write values nobody saw.
            if (m_change.edited.blockCopy != before.blockCopy) {
                messenger().Show(kMsgSettingsChangedMeanwhile, MessageStyle::Warning);
                Finish(SettingsOutcome::ChangedMeanwhile);
                return std::nullopt;
            }
            m_result.after = m_change.edited;
            break;
        case SettingsChange::Kind::Restore: {
            // A backup whose board id differs from the connected board's is rejected before its
            // bytes are decoded.
            if (m_change.backup.mcuId != link().session().mcuId) {
                m_result.backupMcuId = m_change.backup.mcuId;
                Finish(SettingsOutcome::OtherBoard);
                return std::nullopt;
            }
            if (!DecodeEnvironmentBytes(m_change.backup.block, m_result.after)) {
                Finish(SettingsOutcome::BadBackup);
                return std::nullopt;
            }
            // The backup's bytes go out exactly as saved, without PatchEnvironmentBlock. The
            // decode above only fills after for the change list, and ends the operation as
            // BadBackup if it fails.
            return m_change.backup.block;
        }
    }
    std::optional<Bytes> block = PatchEnvironmentBlock(m_result.after);
    // A block that cannot be patched ends the operation as Refused, and the nullopt returned tells
    // OnRead that it has ended.
    if (!block) {
        messenger().Show(kMsgChangeValuesFailed, MessageStyle::Warning);
        m_result.refusal = SettingRefusal{kMsgChangeValuesFailed, {}};
        Finish(SettingsOutcome::Refused);
    }
    return block;
}

void ApplySettingsOperation::Write() {
    const SessionRecord& session = link().session();
    const auto now = std::chrono::system_clock::now();
    // The block is saved as read before anything is sent, so a Restore can bring back the board's
    // previous settings whatever the write does.
    const SettingsBackup backup{session.mcuId, session.portName, Iso8601(now, true),
                                m_result.before.blockCopy};
    const FileWritten saved = link().platform().Files().WriteNew(
        board().dataFolder() / "backups", SettingsBackup::FileStem(session.mcuId, now),
        SettingsBackup::kExtension, backup.Serialize());
    m_result.backup = saved.path;
    if (!saved.ok()) {
        m_result.backupProblem = saved.problem;
        return Finish(SettingsOutcome::BackupFailed);
    }
    const std::optional<std::string> text = EnvironmentText(m_result.sent);
    if (!text) {
        messenger().Show(kMsgChangeValuesFailed, MessageStyle::Warning);
        m_result.refusal = SettingRefusal{kMsgChangeValuesFailed, {}};
        return Finish(SettingsOutcome::Refused);
    }
    m_write.Start(*text,
                  [this](const Outcome<SettingsWriteOutcome>& written) { OnWritten(written); });
}

void ApplySettingsOperation::OnWritten(const Outcome<SettingsWriteOutcome>& written) {
    m_written = written;
    // If no text went out, the board holds what it held. A lost port ends as BoardLost with held
    // still Old, and anything else ends as NotSent.
    if (!m_write.textSent()) {
        if (written.code == SettingsWriteOutcome::PortLost) {
            return Finish(SettingsOutcome::BoardLost);
        }
        messenger().Show(kMsgSettingFailed, MessageStyle::Warning);
        return Finish(SettingsOutcome::NotSent, written.command);
    }
    // Once text has gone out, a closed port leaves the board's contents unknown.
    if (!link().portOpen()) {
        m_result.held = SettingsHeld::Unknown;
        return Finish(SettingsOutcome::BoardLost);
    }
    // Whatever the board answered, what it holds now is what counts.
    m_read.Start([this](const Outcome<SettingsReadOutcome>& read, EnvironmentData data) {
        OnReadBack(read, data);
    });
}

void ApplySettingsOperation::OnReadBack(const Outcome<SettingsReadOutcome>& read,
                                        const EnvironmentData& data) {
    if (read.code != SettingsReadOutcome::Read) {
        m_result.held = SettingsHeld::Unknown;
        return Finish(read.code == SettingsReadOutcome::PortLost ? SettingsOutcome::BoardLost
                                                                 : SettingsOutcome::Unconfirmed,
                      read.command);
    }
    // Byte-equal to what was sent counts as New. Equal to the block first read means the write did
    // not take. Anything else counts as Other.
    if (data.blockCopy == m_result.sent) {
        m_result.held = SettingsHeld::New;
        if (m_change.reboot) {
            return Restart();
        }
        return Finish(SettingsOutcome::Written);
    }
    if (data.blockCopy == m_result.before.blockCopy) {
        m_result.held = SettingsHeld::Old;
        messenger().Show(kMsgSettingFailed, MessageStyle::Warning);
        // NotTaken reports the write's command, kept in m_written, because the read back itself
        // succeeded.
        return Finish(SettingsOutcome::NotTaken, m_written.command);
    }
    m_result.held = SettingsHeld::Other;
    messenger().Show(kMsgSettingFailed, MessageStyle::Warning);
    Finish(SettingsOutcome::ReadBackDiffers);
}

void ApplySettingsOperation::Restart() {
    const bool isp = link().session().isp;
    m_restart.Start(isp ? "rs 10\r" : "reboot sys 100\r", Secrecy::None, nullptr, true,
                    [this](const RestartResult& restart) {
                        m_result.restart = restart;
                        // held stays New, since a failed restart does not undo settings that were
                        // already read back.
                        Finish(restart.outcome == RestartOutcome::Back
                                   ? SettingsOutcome::Written
                                   : SettingsOutcome::RestartFailed,
                               restart.outcome.command);
                    });
}

void ApplySettingsOperation::Finish(SettingsOutcome outcome, std::string command) {
    m_result.outcome = Outcome<SettingsOutcome>{outcome, std::move(command)};
    End();
}

std::optional<RecordedWrite> ApplySettingsOperation::recordedAs() const {
    // A dry run leaves no record, whether the flag was set or the outcome says so.
    if (m_change.dryRun || m_result.outcome == SettingsOutcome::DryRun) {
        return std::nullopt;
    }
    return RecordedWrite{"settings", "settings", {}};
}

void ApplySettingsOperation::FillRecord(ProductionRecord& record) const {
    // Pairs are recorded as asked. Edits and restores record the changes computed against the
    // block read, and these stay empty when the operation ended before computing them.
    record.settings = m_change.kind == SettingsChange::Kind::Pairs
                          ? RecordedSettings(m_change.pairs)
                          : RecordedChanges(m_result.changes);
}

}  // namespace varnow
