#pragma once

#include <string>

#include "Subcommand.h"

namespace varnow::cli {

// The line's figures from its records: counts, first-pass yield, boards per hour, failures by
// cause; for all stations and for each.
class RecordsSummaryCommand : public Subcommand {
public:
    std::vector<std::string> Path() const override { return {"records", "summary"}; }
    std::string Description() const override {
        return "the line's figures from the records: boards passed and failed, first-pass yield, "
               "boards per hour, failures by cause, per station (--since, --until, --station, "
               "--plan)";
    }
    void Define(CLI::App& command) override;
    int Execute(CommandContext& context) override;

private:
    std::string m_since;
    std::string m_until;
    std::string m_station;
    std::string m_plan;
};

}  // namespace varnow::cli
