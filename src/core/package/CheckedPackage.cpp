/*
 * Builds a package from a single read of its file. It keeps the kind, taken from the fixed head
 * and the file length, and the bytes. It also keeps the image length and hash once the KOFS frame
 * checks out. image() and firmware() are views cut from those bytes, and the refusal texts come
 * from the stored state, so any accessor works even on a package whose file could not be opened.
 */
#include "package/CheckedPackage.h"

#include "package/ImageHash.h"
#include "package/PackageChecks.h"
#include "package/PackageFile.h"
#include "package/PackageMessages.h"
#include "package/RecordNames.h"

namespace varnow {

std::shared_ptr<const CheckedPackage> CheckedPackage::Read(const std::filesystem::path& path) {
    auto package = std::make_shared<CheckedPackage>();
    package->m_path = path;
    FileRead file = ReadFileBytes(path, kMaxPackageFileBytes);
    // A too-large file keeps no bytes. Its real size from the first read still goes to the
    // classifier, and a failed start read leaves the kind Unreadable.
    if (file.status == FileReadStatus::TooLarge) {
        // Only its start is read, for its kind; nothing of it can be written.
        const FileRead start = ReadFileStart(path, kHeadFixedSize);
        if (start.status == FileReadStatus::Ok) {
            package->m_kind = ClassifyPackageStart(start.bytes, file.fileSize);
        }
        package->m_imageError = kFileIsIncorrect;
        return package;
    }
    // Every other failed read keeps the default kind Unreadable, no bytes and no image error.
    if (file.status != FileReadStatus::Ok) {
        return package;
    }
    package->m_bytes = std::move(file.bytes);
    const ByteView bytes = package->m_bytes;
    package->m_kind =
        ClassifyPackageStart(bytes.first(std::min(bytes.size(), kHeadFixedSize)), bytes.size());
    // A Firmware package never gets here, so its image length stays 0 and image() is empty.
    if (package->hasImage()) {
        const ImageFrameCheck frame = CheckImageFrame(bytes);
        package->m_imageError = frame.error;
        if (frame.error == nullptr) {
            package->m_imageLength = frame.imageLength;
            package->m_imageHash = ImageHash(package->image());
        }
    }
    return package;
}

bool CheckedPackage::hasImage() const {
    return m_kind == PackageKind::Image || m_kind == PackageKind::ImageAndFirmware;
}

bool CheckedPackage::hasFirmware() const {
    return m_kind == PackageKind::Firmware || m_kind == PackageKind::ImageAndFirmware;
}

const char* CheckedPackage::kindError() const {
    switch (m_kind) {
        case PackageKind::Unreadable:
            return kFileCouldNotBeOpened;
        case PackageKind::Incorrect:
            return kFileIsIncorrect;
        default:
            return nullptr;
    }
}

const char* CheckedPackage::firmwareError() const {
    return FirmwareImageIsSound(firmware()) ? nullptr : kFirmwareFileIsIncorrect;
}

ByteView CheckedPackage::image() const {
    return ByteView(m_bytes).first(m_imageLength);
}

std::string CheckedPackage::imageName() const {
    const std::string name = ImageName(image());
    return name.empty() ? fileName() : name;
}

ByteView CheckedPackage::firmware() const {
    if (m_kind == PackageKind::Firmware) {
        return m_bytes;
    }
    // A length above 0 means the frame was sound. For example, a size field of 3 gives a 3072-byte
    // image, which leaves 1928 bytes of firmware in a 5000-byte file.
    if (m_kind == PackageKind::ImageAndFirmware && m_imageLength > 0) {
        return ByteView(m_bytes).subspan(m_imageLength);
    }
    return {};
}

}  // namespace varnow
