/*
 * Implements settings show, set, backup and restore on top of BoardCommand. Set and restore check
 * their input in Prepare first. OnBoard then hands a SettingsChange to ApplySettingsOperation and
 * ends through Conclude, with ReportSettingsWrite adding the change rows and fields. Show reads
 * the settings into fields. Backup reads them and writes the block, with the board's MCU id, port
 * and time, to a new file. In set, m_pairs carries values that may be secret from Prepare to
 * OnBoard; it is wiped when Prepare runs again and in the destructor.
 */
#include "SettingsCommand.h"

#include <CLI/CLI.hpp>
#include <QJsonArray>
#include <chrono>

#include "ResultFields.h"
#include "SettingWords.h"
#include "files/RegularFile.h"
#include "files/Utf8Path.h"
#include "session/ResultDescription.h"
#include "settings/EnvironmentBlock.h"

namespace varnow::cli {
namespace {

// A change as people read it: the key, and its values unless it is a secret.
std::string ChangeLine(const SettingChange& change) {
    // A change that lacks either value is a secret one and shows only its key. ReportSettingsWrite
    // uses the same test to mark its row secret.
    if (!change.from || !change.to) {
        return change.key + " (changed)";
    }
    return change.key + ": " + ForPeople(SettingJson(*change.from)) + " -> " +
           ForPeople(SettingJson(*change.to));
}

}  // namespace

void ReportSettingsWrite(CommandContext& context, const SettingsResult& result,
                         CliOutput::Fields& fields) {
    // The IPv6 note is told only when something actually changed.
    if (result.ipv6SwitchedOff && !result.changes.empty()) {
        context.output.Note(context.Text(kCliIpv6SwitchedOff));
    }
    QJsonArray changed;
    for (const SettingChange& change : result.changes) {
        changed.append(Json(change.key));
        CliOutput::Fields row{{"key", Json(change.key)}};
        if (change.from && change.to) {
            row.push_back({"from", SettingJson(*change.from)});
            row.push_back({"to", SettingJson(*change.to)});
        } else {
            row.push_back({"secret", true});
        }
        context.output.Row("change", row, ChangeLine(change));
    }
    // 'changed' lists keys only, so no secret value reaches the fields. It is pushed even when
    // empty.
    fields.push_back({"changed", changed});
    // The backup path is named only when saving it raised no problem.
    if (!result.backup.empty() && result.backupProblem.empty()) {
        fields.push_back({"backup", Json(Utf8Of(result.backup))});
        context.output.Note(context.Text(kCliBackupSaved, {Utf8Of(result.backup)}));
    }
    switch (result.outcome.code) {
        case SettingsOutcome::Unchanged:
            context.output.Note(context.Text(kCliNothingToChange));
            break;
        case SettingsOutcome::DryRun:
            context.output.Note(context.Text(kCliDryRun));
            break;
        default:
            break;
    }
    // 'holds' is left out for a board that still holds its old block and was sent nothing.
    if (result.held != SettingsHeld::Old || !result.sent.empty()) {
        fields.push_back({"holds", HeldName(result.held)});
    }
    // Only a Written outcome claims 'verified' and 'rebooted'; a dry run or an unchanged result
    // claims neither.
    if (result.outcome.code == SettingsOutcome::Written) {
        fields.push_back({"verified", true});
        if (result.restart) {
            fields.push_back({"rebooted", true});
        }
    }
}

int SettingsShowCommand::OnBoard(CommandContext& context, BoardAccess& board,
                                 CliOutput::Fields& fields) {
    const auto read = board.Run<ReadSettingsOperation>();
    const SettingsReadResult& result = read->result();
    const ResultDescription described = read->Described();
    // Conclude handles interruption and failure. The callback adds the settings only on success,
    // so a failed read reports no data.
    return Conclude(context, board, *read, described, fields, [&](CliOutput::Fields& found) {
        if (described.success()) {
            const CliOutput::Fields settings = SettingFields(SettingsEditor::Show(result.data));
            found.insert(found.end(), settings.begin(), settings.end());
        }
    });
}

std::string SettingsSetCommand::Description() const {
    return "change settings: KEY=VALUE with the keys of settings show";
}

std::string SettingsSetCommand::Details() const {
    return SettingsEditor::GivenKeys();
}

void SettingsSetCommand::Define(CLI::App& command) {
    command
        .add_option("settings", m_given,
                    "KEY=VALUE pairs; a value may come from elsewhere as KEY@ask (typed "
                    "without echo), KEY@env:VARIABLE or KEY@file:PATH (its first line), the "
                    "only forms for the secrets wlan.key and wlan.password")
        ->required();
    command.add_flag("--reboot", m_reboot, "restart the board to apply them, and connect again");
    command.add_flag("--dry-run", m_dryRun,
                     "check the values and list what would change; write nothing");
}

SettingsSetCommand::~SettingsSetCommand() {
    CleanseSecrets(m_pairs);
}

// Pairs from an earlier call are wiped first. An interrupted prompt ends as interrupted, an
// unreadable word ends with a usage status, and a pair the rules refuse ends with
// kExitSettingsRefused. The result is nullopt only when every word is read and passes.
std::optional<int> SettingsSetCommand::Prepare(CommandContext& context) {
    CleanseSecrets(m_pairs);
    SettingWords words = ReadSettingWords(m_given, context);
    if (words.interrupted) {
        return FinishInterrupted(context, kCliInterrupted, {});
    }
    if (words.problem) {
        return Finish(context, kExitUsage, "refused", {}, words.problem);
    }
    m_pairs = std::move(words.pairs);
    // A key or value the rules refuse is refused before the board is touched.
    if (const auto refused = SettingsEditor::CheckPairs(m_pairs)) {
        return Finish(context, kExitSettingsRefused, "refused", {},
                      OutcomeText{refused->stringId, refused->args});
    }
    return std::nullopt;
}

int SettingsSetCommand::OnBoard(CommandContext& context, BoardAccess& board,
                                CliOutput::Fields& fields) {
    SettingsChange change;
    // The pairs move into the change, and the clear leaves m_pairs empty whatever state the move
    // left, so the destructor has nothing left to wipe.
    change.pairs = std::move(m_pairs);
    m_pairs.clear();
    change.reboot = m_reboot;
    change.dryRun = m_dryRun;
    const auto apply = board.Run<ApplySettingsOperation>(std::move(change));
    const SettingsResult& result = apply->result();
    return Conclude(context, board, *apply, apply->Described(), fields,
                    [&](CliOutput::Fields& found) { ReportSettingsWrite(context, result, found); });
}

void SettingsBackupCommand::Define(CLI::App& command) {
    command.add_option("file", m_file, "the new file to save it in")->required();
}

int SettingsBackupCommand::OnBoard(CommandContext& context, BoardAccess& board,
                                   CliOutput::Fields& fields) {
    const auto read = board.Run<ReadSettingsOperation>();
    const SettingsReadResult& result = read->result();
    const ResultDescription described = read->Described();
    // An interrupted or failed read ends through Conclude, and no file is written.
    if (board.interrupted() || !described.success()) {
        return Conclude(context, board, *read, described, fields);
    }
    const SessionRecord& session = board.session().board();
    // The backup holds the MCU id, the port name and the current time beside the copy of the block
    // as read.
    const SettingsBackup backup{session.mcuId, board.portName(),
                                Iso8601(std::chrono::system_clock::now(), true),
                                result.data.blockCopy};
    const FileWritten saved =
        board.platform().Files().WriteNewAt(PathFromUtf8(m_file), backup.Serialize());
    // A failed write ends as not-saved with the system's reason, keeping the fields gathered so
    // far.
    if (!saved.ok()) {
        return Finish(context, kExitFailure, "not-saved", fields,
                      OutcomeText{kCliFileUnwritable, {m_file, saved.problem}});
    }
    fields.push_back({"file", Json(m_file)});
    fields.push_back({"mcu_id", Json(session.mcuId)});
    // The byte count goes in as a double, JSON's number type.
    fields.push_back({"block_bytes", static_cast<double>(result.data.blockCopy.size())});
    return Finish(context, kExitSuccess, "saved", fields, std::nullopt);
}

void SettingsRestoreCommand::Define(CLI::App& command) {
    command.add_option("file", m_file, "a file saved by settings backup")->required();
    command.add_flag("--reboot", m_reboot, "restart the board to apply them, and connect again");
    command.add_flag("--dry-run", m_dryRun, "check the backup against the board; write nothing");
}

std::optional<int> SettingsRestoreCommand::Prepare(CommandContext& context) {
    const CliOutput::Fields fields{{"file", Json(m_file)}};
    // Only a regular file, and no larger than a backup can be: the file is read before the
    // board is touched, and never written.
    const UserFile file = ReadRegularFile(PathFromUtf8(m_file), SettingsBackup::kLargestFile);
    std::string problem = file.problem;
    std::optional<SettingsBackup> backup;
    if (file.ok()) {
        // Parse may fill problem even when it returns a backup.
        backup = SettingsBackup::Parse(file.bytes, problem);
    }
    EnvironmentData saved;
    // A parsed backup is also decoded, so a block that fails its checks is refused before any
    // board.
    if (backup && !DecodeEnvironmentBytes(backup->block, saved)) {
        problem = "its block fails its checks";
    }
    // Either a missing backup or any problem text refuses the file, with the exit status used for
    // refused packages.
    if (!backup || !problem.empty()) {
        return Finish(context, kExitPackageRefused, "refused", fields,
                      OutcomeText{kCliBackupUnusable, {m_file, problem}});
    }
    m_backup = std::move(*backup);
    return std::nullopt;
}

int SettingsRestoreCommand::OnBoard(CommandContext& context, BoardAccess& board,
                                    CliOutput::Fields& fields) {
    fields.push_back({"file", Json(m_file)});
    SettingsChange change;
    change.kind = SettingsChange::Kind::Restore;
    // The backup is copied, not moved, so m_backup stays as read.
    change.backup = m_backup;
    change.reboot = m_reboot;
    change.dryRun = m_dryRun;
    const auto apply = board.Run<ApplySettingsOperation>(std::move(change));
    const SettingsResult& result = apply->result();
    // The result is described with the file name through Describe, not through the operation's own
    // description.
    return Conclude(
        context, board, *apply, Describe(result, m_file), fields, [&](CliOutput::Fields& found) {
            // A backup from another board reports no changes.
            if (result.outcome.code == SettingsOutcome::OtherBoard) {
                return;
            }
            if (result.outcome.code == SettingsOutcome::DryRun ||
                result.outcome.code == SettingsOutcome::Unchanged) {
                // Unchanged gives true and DryRun gives false; a real write leaves the field out.
                found.push_back({"unchanged", result.outcome.code == SettingsOutcome::Unchanged});
            }
            ReportSettingsWrite(context, result, found);
        });
}

}  // namespace varnow::cli
