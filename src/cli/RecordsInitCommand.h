#pragma once

#include "Subcommand.h"

namespace varnow::cli {

// Makes the production records in the database the options name (or upgrades them): the one
// way a database other than the data folder's own file gets them.
class RecordsInitCommand : public Subcommand {
public:
    std::vector<std::string> Path() const override { return {"records", "init"}; }
    std::string Description() const override {
        return "make the production records in the database --records names (a server's or a "
               "file's); a database without them is refused by every other command";
    }
    void Define(CLI::App&) override {}
    int Execute(CommandContext& context) override;
};

}  // namespace varnow::cli
