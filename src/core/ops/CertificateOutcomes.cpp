/*
 * Gives each result of reading a certificate and of storing an identity its word, exit status,
 * message and what the board holds afterwards. It does this through two tables, each indexed by
 * its outcome enum. OutcomeName returns a row's word. Each Describe starts from its row's
 * description and then adds what the table cannot know: the command that went unanswered, the
 * key's bit count, whether the board reported storing the certificate, and whether the block had
 * gone out before the port vanished.
 */
#include "ops/CertificateOperations.h"

#include "ui/MessageIds.h"

namespace varnow {
namespace {

using I = IdentityOutcome;
using CR = CertificateReadOutcome;
constexpr BoardHolds kNothing = BoardHolds::Unchanged;
constexpr BoardHolds kUnknown = BoardHolds::Unknown;

// Read and NoBlock both succeed with no message, so a board without a certificate block is not a
// failure.
constexpr OutcomeTable kReadOutcomes{std::array<OutcomeRow<CR>, 6>{{
    {CR::Read, "read", kExitSuccess, 0, kNothing},
    {CR::NoBlock, "no-block", kExitSuccess, 0, kNothing},
    {CR::Damaged, "damaged", kExitNoCertificate, kCliCertificateUndecodable, kNothing},
    {CR::TimedOut, "timed-out", kExitBoardSilent, kErrNoAnswer, kNothing},
    {CR::NoBoard, "no-board", kExitBoardLost, kErrPortVanished, kNothing},
    {CR::PortLost, "port-lost", kExitBoardLost, kErrPortVanished, kNothing},
}}};
// The build stops unless InEnumOrder() holds of this table, the same check made of the store table
// below.
static_assert(kReadOutcomes.InEnumOrder());

// Stored is the only row that marks the board as holding what was asked; Differs, Unconfirmed and
// BoardLost start from Unknown.
constexpr OutcomeTable kStoreOutcomes{std::array<OutcomeRow<I>, 15>{{
    {I::Stored, "stored", kExitSuccess, 0, BoardHolds::Asked},
    {I::DryRun, "dry-run", kExitSuccess, 0, kNothing},
    {I::KeyNotRsa, "key-not-rsa", kExitFileRefused, kMsgKeyNotRsa, kNothing},
    {I::KeyMismatch, "key-mismatch", kExitFileRefused, kMsgKeyMismatch, kNothing},
    {I::KeyTooShort, "key-too-short", kExitFileRefused, kMsgKeyTooShort, kNothing},
    {I::CertificateDamaged, "certificate-damaged", kExitFileRefused, kMsgCertificateSignatureBad,
     kNothing},
    {I::NotPacked, "not-packed", kExitFileRefused, kErrCertificateNotPacked, kNothing},
    {I::KeyFailed, "key-failed", kExitFailure, kErrKeyNotMade, kNothing},
    {I::NotRead, "not-read", kExitBoardSilent, kMsgCertificateBlockUnread, kNothing},
    {I::Refused, "refused", kExitCertificateRefused, kCliCertificateNotTaken, kNothing},
    {I::NotTaken, "not-taken", kExitReadBackDiffers, kMsgCertificateNotKept, kNothing},
    {I::Differs, "differs", kExitReadBackDiffers, kErrCertificateDiffers, kUnknown},
    {I::Unconfirmed, "unconfirmed", kExitUnverified, kErrCertificateUnconfirmed, kUnknown},
    {I::NoBoard, "no-board", kExitBoardLost, kErrPortVanished, kNothing},
    {I::BoardLost, "board-lost", kExitBoardLost, kErrPortVanished, kUnknown},
}}};
static_assert(kStoreOutcomes.InEnumOrder());

}  // namespace

const char* OutcomeName(CertificateReadOutcome outcome) {
    return kReadOutcomes[outcome].word;
}

const char* OutcomeName(IdentityOutcome outcome) {
    return kStoreOutcomes[outcome].word;
}

ResultDescription Describe(const CertificateReadResult& result) {
    ResultDescription described = kReadOutcomes.Described(result.outcome.code);
    // The no-answer text names the command that timed out, which is carried in the result's
    // outcome.
    if (result.outcome.code == CR::TimedOut) {
        described.failure->args = {result.outcome.command};
    }
    return described;
}

ResultDescription Describe(const IdentityResult& result) {
    ResultDescription described = kStoreOutcomes.Described(result.outcome.code);
    switch (result.outcome.code) {
        case I::KeyNotRsa:
            described.failure->args = {"?"};
            break;
        case I::KeyTooShort:
            // The too-short text gets the key's size in bits as a decimal string, e.g. 1024 gives
            // "1024".
            described.failure->args = {std::to_string(result.keyBits)};
            break;
        case I::NotRead:
            // Not a board that went silent: its block could not be read whole.
            if (result.outcome.command.empty()) {
                described.status = kExitFailure;
            }
            break;
        case I::Unconfirmed:
            // When the board said it stored the certificate, only the text changes; the exit stays
            // kExitUnverified.
            if (result.boardSaidStored) {
                described.failure->stringId = kMsgCertificateStoredUnchecked;
            }
            break;
        case I::NoBoard:
        case I::BoardLost:
            // Gone before or after its block went out.
            described.failure->stringId =
                result.blockSent ? kErrPortVanishedCertificateSent : kErrPortVanished;
            described.holds = result.blockSent ? kUnknown : kNothing;
            break;
        default:
            break;
    }
    return described;
}

}  // namespace varnow
