#pragma once

#include <optional>
#include <string>

#include "BoardCommand.h"
#include "package/CheckedPackage.h"

namespace varnow::cli {

// Reads the hash of the image the board holds and, with a package, tells whether it is that
// package's image: a board checked without writing to it.
class ImageHashCommand : public BoardCommand {
public:
    std::vector<std::string> Path() const override { return {"image-hash"}; }
    std::string Description() const override {
        return "read the hash of the image the board holds; with --package, tell whether it is "
               "that package's image";
    }
    void Define(CLI::App& command) override;

private:
    std::optional<int> Prepare(CommandContext& context) override;
    int OnBoard(CommandContext& context, BoardAccess& board, CliOutput::Fields& fields) override;

    std::optional<std::string> m_package;
    PackageRef m_checked;  // read once, before a board is touched
};

}  // namespace varnow::cli
