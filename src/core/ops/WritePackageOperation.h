#pragma once

#include <optional>
#include <string>

#include "firmware/FirmwareOutcome.h"
#include "firmware/FirmwareUpgrade.h"
#include "firmware/IspTransfer.h"
#include "ops/Operation.h"
#include "package/CheckedPackage.h"
#include "upload/TailBlockRead.h"
#include "upload/UploadChain.h"

namespace varnow {

// What writing a package did: the image (or nothing to upload), then the firmware if the
// package carries one, with the image's figures.
struct WriteResult {
    UploadResult upload;
    std::optional<FirmwareResult> firmware;
    std::string imageName;  // its name record, else the package's file name
    std::string imageHash;  // SHA-1, as the board tells it
    // The firmware's name, as the upgraded board tells it ("send tail"); empty when the
    // package carries no firmware or the board did not tell.
    std::string firmwareName;
    std::size_t imageBytes = 0;
    std::size_t textLength = 0;  // the image's Base64 text, as it went to the board
    double sendSeconds = 0;      // the image text's write, on the wall clock
};

// How a write ended: the image's end, or the firmware's when it followed a written image (a
// firmware that failed after an image the board could not confirm is what is told). `step` is
// "upload" or "firmware".
ResultDescription Describe(const WriteResult& result, const std::string& port,
                           const std::string& package);

// Which parts of the package are written.
enum class PackagePart { All, FirmwareOnly };

// Write a package into the board: its KOFS image (verified by the board's SHA-1), then its
// firmware through the boot loader with the restarts, the board connected again at the end,
// and the name of the firmware it then runs.
// With PackagePart::FirmwareOnly only the firmware (of a firmware or a combined package).
class WritePackageOperation : public Operation {
public:
    // `package`: read once by whoever chose it; nothing here reads the file again.
    WritePackageOperation(BoardContext& board, PackageRef package, UploadOptions options,
                          PackagePart part = PackagePart::All);

    const WriteResult& result() const { return m_result; }
    const PackageRef& package() const { return m_package; }
    PackagePart part() const { return m_part; }
    bool dryRun() const { return m_options.dryRun; }
    ResultDescription Described() const override;
    std::optional<RecordedWrite> recordedAs() const override;
    void FillRecord(ProductionRecord& record) const override;
    StoppedIn stoppedIn() const override;
    // Where it is, for what an interruption leaves on the board.
    bool imageTouched() const { return m_upload.erased(); }
    bool inFirmware() const { return m_inFirmware; }
    bool bootLoaderReached() const { return m_inFirmware && m_firmware.bootLoaderReached(); }
    // The firmware upgrade window's close box.
    bool CloseFirmwareWindow() { return m_firmware.CloseWindow(); }
    const FirmwareUpgrade& firmware() const { return m_firmware; }

private:
    void Begin() override;
    void OnUploaded(const UploadResult& upload);
    void WriteFirmware();
    // The upgraded board's firmware name, for the record of what it runs.
    void ReadFirmwareName();
    // Whether a firmware-only write has a sound firmware: the package's own, or a combined
    // package's (whose image frame must be sound to find it). Tells what refuses it.
    bool FirmwareOfPackageIsSound();

    PackageRef m_package;
    UploadOptions m_options;
    PackagePart m_part;
    UploadChain m_upload;
    IspTransfer m_isp;
    FirmwareUpgrade m_firmware;
    TailBlockRead m_tail;
    WriteResult m_result;
    bool m_inFirmware = false;
};

}  // namespace varnow
