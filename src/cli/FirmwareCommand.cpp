/*
 * Defines the firmware command. It reads and checks a package in Prepare, then writes only the
 * package's firmware part to the board, or stops before the first write with --dry-run. It adds
 * the firmware's outcome and name to the result fields.
 */
#include "FirmwareCommand.h"

#include <CLI/CLI.hpp>

#include "UploadCommand.h"
#include "files/Utf8Path.h"

namespace varnow::cli {

void FirmwareCommand::Define(CLI::App& command) {
    command.add_option("package", m_package, "the package (.qvk)")->required();
    command.add_flag("--dry-run", m_dryRun,
                     "check the package and the board up to the first write, and write nothing");
}

std::optional<int> FirmwareCommand::Prepare(CommandContext& context) {
    // m_checked is set here and passed to the write in OnBoard.
    m_checked = CheckedPackage::Read(PathFromUtf8(m_package));
    return RefusePackage(context, *m_checked, true);
}

int FirmwareCommand::OnBoard(CommandContext& context, BoardAccess& board,
                             CliOutput::Fields& fields) {
    fields.push_back({"package", Json(m_package)});
    const auto write = board.Run<WritePackageOperation>(m_checked, UploadOptions{false, m_dryRun},
                                                        PackagePart::FirmwareOnly);
    const WriteResult& result = write->result();
    const ResultDescription described = Describe(result, board.portName(), m_package);
    return Conclude(context, board, *write, described, fields, [&](CliOutput::Fields& found) {
        // The firmware field is "refused", "dry-run" or the firmware step's outcome name. It is
        // left out when there is no firmware step result.
        if (result.upload.code == UploadOutcome::PackageRefused) {
            found.push_back({"firmware", "refused"});
        } else if (result.upload.code == UploadOutcome::DryRun) {
            found.push_back({"firmware", "dry-run"});
        } else if (result.firmware) {
            found.push_back({"firmware", OutcomeName(result.firmware->code)});
        }
        // The firmware's name is added only when the write reported one.
        if (!result.firmwareName.empty()) {
            found.push_back({"firmware_name", QString::fromStdString(result.firmwareName)});
        }
    });
}

}  // namespace varnow::cli
