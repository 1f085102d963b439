#pragma once

#include <filesystem>

#include "CliOutput.h"
#include "Subcommand.h"
#include "package/CheckedPackage.h"
#include "session/ResultDescription.h"
#include "ui/Messenger.h"

namespace varnow::cli {

// What a package holds and whether it is sound, found without a board.
struct PackageCheck {
    bool sound = false;
    PackageKind kind = PackageKind::Incorrect;
    bool hasFirmware = false;
    CliOutput::Fields fields;  // what it holds, for the report
};

// Reports what a package read holds and judges everything that can be judged without a board:
// the image frame, product ID, name, hash and fit, and the firmware's CRC. The messenger tells
// what is wrong.
PackageCheck CheckPackage(const CheckedPackage& package, Messenger& messenger);

// Why a package that failed its checks was refused, in words: the failure's one line.
OutcomeText PackageRefusal(CommandContext& context, const CheckedPackage& package);

// `varnow-cli inspect`: classifies a package and checks everything in it that can be checked
// without a board.
class PackageCheckCommand : public Subcommand {
public:
    std::vector<std::string> Path() const override { return {"inspect"}; }
    std::string Description() const override {
        return "check a package: kind, image frame, product ID, name, hash, firmware CRC";
    }
    void Define(CLI::App& command) override;
    int Execute(CommandContext& context) override;

private:
    std::string m_package;
};

}  // namespace varnow::cli
