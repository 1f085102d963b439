/*
 * Runs the read operation for one board value and concludes the command through Conclude, adding
 * the value under its field name only when the outcome is Read, so a failed read leaves no value
 * field.
 */
#include "ReadValueCommand.h"

#include "ResultFields.h"
#include "ops/ReadValueOperation.h"

namespace varnow::cli {

int ReadValueCommand::OnBoard(CommandContext& context, BoardAccess& board,
                              CliOutput::Fields& fields) {
    const auto read = board.Run<ReadValueOperation>(m_value);
    const ValueResult& result = read->result();
    return Conclude(context, board, *read, Describe(result), fields, [&](CliOutput::Fields& found) {
        if (result.outcome.code == ValueOutcome::Read) {
            found.push_back({FieldName(m_value), Json(result.value)});
        }
    });
}

}  // namespace varnow::cli
