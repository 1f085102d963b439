/*
 * Gives each settings-read and settings-write outcome its word, exit status, message and what the
 * board holds, and builds descriptions that add the details the result carries. The write table's
 * holds column says whether the board keeps its old block, the asked one, or something unknown.
 * For a lost board, Describe replaces that column with what the write actually found, through
 * HeldBy.
 */
#include "ops/SettingsOperations.h"

#include "files/Utf8Path.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

using S = SettingsOutcome;
using SR = SettingsReadOutcome;
constexpr BoardHolds kNothing = BoardHolds::Unchanged;
constexpr BoardHolds kAsked = BoardHolds::Asked;
constexpr BoardHolds kUnknown = BoardHolds::Unknown;

// The rows follow SettingsReadOutcome's declared order, and the static_assert below fails the
// build otherwise.
constexpr OutcomeTable kReadOutcomes{std::array<OutcomeRow<SR>, 6>{{
    {SR::Read, "read", kExitSuccess, 0, kNothing},
    {SR::IspMode, "isp-mode", kExitIspMode, kErrInBootLoader, kNothing},
    {SR::NoBoard, "no-board", kExitBoardLost, kErrPortVanished, kNothing},
    {SR::Undecodable, "undecodable", kExitFailure, kMsgGetConfigurationFailed, kNothing},
    {SR::TimedOut, "timed-out", kExitBoardSilent, kErrNoAnswer, kNothing},
    {SR::PortLost, "port-lost", kExitBoardLost, kErrPortVanished, kNothing},
}}};
static_assert(kReadOutcomes.InEnumOrder());

// Unchanged holds kAsked because the board already has the asked settings. ReadBackDiffers and
// Unconfirmed hold kUnknown because something was sent and what the board kept was not confirmed.
constexpr OutcomeTable kWriteOutcomes{std::array<OutcomeRow<S>, 17>{{
    {S::Written, "written", kExitSuccess, 0, kAsked},
    {S::Unchanged, "unchanged", kExitSuccess, 0, kAsked},
    {S::DryRun, "dry-run", kExitSuccess, 0, kNothing},
    {S::Refused, "refused", kExitSettingsRefused, kMsgSettingFailed, kNothing},
    {S::ChangedMeanwhile, "changed-meanwhile", kExitFailure, kMsgSettingsChangedMeanwhile,
     kNothing},
    {S::OtherBoard, "other-board", kExitPackageRefused, kCliBackupOfOtherBoard, kNothing},
    {S::BadBackup, "bad-backup", kExitPackageRefused, kCliBackupUnusable, kNothing},
    {S::NotRead, "not-read", kExitBoardSilent, kErrNoAnswerNothingWritten, kNothing},
    {S::BackupFailed, "backup-failed", kExitFailure, kCliBackupFailed, kNothing},
    {S::NotSent, "not-sent", kExitSettingsRefused, kErrSettingsNotSent, kNothing},
    {S::NotTaken, "not-taken", kExitSettingsRefused, kErrSettingsNotTaken, kNothing},
    {S::ReadBackDiffers, "read-back-differs", kExitReadBackDiffers, kCliReadBackDiffers, kUnknown},
    {S::Unconfirmed, "unconfirmed", kExitUnverified, kErrSettingsUnconfirmed, kUnknown},
    // Written and read back: only the restart that applies them failed.
    {S::RestartFailed, "restart-failed", kExitBoardLost, kErrSettingsHeldNotBack, kAsked},
    {S::IspMode, "isp-mode", kExitIspMode, kErrInBootLoader, kNothing},
    // What a board gone during the write holds is what the write found out (see Describe).
    {S::NoBoard, "no-board", kExitBoardLost, kErrPortVanished, kNothing},
    {S::BoardLost, "board-lost", kExitBoardLost, kErrPortVanished, kUnknown},
}}};
static_assert(kWriteOutcomes.InEnumOrder());

// The settings were written and read back; only the restart that applies them failed.
void RestartFailed(const SettingsResult& result, ResultDescription& described) {
    // With no restart result, the table's RestartFailed text stays.
    if (!result.restart) {
        return;
    }
    switch (result.restart->outcome.code) {
        case RestartOutcome::Refused:
            described.failure = OutcomeText{kErrSettingsHeldNoRestart, {}};
            break;
        case RestartOutcome::OtherBoard:
            described.failure = OtherBoardBack(result.restart);
            break;
        default:
            break;
    }
    // The message still says the settings are held, but a failing restart lends its exit status.
    // For example, a refused restart turns the row's kExitBoardLost into kExitFailure.
    const ResultDescription restart = Describe(*result.restart, {});
    if (!restart.success()) {
        described.status = restart.status;
    }
}

BoardHolds HeldBy(SettingsHeld held) {
    switch (held) {
        case SettingsHeld::Old:
            return kNothing;
        case SettingsHeld::New:
            return kAsked;
        default:
            return kUnknown;
    }
}

}  // namespace

const char* OutcomeName(SettingsReadOutcome outcome) {
    return kReadOutcomes[outcome].word;
}

const char* OutcomeName(SettingsOutcome outcome) {
    return kWriteOutcomes[outcome].word;
}

const char* HeldName(SettingsHeld held) {
    switch (held) {
        case SettingsHeld::Old:
            return "old";
        case SettingsHeld::New:
            return "new";
        case SettingsHeld::Other:
            return "other";
        case SettingsHeld::Unknown:
            return "unknown";
    }
    // Reached only for a value outside the four enumerators.
    return "unknown";
}

ResultDescription Describe(const SettingsReadResult& result) {
    ResultDescription described = kReadOutcomes.Described(result.outcome.code);
    // Only a timeout names the command that went unanswered.
    if (result.outcome.code == SR::TimedOut) {
        described.failure->args = {result.outcome.command};
    }
    return described;
}

ResultDescription Describe(const SettingsResult& result, const std::string& backupFile) {
    ResultDescription described = kWriteOutcomes.Described(result.outcome.code);
    const std::string backup = Utf8Of(result.backup);
    switch (result.outcome.code) {
        case S::Refused:
            // The rule that refused it says why.
            if (result.refusal.stringId != 0) {
                described.failure = OutcomeText{result.refusal.stringId, result.refusal.args};
            }
            break;
        case S::OtherBoard:
            described.failure->args = {backupFile, result.backupMcuId};
            break;
        case S::BadBackup:
            described.failure->args = {backupFile, "its block fails its checks"};
            break;
        case S::NotRead:
            // Not a board that went silent: its block could not be read whole.
            if (result.outcome.command.empty()) {
                described.failure = OutcomeText{kErrSettingsNotRead, {}};
                described.status = kExitFailure;
            } else {
                described.failure->args = {result.outcome.command};
            }
            break;
        case S::BackupFailed:
            described.failure->args = {result.backupProblem};
            break;
        case S::ReadBackDiffers:
        case S::Unconfirmed:
            // Both messages name the backup file, which holds the block as read.
            described.failure->args = {backup};
            break;
        case S::RestartFailed:
            RestartFailed(result, described);
            break;
        case S::NoBoard:
        case S::BoardLost:
            // Worked case: a port lost after text went out leaves held Unknown, so holds becomes
            // kUnknown and the message names the backup. A port lost before any text, or a NoBoard
            // from the first read, leaves held at Old and holds at kNothing.
            described.holds = HeldBy(result.held);
            if (result.held == SettingsHeld::Unknown) {
                described.failure = OutcomeText{kErrPortVanishedSettingsSent, {backup}};
            }
            break;
        default:
            break;
    }
    return described;
}

}  // namespace varnow
