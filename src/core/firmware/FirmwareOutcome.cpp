/*
 * Maps each firmware upgrade outcome to its word, exit status, message and what the board holds
 * afterwards, through one table in enum order that the static_assert checks. Describe starts from
 * the outcome's row and then refines it. A refused file takes the package's own text, and a failed
 * reconnect takes the connect's description. Other failures pick their message by whether the
 * board was left in its boot loader and whether its flash was erased.
 */
#include "firmware/FirmwareOutcome.h"

#include "package/RefusedPackage.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

using F = FirmwareOutcome;
constexpr BoardHolds kNothing = BoardHolds::Unchanged;
constexpr BoardHolds kUnknown = BoardHolds::Unknown;

// Columns: outcome, the word OutcomeName returns, exit status, message id, and what the board
// holds; Describe narrows Unknown holds afterwards.
constexpr OutcomeTable kFirmwareOutcomes{std::array<OutcomeRow<F>, 10>{{
    {F::Upgraded, "upgraded", kExitSuccess, 0, BoardHolds::Asked},
    {F::FileRefused, "file-refused", kExitPackageRefused, kErrPackageRefused, kNothing},
    // Until the boot loader erased the flash the board's firmware is the old one (see Describe).
    {F::NoBoard, "no-board", kExitBoardLost, kErrPortVanished, kUnknown},
    {F::TimedOut, "timed-out", kExitFirmwareFailed, kErrNoAnswer, kUnknown},
    {F::Refused, "refused", kExitFirmwareFailed, kErrFirmwareNotTaken, kUnknown},
    {F::SendFailed, "send-failed", kExitFirmwareFailed, kErrFirmwareNotTaken, kUnknown},
    {F::BoardLost, "board-lost", kExitBoardLost, kErrPortVanished, kUnknown},
    // Programmed, but not seen running since.
    {F::NotBack, "not-back", kExitBoardLost, kErrNotBackAfterFirmware, kUnknown},
    {F::ReconnectFailed, "reconnect-failed", kExitFailure, 0, kUnknown},
    {F::Cancelled, "cancelled", kExitFailure, kErrFirmwareCancelled, kNothing},
}}};
static_assert(kFirmwareOutcomes.InEnumOrder());

// Where a failure left the board names the text: in its boot loader, and with its flash erased.
int FailureText(const FirmwareResult& result, int text) {
    // For example, TimedOut with flashErased set gives kErrBootLoaderSilentErased, with only
    // inBootLoader set kErrBootLoaderSilent, and with neither the row's kErrNoAnswer.
    switch (result.code) {
        case F::NoBoard:
        case F::BoardLost:
            return result.inBootLoader ? kErrPortVanishedInBootLoader : kErrPortVanished;
        case F::TimedOut:
            return result.flashErased    ? kErrBootLoaderSilentErased
                   : result.inBootLoader ? kErrBootLoaderSilent
                                         : kErrNoAnswer;
        case F::Refused:
        case F::SendFailed:
            return result.flashErased ? kErrFirmwareNotTakenErased : kErrFirmwareNotTaken;
        default:
            return text;
    }
}

}  // namespace

const char* OutcomeName(FirmwareOutcome outcome) {
    return kFirmwareOutcomes[outcome].word;
}

ResultDescription Describe(const FirmwareResult& result, const std::string& port,
                           const std::string& package) {
    ResultDescription described = kFirmwareOutcomes.Described(result.code);
    if (result.code == F::FileRefused) {
        described.failure = RefusedPackage(package);
    } else if (result.code == F::ReconnectFailed) {
        // Programmed and back: the connect to it is what failed, and says why.
        const ResultDescription connect = Describe(result.reconnect, port);
        if (!connect.success()) {
            described.failure = connect.failure;
            described.status = connect.status;
        } else {
            described.failure = OutcomeText{kErrNotBackAfterFirmware, {}};
            described.status = kExitBoardLost;
        }
    } else if (described.failure) {
        described.failure->stringId = FailureText(result, described.failure->stringId);
        if (result.code == F::TimedOut) {
            // A timeout's message names the command that got no answer.
            described.failure->args = {result.command};
        }
    }
    // An Unknown hold becomes Unchanged when the outcome came before programming and the flash was
    // not erased. After programming (NotBack, ReconnectFailed) it stays Unknown.
    const bool beforeProgramming = result.code != F::NotBack && result.code != F::ReconnectFailed;
    if (beforeProgramming && described.holds == kUnknown && !result.flashErased) {
        described.holds = kNothing;
    }
    return described;
}

}  // namespace varnow
