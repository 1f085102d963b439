#pragma once

#include <string>

#include "Subcommand.h"

namespace varnow::cli {

// Loads a settings plan (the station's CSV: one row a board) into the records database under
// a name, so that stations draw their rows from it. The whole file is checked first: nothing
// of a refused file is loaded.
class RecordsPlanLoadCommand : public Subcommand {
public:
    std::vector<std::string> Path() const override { return {"records", "plan", "load"}; }
    std::string Description() const override {
        return "load a settings plan (the station's CSV) into the records database as NAME";
    }
    void Define(CLI::App& command) override;
    int Execute(CommandContext& context) override;

private:
    std::string m_name;
    std::string m_file;
};

// How a plan's rows stand: free, bound to a board, or used by one that verified.
class RecordsPlanShowCommand : public Subcommand {
public:
    std::vector<std::string> Path() const override { return {"records", "plan", "show"}; }
    std::string Description() const override {
        return "tell a plan's rows: free, bound to a board, used";
    }
    void Define(CLI::App& command) override;
    int Execute(CommandContext& context) override;

private:
    std::string m_name;
};

}  // namespace varnow::cli
