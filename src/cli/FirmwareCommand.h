#pragma once

#include <filesystem>
#include <string>

#include "BoardCommand.h"
#include "package/CheckedPackage.h"

namespace varnow::cli {

// Upgrades the board's firmware through its boot loader, from a firmware or combined package.
class FirmwareCommand : public BoardCommand {
public:
    std::vector<std::string> Path() const override { return {"firmware"}; }
    std::string Description() const override {
        return "upgrade the board's firmware through its boot loader, from a firmware or "
               "combined package (the image of a combined package is not written)";
    }
    void Define(CLI::App& command) override;

protected:
    bool Writes() const override { return true; }

private:
    std::optional<int> Prepare(CommandContext& context) override;
    bool TakesBootLoader() const override { return true; }
    int OnBoard(CommandContext& context, BoardAccess& board, CliOutput::Fields& fields) override;

    std::string m_package;
    PackageRef m_checked;  // read once, before a board is touched
    bool m_dryRun = false;
};

}  // namespace varnow::cli
