/*
 * Walks a board table one index at a time. Each query asks for the current index, and every answer
 * line except "410 OK" moves the index on by one. Non-empty lines are collected as entries. When a
 * query ends, OnLine decides whether to ask again at the new index or to hand the entries to Done
 * through Finish.
 */
#include "info/TableWalk.h"

#include <utility>

#include "link/TimerIds.h"

namespace varnow {

void TableWalk::Start(std::string table, Done done) {
    m_table = std::move(table);
    m_index = 0;
    m_askedAgain = false;
    m_entries.clear();
    m_done = std::move(done);
    Query();
}

void TableWalk::Query() {
    // Reset for each query, because the end test below looks only at this query's lines.
    m_linesThisQuery = 0;
    Send(Command{
        .text = "pid net0 ioctl get " + m_table + " " + std::to_string(m_index) + "\r",
        .timeout = 1s,
        .onReply = [this](const ReplyLine& line) { return OnLine(line); },
    });
}

void TableWalk::OnTimedOut(const std::string&) {
    Finish(QueryOutcome::TimedOut);
}

void TableWalk::OnPortLost() {
    Finish(QueryOutcome::PortLost);
}

Reply TableWalk::OnLine(const ReplyLine& line) {
    if (line.StartsWith("501 ")) {
        Finish(QueryOutcome::Refused);
        return Reply::Done;
    }
    if (!line.StartsWith("410 OK")) {
        // Empty lines move the index too, which is how an empty line makes the index run ahead of
        // the entry count.
        ++m_index;
        ++m_linesThisQuery;
        if (!line.empty()) {
            m_entries.push_back(line.text);
        }
        return Reply::Pending;
    }
    // "410 OK" alone ends a table; it is also what a lost entry line leaves, so the index is
    // asked once more before the table counts as ended.
    if (m_linesThisQuery == 0 && !m_askedAgain) {
        m_askedAgain = true;
        Query();
        return Reply::Done;
    }
    // After a query that brought lines, the flag is cleared so a later lone "410 OK" gets its own
    // second ask. After a second lone "410 OK" it stays set, and the walk ends.
    m_askedAgain = m_linesThisQuery == 0;
    // Example: lines "a" and "b" leave index 2 with 2 entries, so the walk asks again. Lines "a"
    // and "" leave index 2 with 1 entry, so it ends. Reaching 256 entries also ends it.
    const bool more =
        m_linesThisQuery > 0 && m_index == m_entries.size() && m_entries.size() < kMostEntries;
    if (more) {
        Query();
    } else {
        Finish(QueryOutcome::Answered);
    }
    return Reply::Done;
}

void TableWalk::Finish(QueryOutcome outcome) {
    Outcome<QueryOutcome> result{outcome};
    if (outcome != QueryOutcome::Answered) {
        // The failed command is reported without its CR and with the index it was stuck at.
        result.command = "pid net0 ioctl get " + m_table + " " + std::to_string(m_index);
    }
    // The entries are moved out, so m_entries is empty until the next Start.
    m_done(result, std::move(m_entries));
}

}  // namespace varnow
