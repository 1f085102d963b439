#include "ops/WritePackageOperation.h"

#include "info/ValueForms.h"

#include "common/BoardText.h"

namespace varnow {

WritePackageOperation::WritePackageOperation(BoardContext& board, PackageRef package,
                                             UploadOptions options, PackagePart part)
    : Operation(board),
      m_package(std::move(package)),
      m_options(options),
      m_part(part),
      m_upload(board.link(), messenger()),
      m_isp(board.link(), messenger()),
      m_firmware(
          board.link(), messenger(), board.firmwareWindow(), m_isp,
          [this](auto returned) { this->board().AwaitReturn(nullptr, std::move(returned)); }),
      m_tail(board.link(), messenger()) {}

void WritePackageOperation::Begin() {
    if (m_part == PackagePart::FirmwareOnly) {
        const bool sound = FirmwareOfPackageIsSound();
        m_result.upload = UploadResult{};
        m_result.upload.code = UploadOutcome::FirmwareOnly;
        m_result.upload.firmwareFollows = sound;
        if (!sound) {
            m_result.upload.code = UploadOutcome::PackageRefused;
            return End();
        }
        if (m_options.dryRun) {
            // The boot loader is reached by a restart: the first write. Nothing goes further.
            m_result.upload.code = UploadOutcome::DryRun;
            return End();
        }
        return WriteFirmware();
    }
    m_upload.Start(m_package, m_options,
                   [this](const UploadResult& upload) { OnUploaded(upload); });
}

bool WritePackageOperation::FirmwareOfPackageIsSound() {
    if (!m_package) {
        return false;
    }
    // The first fault found is told, in the order a reader of the file meets them.
    const char* refused = m_package->kindError();
    if (refused == nullptr && m_package->kind() == PackageKind::ImageAndFirmware) {
        refused = m_package->imageError();
    }
    if (refused == nullptr && m_package->hasFirmware()) {
        refused = m_package->firmwareError();
    }
    if (refused != nullptr) {
        messenger().ShowText(refused, MessageStyle::Warning);
    }
    return refused == nullptr && m_package->hasFirmware();
}

void WritePackageOperation::OnUploaded(const UploadResult& upload) {
    m_result.upload = upload;
    m_result.imageName = m_upload.imageName();
    m_result.imageHash = m_upload.imageHash();
    m_result.imageBytes = m_upload.imageBytes();
    m_result.textLength = m_upload.uploadTextLength();
    m_result.sendSeconds = m_upload.sendSeconds();
    // The firmware follows whatever became of the image, but only to a board that is there;
    // a board gone before it has not had its firmware written.
    if (!upload.firmwareFollows) {
        return End();
    }
    if (!link().portOpen()) {
        m_result.firmware = FirmwareResult{{FirmwareOutcome::NoBoard}, {}};
        return End();
    }
    WriteFirmware();
}

void WritePackageOperation::WriteFirmware() {
    m_inFirmware = true;
    m_firmware.Start(m_package, [this](const FirmwareResult& result) {
        m_result.firmware = result;
        if (result.code != FirmwareOutcome::Upgraded) {
            return End();
        }
        ReadFirmwareName();
    });
}

void WritePackageOperation::ReadFirmwareName() {
    // The firmware is written and verified already: a name that does not come changes nothing
    // of that, it is only not known.
    m_tail.Start(
        [this](const Outcome<TailOutcome>& outcome, const FirmwareNameResult& name) {
            if (outcome.code == TailOutcome::Read && !name.malformed) {
                std::string text = BoardTextToUtf8(AsBytes(name.name));
                // A name damaged on its way is not passed on as the board's.
                if (IsNameText(text)) {
                    m_result.firmwareName = std::move(text);
                }
            }
            End();
        },
        TailBlockRead::Mode::Quiet);
}

std::optional<RecordedWrite> WritePackageOperation::recordedAs() const {
    if (dryRun()) {
        return std::nullopt;
    }
    return RecordedWrite{m_part == PackagePart::FirmwareOnly ? "firmware" : "upload",
                         bootLoaderReached() ? "firmware" : "upload",
                         m_package ? m_package->fileName() : std::string()};
}

void WritePackageOperation::FillRecord(ProductionRecord& record) const {
    record.imageSha1 = m_result.imageHash;
    if (m_result.firmware) {
        record.firmware = OutcomeName(m_result.firmware->code);
        record.firmwareName = m_result.firmwareName;
    }
}

StoppedIn WritePackageOperation::stoppedIn() const {
    // The boot loader is named only when the board was sent there.
    return bootLoaderReached() ? StoppedIn::BootLoader
           : imageTouched()    ? StoppedIn::Image
                               : StoppedIn::Nothing;
}

}  // namespace varnow
