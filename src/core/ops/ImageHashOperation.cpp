/*
 * Asks the board for the hash of the image it holds, using one query with a one-second wait, and
 * turns the answer into an outcome. An answer counts only if it is 40 hexadecimal digits. When a
 * package's hash was given, the answer is compared with it without regard to case. Begin starts
 * the query, its callback picks the outcome, and Finish stores that outcome, along with the
 * command on a timeout, before calling End. The table then maps each outcome to its word, exit and
 * message for Describe.
 */
#include "ops/ImageHashOperation.h"

#include <algorithm>
#include <cctype>

#include "ui/MessageIds.h"

namespace varnow {
namespace {

using H = ImageHashOutcome;
constexpr BoardHolds kNothing = BoardHolds::Unchanged;

constexpr OutcomeTable kImageHashOutcomes{std::array<OutcomeRow<H>, 8>{{
    {H::Read, "read", kExitSuccess, 0, kNothing},
    {H::Matches, "matches", kExitSuccess, 0, kNothing},
    {H::Differs, "differs", kExitHashMismatch, kErrHeldImageDiffers, kNothing},
    {H::NotTold, "not-told", kExitFirmwareTooOld, kErrImageHashNotTold, kNothing},
    {H::Unreadable, "unreadable", kExitValuesUnreadable, kErrValuesUnreadable, kNothing},
    {H::TimedOut, "timed-out", kExitBoardSilent, kErrNoAnswer, kNothing},
    {H::PortLost, "port-lost", kExitBoardLost, kErrPortVanished, kNothing},
    {H::NoBoard, "no-board", kExitBoardLost, kErrPortVanished, kNothing},
}}};
static_assert(kImageHashOutcomes.InEnumOrder());

// The same text is sent with a carriage return, stored as the timed-out command and given as the
// no-answer text's argument.
constexpr const char* kCommand = "get id kofs hash";

// 40 hexadecimal digits is the length of a SHA-1 written out; 39 digits, or 40 with a 'g' among
// them, is unreadable.
bool IsHash(const std::string& text) {
    return text.size() == 40 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

// The board may tell its digits in either case; the image is the same.
bool SameHash(const std::string& a, const std::string& b) {
    // The four-iterator form compares lengths too, so hashes of different lengths never match;
    // "AB12…" and "ab12…" do match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

const char* OutcomeName(ImageHashOutcome outcome) {
    return kImageHashOutcomes[outcome].word;
}

ResultDescription Describe(const ImageHashResult& result) {
    ResultDescription described = kImageHashOutcomes.Described(result.outcome.code);
    // The values-unreadable text names the damaged value as image_hash.
    if (result.outcome.code == H::Unreadable) {
        described.failure->args = {"image_hash"};
    } else if (result.outcome.code == H::TimedOut) {
        described.failure->args = {kCommand};
    }
    return described;
}

void ReadImageHashOperation::Begin() {
    // Without an open port nothing is sent, and the result is NoBoard.
    if (!link().portOpen()) {
        return Finish(H::NoBoard);
    }
    // With refusedBy501 set, a "501 " reply comes back as Refused, which Finish turns into
    // NotTold.
    m_query.Start(std::string(kCommand) + "\r", 1s, {.refusedBy501 = true},
                  [this](const Outcome<QueryOutcome>& outcome, const std::string& value) {
                      // The value is kept before the outcome is looked at, so an unreadable answer
                      // stays in the result as it came.
                      m_result.hash = value;
                      switch (outcome.code) {
                          case QueryOutcome::Answered:
                              if (!IsHash(value)) {
                                  return Finish(H::Unreadable);
                              }
                              if (!m_expected) {
                                  return Finish(H::Read);
                              }
                              // Differs is reached only after the answer passed IsHash and a
                              // package hash was given.
                              return Finish(SameHash(value, *m_expected) ? H::Matches : H::Differs);
                          case QueryOutcome::Refused:
                              return Finish(H::NotTold);
                          case QueryOutcome::TimedOut:
                              return Finish(H::TimedOut);
                          case QueryOutcome::PortLost:
                              return Finish(H::PortLost);
                      }
                  });
}

void ReadImageHashOperation::Finish(ImageHashOutcome outcome) {
    m_result.outcome.code = outcome;
    // Only a timeout records the command; every other outcome leaves the command as it was.
    if (outcome == H::TimedOut) {
        m_result.outcome.command = kCommand;
    }
    End();
}

}  // namespace varnow
