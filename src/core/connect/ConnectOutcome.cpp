/*
 * Maps each connect outcome to its table row: the word used as its name, the exit code, the
 * message id and what the board holds. Describe starts from the row's description and then fills
 * in the arguments that the outcome's message needs, such as the port, the system's reason or the
 * command that got no answer.
 */
#include "connect/ConnectOutcome.h"

#include "link/Platform.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

using C = ConnectOutcome;
constexpr BoardHolds kNothing = BoardHolds::Unchanged;

// A connect writes nothing: whatever way it ends, the board holds what it held.
constexpr OutcomeTable kConnectOutcomes{std::array<OutcomeRow<C>, 14>{{
    {C::Identified, "identified", kExitSuccess, 0, kNothing},
    {C::IspMode, "isp-mode", kExitIspMode, kErrInBootLoader, kNothing},
    {C::NoPortSelected, "no-port", kExitNoPort, kErrNoPortChosen, kNothing},
    {C::OpenFailed, "open-failed", kExitOpenFailed, kErrPortNotOpened, kNothing},
    {C::SetupFailed, "setup-failed", kExitOpenFailed, kErrPortNotSetUp, kNothing},
    {C::BoardSilent, "board-silent", kExitBoardSilent, kErrBoardSilent, kNothing},
    {C::TimedOut, "timed-out", kExitBoardSilent, kErrNoAnswer, kNothing},
    {C::Stalled, "stalled", kExitBoardSilent, kErrNoAnswer, kNothing},
    {C::FirmwareTooOld, "firmware-too-old", kExitFirmwareTooOld, kErrFirmwareTooOld, kNothing},
    {C::WriterTooOld, "writer-too-old", kExitWriterTooOld, kErrWriterTooOld, kNothing},
    {C::LoginCancelled, "login-cancelled", kExitLoginRefused, kErrPasswordNeeded, kNothing},
    {C::LoginRefused, "login-refused", kExitLoginRefused, kErrPasswordRefused, kNothing},
    {C::IdentityUnreadable, "identity-unreadable", kExitValuesUnreadable, kMsgMcuIdUnreadable,
     kNothing},
    {C::PortLost, "port-lost", kExitBoardLost, kErrPortVanished, kNothing},
}}};
// The rows must follow the enum order; this check enforces that at compile time, so adding a value
// in the wrong place stops the build.
static_assert(kConnectOutcomes.InEnumOrder());

// A port that would not open: the system's reason, with the remedy that fits it.
OutcomeText PortNotOpened(const ConnectResult& result, const std::string& port) {
    // A path that is not a terminal gets its own message, which names only the port. Access denied
    // gets the forbidden-port message, and any other error the generic one with the system's
    // reason.
    if (result.error == kSerialNotATerminal) {
        return OutcomeText{kErrNotASerialPort, {port}};
    }
    const int id = result.error == kSerialAccessDenied ? kErrPortForbidden : kErrPortNotOpened;
    return OutcomeText{id, {port, result.reason}};
}

}  // namespace

const char* OutcomeName(ConnectOutcome outcome) {
    return kConnectOutcomes[outcome].word;
}

ResultDescription Describe(const ConnectResult& result, const std::string& port) {
    // Only OpenFailed replaces the whole failure text. The other cases fill only the arguments of
    // the row's text, and outcomes under default keep the row's text as it is.
    ResultDescription described = kConnectOutcomes.Described(result.code);
    switch (result.code) {
        case C::OpenFailed:
            described.failure = PortNotOpened(result, port);
            break;
        case C::SetupFailed:
            described.failure->args = {port, result.reason};
            break;
        case C::BoardSilent:
            described.failure->args = {port};
            break;
        case C::TimedOut:
        case C::Stalled:
            // Both name the command that got no reply; for Stalled this is "get id pdb".
            described.failure->args = {result.command};
            break;
        case C::IdentityUnreadable:
            // For this outcome, reason holds the damaged MCU id line.
            described.failure->args = {result.reason};
            break;
        default:
            break;
    }
    return described;
}

}  // namespace varnow
