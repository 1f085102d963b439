#pragma once

#include <functional>
#include <string>

#include "session/Chain.h"
#include "session/ChainEnd.h"

namespace varnow {

enum class QueryOutcome {
    Answered,  // "410 OK"
    Refused,   // "501 " (where the query takes it as a refusal)
    TimedOut,
    PortLost,
};

// Which lines besides "410 OK" end a query's reply; any other line is a value.
struct QueryEnds {
    bool refusedBy501 = false;  // a line beginning "501 " refuses the query
    bool endedBy502 = false;    // a line beginning "502 " ends it as "410 " does
};

// One query of a value: the board answers with the value's line (the last of several wins)
// and "410 OK". Empty lines are not values.
class ValueQuery : private Chain {
public:
    using Done = std::function<void(const Outcome<QueryOutcome>&, const std::string& value)>;

    explicit ValueQuery(BoardLink& link) : Chain(link) {}
    void Start(std::string command, ReplyTimeout timeout, QueryEnds ends, Done done);

private:
    Reply OnLine(const ReplyLine& line);
    void OnTimedOut(const std::string& command) override;
    void OnPortLost() override;
    void Finish(QueryOutcome outcome);

    std::string m_command;
    QueryEnds m_ends;
    std::string m_value;
    ChainEnd<Done> m_done;
};

}  // namespace varnow
