/*
 * Runs one value query on the board. Start clears any earlier value and sends the command; OnLine
 * keeps the latest non-empty line that ends nothing. Every ending (answer, refusal, time-out or
 * lost port) passes through Finish, which hands the outcome and the value to the caller's Done.
 */
#include "info/ValueQuery.h"

#include <utility>

namespace varnow {

void ValueQuery::Start(std::string command, ReplyTimeout timeout, QueryEnds ends, Done done) {
    m_command = std::move(command);
    m_ends = ends;
    m_value.clear();
    m_done = std::move(done);
    Send(Command{
        .text = m_command,
        .timeout = timeout,
        .onReply = [this](const ReplyLine& line) { return OnLine(line); },
    });
}

void ValueQuery::OnTimedOut(const std::string&) {
    Finish(QueryOutcome::TimedOut);
}

void ValueQuery::OnPortLost() {
    Finish(QueryOutcome::PortLost);
}

Reply ValueQuery::OnLine(const ReplyLine& line) {
    if (line.empty()) {
        return Reply::Pending;
    }
    // With endedBy502 set, a line beginning "502 " is an answer just as "410 OK" is. A "501 " line
    // is a refusal only when refusedBy501 is set; otherwise it is kept as the value.
    const bool ok = line.StartsWith("410 OK") || (m_ends.endedBy502 && line.StartsWith("502 "));
    const bool refused = m_ends.refusedBy501 && line.StartsWith("501 ");
    if (!ok && !refused) {
        m_value = line.text;
        return Reply::Pending;
    }
    Finish(ok ? QueryOutcome::Answered : QueryOutcome::Refused);
    return Reply::Done;
}

void ValueQuery::Finish(QueryOutcome outcome) {
    Outcome<QueryOutcome> result{outcome};
    // Only time-outs and refusals carry the command's name in their result.
    if (outcome == QueryOutcome::TimedOut || outcome == QueryOutcome::Refused) {
        result.command = CommandName(m_command);
    }
    m_done(result, m_value);
}

}  // namespace varnow
