#include "ops/WritePackageOperation.h"

#include "ui/MessageIds.h"

namespace varnow {

ResultDescription Describe(const WriteResult& result, const std::string& port,
                           const std::string& package) {
    ResultDescription upload = Describe(result.upload, package);
    upload.step = "upload";
    // An image written but unconfirmable is a failure of its own kind, unless the firmware
    // after it failed: the board may then be in its boot loader, which matters more.
    const bool written = upload.success() || result.upload.code == UploadOutcome::Unverifiable;
    if (!written || !result.firmware) {
        return upload;
    }
    ResultDescription firmware = Describe(*result.firmware, port, package);
    firmware.step = "firmware";
    if (firmware.success()) {
        return upload.success() ? firmware : upload;
    }
    if (result.firmware->code == FirmwareOutcome::NoBoard &&
        result.upload.code != UploadOutcome::FirmwareOnly) {
        firmware.failure = OutcomeText{kErrFirmwareNotReached, {}};
    }
    return firmware;
}

ResultDescription WritePackageOperation::Described() const {
    return Describe(m_result, portName(), m_package ? m_package->path().string() : std::string());
}

}  // namespace varnow
