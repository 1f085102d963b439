#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "common/Bytes.h"
#include "files/Utf8Path.h"
#include "package/PackageFormat.h"

namespace varnow {

// A package read once, for one write or one check, and what it holds: its kind (from its first
// word and its length), its KOFS image and the image's hash when the frame is sound, and the
// firmware that is the package or follows its image. Immutable once made and shared by whoever
// needs it (a front end's check, the operation, a station's boards), so that what was checked is
// what is written and the file is not read again.
class CheckedPackage {
public:
    // Reads the file at `path` (a regular file of at most kMaxPackageFileBytes). Never fails: a
    // file that cannot be read is a package of kind Unreadable, and what is wrong is told by the
    // texts below when its reader comes to them.
    static std::shared_ptr<const CheckedPackage> Read(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return m_path; }
    std::string fileName() const { return Utf8FileName(m_path); }
    PackageKind kind() const { return m_kind; }
    bool hasImage() const;
    bool hasFirmware() const;

    // The text that refuses the package by its kind ("File could not be opened", "File is
    // incorrect"), or nullptr for an image, a firmware or both.
    const char* kindError() const;
    // The text that refuses its image (a damaged frame, a size field of 0, a file too large), or
    // nullptr when the image is sound.
    const char* imageError() const { return m_imageError; }
    // The text that refuses its firmware (its image CRC), or nullptr when the firmware is sound.
    const char* firmwareError() const;

    // The KOFS image when its frame is sound, else empty.
    ByteView image() const;
    // The SHA-1 of the image as the board tells it, else empty.
    const std::string& imageHash() const { return m_imageHash; }
    // The image's name record, else the package's file name.
    std::string imageName() const;
    // The firmware image: the whole of a firmware package, or what follows a combined package's
    // image when its frame is sound; else empty.
    ByteView firmware() const;
    // The whole file as read (empty when it could not be read or was too large).
    const Bytes& bytes() const { return m_bytes; }

private:
    std::filesystem::path m_path;
    PackageKind m_kind = PackageKind::Unreadable;
    Bytes m_bytes;
    std::size_t m_imageLength = 0;
    const char* m_imageError = nullptr;
    std::string m_imageHash;
};

using PackageRef = std::shared_ptr<const CheckedPackage>;

}  // namespace varnow
