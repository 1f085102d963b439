/*
 * Reads one board value by sending its command and checking the form of the reply line, then
 * classifies how the read ended. Begin sends the query. Its callback turns each query outcome into
 * a ValueOutcome, and Finish stores that in m_result and ends the operation. Describe and
 * OutcomeName turn the result into text through kValueOutcomes, which has one row per outcome.
 */
#include "ops/ReadValueOperation.h"

#include "ui/MessageIds.h"

namespace varnow {
namespace {

using V = ValueOutcome;
constexpr BoardHolds kNothing = BoardHolds::Unchanged;

constexpr OutcomeTable kValueOutcomes{std::array<OutcomeRow<V>, 6>{{
    {V::Read, "read", kExitSuccess, 0, kNothing},
    {V::NotTold, "not-told", kExitFirmwareTooOld, kErrValueNotTold, kNothing},
    {V::Unreadable, "unreadable", kExitValuesUnreadable, kErrValuesUnreadable, kNothing},
    {V::TimedOut, "timed-out", kExitBoardSilent, kErrNoAnswer, kNothing},
    {V::PortLost, "port-lost", kExitBoardLost, kErrPortVanished, kNothing},
    {V::NoBoard, "no-board", kExitBoardLost, kErrPortVanished, kNothing},
}}};
// The rows are listed in the enum's declared order, and the build fails if InEnumOrder reports
// otherwise.
static_assert(kValueOutcomes.InEnumOrder());

}  // namespace

const char* OutcomeName(ValueOutcome outcome) {
    return kValueOutcomes[outcome].word;
}

ResultDescription Describe(const ValueResult& result) {
    ResultDescription described = kValueOutcomes.Described(result.outcome.code);
    // An outcome without a failure, or a result with no value asked, keeps the table's text as it
    // is. Otherwise only Unreadable, NotTold and TimedOut gain an argument naming the value or its
    // command.
    if (!described.failure || result.asked == nullptr) {
        return described;
    }
    const V code = result.outcome.code;
    if (code == V::Unreadable) {
        described.failure->args = {FieldName(*result.asked)};
    } else if (code == V::NotTold || code == V::TimedOut) {
        described.failure->args = {result.asked->command};
    }
    return described;
}

void ReadValueOperation::Begin() {
    if (!link().portOpen()) {
        return Finish(V::NoBoard);
    }
    // The callback captures this reference, so the BoardValue given to the constructor must
    // outlive the query.
    const BoardValue& asked = *m_result.asked;
    // "502 " ends the reply as "410 " does, as the connect takes it for the same questions.
    m_query.Start(std::string(asked.command) + "\r", 1s, {.refusedBy501 = true, .endedBy502 = true},
                  [this, &asked](const Outcome<QueryOutcome>& outcome, const std::string& line) {
                      switch (outcome.code) {
                          case QueryOutcome::Answered:
                              // A line of the wrong form is never stored, so m_result.value is set
                              // only from a well-formed answer.
                              if (!asked.wellFormed(line)) {
                                  return Finish(V::Unreadable);
                              }
                              m_result.value = line;
                              return Finish(V::Read);
                          case QueryOutcome::Refused:
                              return Finish(V::NotTold);
                          case QueryOutcome::TimedOut:
                              return Finish(V::TimedOut);
                          case QueryOutcome::PortLost:
                              return Finish(V::PortLost);
                      }
                  });
}

void ReadValueOperation::Finish(ValueOutcome outcome) {
    m_result.outcome.code = outcome;
    if (outcome == V::TimedOut) {
        m_result.outcome.command = m_result.asked->command;
    }
    End();
}

}  // namespace varnow
