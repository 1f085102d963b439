/*
 * Judges a package without a board and reports what it holds. CheckPackage reads the kind first
 * and stops at a kind or image error, adding image details and the firmware CRC as far as it got.
 * Execute reads the file and refuses an unreadable one with the reason. Otherwise it turns an
 * unsound check into a refusal whose wording PackageRefusal builds. The Messenger prints each
 * refusal text as a warning alongside the fields.
 */
#include "PackageCheckCommand.h"

#include <CLI/CLI.hpp>

#include "Report.h"
#include "ResultFields.h"

#include "app/PackageProblem.h"
#include "files/Utf8Path.h"
#include "package/RecordNames.h"
#include "upload/UploadText.h"

namespace varnow::cli {
namespace {

// Kinds not listed, such as Incorrect or Unreadable, are reported as "none".
const char* KindName(PackageKind kind) {
    switch (kind) {
        case PackageKind::Image:
            return "image";
        case PackageKind::Firmware:
            return "firmware";
        case PackageKind::ImageAndFirmware:
            return "image-and-firmware";
        default:
            return "none";
    }
}

// Reached only after imageError() returned null.
void ReportImage(CliOutput::Fields& fields, const CheckedPackage& package) {
    const ByteView image = package.image();
    fields.push_back({"image_bytes", static_cast<double>(image.size())});
    fields.push_back({"product_id", static_cast<int>(image[kProductIdField])});
    fields.push_back({"image_name", QString::fromStdString(ImageName(image))});
    fields.push_back({"image_hash", QString::fromStdString(package.imageHash())});
    fields.push_back({"upload_fits", UploadTextFits(image.size())});
}

bool ReportFirmware(CliOutput::Fields& fields, const CheckedPackage& package,
                    Messenger& messenger) {
    // A non-null text means the firmware failed its check. The size is reported anyway, and
    // firmware_crc_ok is false.
    const char* refused = package.firmwareError();
    if (refused != nullptr) {
        messenger.ShowText(refused, MessageStyle::Warning);
    }
    fields.push_back({"firmware_bytes", static_cast<double>(package.firmware().size())});
    fields.push_back({"firmware_crc_ok", refused == nullptr});
    return refused == nullptr;
}

}  // namespace

OutcomeText PackageRefusal(CommandContext& context, const CheckedPackage& package) {
    const std::optional<OutcomeText> problem =
        package.bytes().empty() ? std::nullopt : DescribePackageProblem(package.bytes());
    if (!problem) {
        return OutcomeText{kErrPackageRefused, {Utf8Of(package.path())}};
    }
    return OutcomeText{kCliPackageRefusedBecause,
                       {Utf8Of(package.path()), context.Text(problem->stringId, problem->args)}};
}

PackageCheck CheckPackage(const CheckedPackage& package, Messenger& messenger) {
    PackageCheck check;
    check.kind = package.kind();
    check.fields = {{"package", QString::fromStdString(Utf8Of(package.path()))},
                    {"kind", KindName(check.kind)}};
    // After a kind error, the check stays unsound and holds only the package and kind fields.
    if (const char* refused = package.kindError()) {
        messenger.ShowText(refused, MessageStyle::Warning);
        return check;
    }
    // A firmware-only package never reaches the image checks.
    if (check.kind == PackageKind::Firmware) {
        check.sound = ReportFirmware(check.fields, package, messenger);
        check.hasFirmware = true;
        return check;
    }
    if (const char* refused = package.imageError()) {
        messenger.ShowText(refused, MessageStyle::Warning);
        return check;
    }
    ReportImage(check.fields, package);
    // The image is sound only if the upload text fits.
    check.sound = UploadTextFits(package.image().size());
    if (check.kind == PackageKind::ImageAndFirmware) {
        check.hasFirmware = true;
        // ReportFirmware runs before the &&, so its warning and fields appear even when the image
        // already failed.
        check.sound = ReportFirmware(check.fields, package, messenger) && check.sound;
    }
    return check;
}

void PackageCheckCommand::Define(CLI::App& command) {
    command.add_option("package", m_package, "the package (.qvk)")->required();
}

int PackageCheckCommand::Execute(CommandContext& context) {
    const PackageRef package = CheckedPackage::Read(PathFromUtf8(m_package));
    // A reason is sought only for an Unreadable kind. When none is found, the package still goes
    // through CheckPackage.
    if (const auto reason = package->kind() == PackageKind::Unreadable
                                ? PackageUnreadable(PathFromUtf8(m_package))
                                : std::nullopt) {
        return Finish(context, kExitPackageRefused, "unreadable", {{"package", Json(m_package)}},
                      OutcomeText{kCliPackageUnreadable, {m_package, *reason}});
    }
    // Warnings from the checks go to the command's output alongside the fields.
    PrintedMessages printed(context.output);
    Messenger messenger(printed, context.strings, context.options.language);
    const PackageCheck check = CheckPackage(*package, messenger);
    if (!check.sound) {
        return Finish(context, kExitPackageRefused, "refused", check.fields,
                      PackageRefusal(context, *package));
    }
    return Finish(context, kExitSuccess, "sound", check.fields, std::nullopt);
}

}  // namespace varnow::cli
