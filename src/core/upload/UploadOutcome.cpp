/*
 * Maps each UploadOutcome to one table row holding its name, exit code, error text and what the
 * board holds afterwards. Describe starts from that row and adjusts it where the result's command
 * or erased flag changes the story: the refusal text, the lost-port text, the text for an
 * unanswered step, and whether the board still holds its old contents.
 */
#include "upload/UploadOutcome.h"

#include "package/RefusedPackage.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

using U = UploadOutcome;
// Used for outcomes that end before the board's file system is touched.
constexpr BoardHolds kNothing = BoardHolds::Unchanged;
constexpr BoardHolds kUnknown = BoardHolds::Unknown;

// Rows are looked up by enum value, so they must follow the enum's order; the static_assert below
// enforces it. Sixteen rows match the sixteen values.
constexpr OutcomeTable kUploadOutcomes{std::array<OutcomeRow<U>, 16>{{
    {U::Verified, "verified", kExitSuccess, 0, BoardHolds::Asked},
    {U::HashMismatch, "hash-mismatch", kExitHashMismatch, kErrHashDiffers, kUnknown},
    {U::Unverified, "unverified", kExitUnverified, kErrImageUnconfirmed, kUnknown},
    {U::Unverifiable, "unverifiable", kExitUnverifiable, kErrImageUnverifiable, kUnknown},
    {U::PackageRefused, "package-refused", kExitPackageRefused, kErrPackageRefused, kNothing},
    {U::ProductMismatch, "product-mismatch", kExitProductMismatch, kErrOtherProduct, kNothing},
    {U::HeadDamaged, "head-damaged", kExitValuesUnreadable, kErrImageHeadDamaged, kNothing},
    {U::IspMode, "isp-mode", kExitIspMode, kErrInBootLoader, kNothing},
    {U::NoBoard, "no-board", kExitBoardLost, kErrPortVanished, kNothing},
    // Until the board's file system is erased nothing of it has changed (see Describe).
    {U::TimedOut, "timed-out", kExitTimedOut, kErrNoAnswer, kUnknown},
    {U::Stalled, "stalled", kExitTimedOut, kErrNoAnswer, kUnknown},
    {U::SendFailed, "send-failed", kExitSendFailed, kErrImageNotWritten, kUnknown},
    {U::BoardLost, "board-lost", kExitBoardLost, kErrPortVanished, kUnknown},
    {U::FirmwareOnly, "firmware-only", kExitSuccess, 0, kNothing},
    {U::Unchanged, "unchanged", kExitSuccess, 0, BoardHolds::Asked},
    {U::DryRun, "dry-run", kExitSuccess, 0, kNothing},
}}};
static_assert(kUploadOutcomes.InEnumOrder());

// A step that got no answer: the erase itself, or a step before or after it.
OutcomeText Unanswered(const UploadResult& result) {
    // An unanswered erase gets its own text with no command. Any other step is named, and the text
    // says the image was erased when result.erased is set.
    if (result.command == "erase kofs") {
        return OutcomeText{kErrEraseUnanswered, {}};
    }
    return OutcomeText{result.erased ? kErrNoAnswerImageErased : kErrNoAnswer, {result.command}};
}

}  // namespace

const char* OutcomeName(UploadOutcome outcome) {
    return kUploadOutcomes[outcome].word;
}

ResultDescription Describe(const UploadResult& result, const std::string& package) {
    ResultDescription described = kUploadOutcomes.Described(result.code);
    switch (result.code) {
        case U::PackageRefused:
            // The refusal text comes from the package path, which may be empty when none was
            // chosen.
            described.failure = RefusedPackage(package);
            break;
        case U::BoardLost:
            // Only the text changes: a lost port after the erase says the image part is gone.
            described.failure->stringId =
                result.erased ? kErrPortVanishedInImage : kErrPortVanished;
            break;
        case U::TimedOut:
        case U::Stalled:
            described.failure = Unanswered(result);
            break;
        default:
            break;
    }
    // Example: a TimedOut before the erase has its row's Unknown turned into Unchanged, because
    // nothing was erased.
    if (described.holds == BoardHolds::Unknown && !result.erased) {
        described.holds = BoardHolds::Unchanged;
    }
    return described;
}

}  // namespace varnow
