/*
 * Builds the one-line status texts shown after a connect or a write. ConnectStatus and WriteStatus
 * take a failure from Describe's failure member when there is one; otherwise they choose a status
 * id from the outcome code. ConnectStatus adds the port's short name and any firmware the FIB id
 * tells.
 */
#include "app/StatusLine.h"

#include "info/FibId.h"
#include "info/ValueForms.h"
#include "ui/MessageIds.h"

namespace varnow {

// Keeps what follows the last '/' or '\': "/dev/ttyUSB0" gives "ttyUSB0", and a name with neither
// stays whole.
std::string ShortPortName(const std::string& port) {
    const auto slash = port.find_last_of("/\\");
    return slash == std::string::npos ? port : port.substr(slash + 1);
}

OutcomeText ConnectStatus(const ConnectResult& result, const std::string& port,
                          const std::string& fibId) {
    const std::string name = ShortPortName(port);
    if (result.code == ConnectOutcome::IspMode) {
        return OutcomeText{kStatusConnectedBootLoader, {name}};
    }
    if (result.code != ConnectOutcome::Identified) {
        // A default OutcomeText is returned when Describe gives no failure for a code other than
        // Identified.
        return Describe(result, port).failure.value_or(OutcomeText{});
    }
    // A damaged FIB id tells no firmware: nothing is shown of it.
    const FibInfo fib = IsFibId(fibId) ? DecodeFibId(fibId) : FibInfo{};
    // Version 2.1.0 with 512 KiB gives "2.1.0, 512K", and neither part present gives the plain
    // connected status.
    std::string firmware;
    if (fib.version) {
        firmware = std::to_string(fib.version->major) + "." + std::to_string(fib.version->minor) +
                   "." + std::to_string(fib.version->patch);
    }
    if (fib.sizeKib) {
        firmware += (firmware.empty() ? "" : ", ") + std::to_string(*fib.sizeKib) + "K";
    }
    return firmware.empty() ? OutcomeText{kStatusConnected, {name}}
                            : OutcomeText{kStatusConnectedFirmware, {name, firmware}};
}

OutcomeText WriteStatus(const WriteResult& result, const std::string& port,
                        const std::string& package) {
    if (auto failure = Describe(result, port, package).failure) {
        return *failure;
    }
    if (result.upload.code == UploadOutcome::FirmwareOnly) {
        return OutcomeText{kStatusFirmwareWritten, {}};
    }
    if (result.upload.code == UploadOutcome::DryRun) {
        return OutcomeText{kCliDryRun, {}};
    }
    // An unchanged image with a firmware result falls through to the image-and-firmware-written
    // text.
    if (result.upload.code == UploadOutcome::Unchanged && !result.firmware) {
        return OutcomeText{kStatusImageUnchanged, {result.imageName, result.imageHash}};
    }
    return OutcomeText{result.firmware ? kStatusImageAndFirmwareWritten : kStatusImageWritten,
                       {result.imageName, result.imageHash}};
}

}  // namespace varnow
