/*
 * Writes a package into a board from the command line. Prepare reads the package once and judges
 * it with RefusePackage before any board is touched, and any status it returns ends the command
 * there. OnBoard runs a WritePackageOperation with the skip-unchanged and dry-run flags, describes
 * its result, and hands it to Conclude. The lambda passed to Conclude appends what WriteFields
 * reports. WriteFields names the upload outcome and adds the image and firmware figures that
 * outcome has.
 */
#include "UploadCommand.h"

#include <CLI/CLI.hpp>

#include "PackageCheckCommand.h"
#include "ResultFields.h"
#include "files/Utf8Path.h"

namespace varnow::cli {

CliOutput::Fields WriteFields(const WriteResult& result) {
    CliOutput::Fields fields{{"upload", OutcomeName(result.upload.code)}};
    const UploadOutcome code = result.upload.code;
    // These four outcomes are the only ones that get send_seconds. Unchanged and DryRun still
    // report the image's size and hash, but no send time.
    const bool sent = code == UploadOutcome::Verified || code == UploadOutcome::HashMismatch ||
                      code == UploadOutcome::Unverified || code == UploadOutcome::Unverifiable;
    if (sent || code == UploadOutcome::Unchanged || code == UploadOutcome::DryRun) {
        fields.push_back({"image_bytes", static_cast<double>(result.imageBytes)});
        fields.push_back({"image_hash", Json(result.imageHash)});
    }
    if (sent) {
        fields.push_back({"send_seconds", result.sendSeconds});
    }
    // Firmware fields appear only when the result carries a firmware outcome, and the name is left
    // out when it is empty.
    if (result.firmware) {
        fields.push_back({"firmware", OutcomeName(result.firmware->code)});
        if (!result.firmwareName.empty()) {
            fields.push_back({"firmware_name", QString::fromStdString(result.firmwareName)});
        }
    }
    return fields;
}

std::optional<int> RefusePackage(CommandContext& context, const CheckedPackage& checked,
                                 bool needsFirmware) {
    const std::string package = Utf8Of(checked.path());
    const CliOutput::Fields fields{{"package", Json(package)}};
    // An unreadable package is refused here only when PackageUnreadable gives a reason. Otherwise
    // it falls through to the full check below.
    if (checked.kind() == PackageKind::Unreadable) {
        if (const auto reason = PackageUnreadable(checked.path())) {
            return Finish(context, kExitPackageRefused, "unreadable", fields,
                          OutcomeText{kCliPackageUnreadable, {package, *reason}});
        }
    }
    PrintedMessages printed(context.output);
    Messenger messenger(printed, context.strings, context.options.language);
    // The check's messages are printed to the command's output in the chosen language, before its
    // verdict is acted on.
    const PackageCheck check = CheckPackage(checked, messenger);
    if (!check.sound) {
        return Finish(context, kExitPackageRefused, "package-refused", fields,
                      PackageRefusal(context, checked));
    }
    // The refusals come in a fixed order: unreadable, then unsound, then missing firmware. Nullopt
    // means the board may be touched.
    if (needsFirmware && !check.hasFirmware) {
        return Finish(context, kExitPackageRefused, "no-firmware", fields,
                      OutcomeText{kCliNoFirmwareInPackage, {package}});
    }
    return std::nullopt;
}

void UploadCommand::Define(CLI::App& command) {
    command.add_option("package", m_package, "the package (.qvk)")->required();
    command.add_flag("--skip-unchanged", m_skipUnchanged,
                     "write no image the board already holds (its hash is the image's)");
    command.add_flag("--dry-run", m_dryRun,
                     "check the package and the board up to the first write, and write nothing");
}

std::optional<int> UploadCommand::Prepare(CommandContext& context) {
    m_checked = CheckedPackage::Read(PathFromUtf8(m_package));
    // Upload passes false, so a package without a firmware image is still accepted.
    return RefusePackage(context, *m_checked, false);
}

int UploadCommand::OnBoard(CommandContext& context, BoardAccess& board, CliOutput::Fields& fields) {
    fields.push_back({"package", Json(m_package)});
    const auto write =
        board.Run<WritePackageOperation>(m_checked, UploadOptions{m_skipUnchanged, m_dryRun});
    const WriteResult& result = write->result();
    const ResultDescription described = Describe(result, board.portName(), m_package);
    return Conclude(context, board, *write, described, fields, [&](CliOutput::Fields& found) {
        const CliOutput::Fields written = WriteFields(result);
        found.insert(found.end(), written.begin(), written.end());
    });
}

}  // namespace varnow::cli
