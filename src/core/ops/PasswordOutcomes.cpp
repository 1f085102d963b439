/*
 * Maps each outcome of a password change to its word, exit, message and what the board holds.
 * Describe first takes the row. For a deletion, it swaps the four texts that speak of a new
 * password for their deletion texts. It then adjusts three outcomes: a failed reconnect takes the
 * restart's own failing exit, another board's return gets its own text from the restart, and a
 * timeout names its command.
 */
#include "ops/PasswordOperation.h"

#include "ui/MessageIds.h"

namespace varnow {
namespace {

using P = PasswordOutcome;
constexpr BoardHolds kNothing = BoardHolds::Unchanged;
constexpr BoardHolds kAsked = BoardHolds::Asked;
constexpr BoardHolds kUnknown = BoardHolds::Unknown;

// The texts are a new password's; a deletion's own are below.
constexpr OutcomeTable kPasswordOutcomes{std::array<OutcomeRow<P>, 15>{{
    {P::Set, "set", kExitSuccess, 0, kAsked},
    {P::Deleted, "deleted", kExitSuccess, 0, kAsked},
    {P::Restarted, "restarted", kExitSuccess, 0, kAsked},
    {P::Refused, "refused", kExitLoginRefused, kErrPasswordRecordRefused, kNothing},
    {P::NoMcuId, "no-mcu-id", kExitValuesUnreadable, kErrNoMcuIdForPassword, kNothing},
    {P::McuIdUnsure, "mcu-id-unsure", kExitValuesUnreadable, kErrMcuIdUnsure, kNothing},
    {P::OldStillTaken, "old-still-taken", kExitLoginRefused, kErrOldPasswordTaken, kNothing},
    {P::NeitherTaken, "neither-taken", kExitLoginRefused, kErrNeitherPasswordTaken, kUnknown},
    {P::NotBack, "not-back", kExitBoardLost, kErrPasswordNotBack, kUnknown},
    {P::ReconnectFailed, "reconnect-failed", kExitBoardLost, kErrPasswordReconnectFailed, kUnknown},
    {P::OtherBoard, "other-board", kExitBoardLost, kErrOtherBoardBack, kUnknown},
    {P::TimedOut, "timed-out", kExitBoardSilent, kErrNoAnswerNothingWritten, kNothing},
    {P::IspMode, "isp-mode", kExitIspMode, kErrInBootLoader, kNothing},
    {P::NoBoard, "no-board", kExitBoardLost, kErrPortVanished, kNothing},
    {P::BoardLost, "board-lost", kExitBoardLost, kErrPortVanished, kUnknown},
}}};
static_assert(kPasswordOutcomes.InEnumOrder());

// A deletion says what became of the deletion, not of a new password.
struct DeletionText {
    int set;
    int deleted;
};
// Each pair maps a text about a new password to the one about a deletion; any text not listed is
// used for both.
constexpr DeletionText kDeletionTexts[] = {
    {kErrOldPasswordTaken, kCliPasswordStillAsked},
    {kErrNeitherPasswordTaken, kErrDeletedNeitherTaken},
    {kErrPasswordNotBack, kErrDeletedNotBack},
    {kErrPasswordReconnectFailed, kErrDeletedReconnectFailed},
};

// For example, kErrPasswordNotBack gives kErrDeletedNotBack, and kErrPortVanished comes back as it
// was.
int DeletionTextOf(int text) {
    for (const DeletionText& pair : kDeletionTexts) {
        if (pair.set == text) {
            return pair.deleted;
        }
    }
    return text;
}

}  // namespace

const char* OutcomeName(PasswordOutcome outcome) {
    return kPasswordOutcomes[outcome].word;
}

ResultDescription Describe(const PasswordResult& result) {
    ResultDescription described = kPasswordOutcomes.Described(result.outcome.code);
    // Only failing rows carry a text to swap.
    if (described.failure && result.deleting) {
        described.failure->stringId = DeletionTextOf(described.failure->stringId);
    }
    switch (result.outcome.code) {
        case P::ReconnectFailed:
            if (result.restart) {
                // When the restart's own description fails, its exit replaces the reconnect-failed
                // one, and the text stays this outcome's.
                const ResultDescription restart = Describe(*result.restart, {});
                if (!restart.success()) {
                    described.status = restart.status;
                }
            }
            break;
        case P::OtherBoard:
            // The whole failure is replaced, so any deletion text set above does not survive for
            // this outcome.
            described.failure = OtherBoardBack(result.restart);
            break;
        case P::TimedOut:
            // The timeout text names the command that went unanswered during the second MCU id
            // read.
            described.failure->args = {result.outcome.command};
            break;
        default:
            break;
    }
    return described;
}

}  // namespace varnow
