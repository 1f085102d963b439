/*
 * Loads a chosen package for a write. It reads the file whole, checks its KOFS frame and copies
 * the image into the LoadedPackage. Any bytes after the image are written out as a firmware file
 * whose path the package then holds. Each failure shows one warning and returns false.
 */
#include "package/LoadPackage.h"

#include <system_error>

#include "package/PackageChecks.h"
#include "package/PackageFile.h"
#include "package/PackageFormat.h"
#include "package/PackageMessages.h"

namespace varnow {
namespace {

// Returns false so each caller can return its result directly.
bool Fail(Messenger& messenger, const char* text) {
    messenger.ShowText(text, MessageStyle::Warning);
    return false;
}

bool ExtractFirmware(LoadedPackage& package, ByteView firmware,
                     const std::filesystem::path& appDataFolder) {
    const std::filesystem::path folder = appDataFolder / kExtractFolderName;
    // Folder creation and permission errors are ignored; only the file write decides success, and
    // the path is recorded only after it.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    const std::filesystem::path path = folder / kExtractedFirmwareName;
    if (!WritePrivateFileBytes(path, firmware)) {
        return false;
    }
    package.SetExtractedFirmwarePath(path);
    return true;
}

}  // namespace

bool LoadPackage(LoadedPackage& package, const std::filesystem::path& folder,
                 Messenger& messenger) {
    const FileRead file = ReadFileBytes(package.packagePath(), kMaxPackageFileBytes);
    if (file.status == FileReadStatus::CannotOpen) {
        return Fail(messenger, kFileCouldNotBeOpened);
    }
    if (file.status == FileReadStatus::TooLarge) {
        return Fail(messenger, kFileIsIncorrect);
    }
    // Any other failed read has no bytes, so the frame check refuses it as too short.
    const ByteView bytes = file.bytes;
    const ImageFrameCheck frame = CheckImageFrame(bytes);
    if (frame.error != nullptr) {
        return Fail(messenger, frame.error);
    }
    const auto imageEnd = bytes.begin() + static_cast<std::ptrdiff_t>(frame.imageLength);
    package.SetImage(Bytes(bytes.begin(), imageEnd));
    // An extraction failure still leaves the new image set on the package.
    if (frame.imageLength < bytes.size() &&
        !ExtractFirmware(package, bytes.subspan(frame.imageLength), folder)) {
        return Fail(messenger, kFileCouldNotBeOpened);
    }
    return true;
}

}  // namespace varnow
