#pragma once

#include <string>

#include "info/BoardValues.h"
#include "info/ValueQuery.h"
#include "ops/Operation.h"

namespace varnow {

enum class ValueOutcome {
    Read,
    NotTold,     // the board does not know the question ("501 "): its firmware is too old
    Unreadable,  // the line that came is not of the value's form (damaged on its way)
    TimedOut,
    PortLost,
    NoBoard,
};

struct ValueResult {
    const BoardValue* asked = nullptr;
    Outcome<ValueOutcome> outcome;
    std::string value;  // only a value of its form: nothing when it came damaged
};

const char* OutcomeName(ValueOutcome outcome);
ResultDescription Describe(const ValueResult& result);

// Asks the board for one of its values (a row of BoardValues) and checks the line's form.
class ReadValueOperation : public Operation {
public:
    ReadValueOperation(BoardContext& board, const BoardValue& asked)
        : Operation(board), m_query(board.link()) {
        m_result.asked = &asked;
    }

    const ValueResult& result() const { return m_result; }
    ResultDescription Described() const override { return Describe(m_result); }

private:
    void Begin() override;
    void Finish(ValueOutcome outcome);

    ValueQuery m_query;
    ValueResult m_result;
};

}  // namespace varnow
