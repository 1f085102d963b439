#pragma once

#include "BoardCommand.h"
#include "info/BoardValues.h"

namespace varnow::cli {

// `read <name>`: one value the board tells, one command a row of BoardValues.
class ReadValueCommand : public BoardCommand {
public:
    explicit ReadValueCommand(const BoardValue& value) : m_value(value) {}

    std::vector<std::string> Path() const override { return {"read", m_value.name}; }
    std::string Description() const override { return m_value.help; }

private:
    int OnBoard(CommandContext& context, BoardAccess& board, CliOutput::Fields& fields) override;

    const BoardValue& m_value;
};

}  // namespace varnow::cli
