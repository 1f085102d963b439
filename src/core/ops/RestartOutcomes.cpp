/*
 * Maps each restart outcome to its word, exit status and message, and builds the description of a
 * restart, borrowing the connect's description when the reconnect failed.
 */
#include "ops/BoardRestart.h"

#include "ui/MessageIds.h"

namespace varnow {
namespace {

using R = RestartOutcome;
constexpr BoardHolds kNothing = BoardHolds::Unchanged;

// A restart changes nothing the board stores.
constexpr OutcomeTable kRestartOutcomes{std::array<OutcomeRow<R>, 6>{{
    {R::Back, "rebooted", kExitSuccess, 0, kNothing},
    {R::Refused, "refused", kExitFailure, kErrNoAnswer, kNothing},
    {R::NotBack, "not-back", kExitBoardLost, kErrNotBackAfterRestart, kNothing},
    {R::ReconnectFailed, "reconnect-failed", kExitBoardLost, kErrPortVanished, kNothing},
    {R::OtherBoard, "other-board", kExitBoardLost, kErrOtherBoardBack, kNothing},
    {R::NoBoard, "no-board", kExitBoardLost, kErrPortVanished, kNothing},
}}};
// The build fails unless the rows follow the enum's declared order.
static_assert(kRestartOutcomes.InEnumOrder());

}  // namespace

const char* OutcomeName(RestartOutcome outcome) {
    return kRestartOutcomes[outcome].word;
}

OutcomeText OtherBoardBack(const std::optional<RestartResult>& restart) {
    // With no restart result, both the board id and the port are shown as "?".
    if (!restart) {
        return OutcomeText{kErrOtherBoardBack, {"?", "?"}};
    }
    return OutcomeText{kErrOtherBoardBack, {restart->otherMcuId, restart->otherPort}};
}

ResultDescription Describe(const RestartResult& result, const std::string& port) {
    ResultDescription described = kRestartOutcomes.Described(result.outcome.code);
    switch (result.outcome.code) {
        case R::Refused:
            described.failure->args = {"reboot sys 100"};
            break;
        case R::ReconnectFailed: {
            // Back, but the connect to it failed: that says why.
            const ResultDescription connect =
                Describe(result.connect.value_or(ConnectResult{ConnectOutcome::PortLost}), port);
            if (!connect.success()) {
                described.failure = connect.failure;
                described.status = connect.status;
            }
            break;
        }
        case R::OtherBoard:
            // The result converts into an optional here, so both arguments come from the ids of
            // the board that came back.
            described.failure = OtherBoardBack(result);
            break;
        default:
            break;
    }
    return described;
}

}  // namespace varnow
