/*
 * Names a new private file by trying the stem plain, then with -2, -3 and so on up to 10000, and
 * makes missing folders from the top down.
 */
#include "PrivateFiles.h"

#include "PrivateFolder.h"
#include "files/Utf8Path.h"

namespace varnow::platform {
namespace {

constexpr int kMostNames = 10000;

}  // namespace

FileWritten PrivateFileStore::WriteNew(const std::filesystem::path& folder, const std::string& stem,
                                       const std::string& extension, ByteView bytes) {
    for (int counter = 1; counter <= kMostNames; ++counter) {
        const std::string name =
            stem + (counter == 1 ? std::string() : "-" + std::to_string(counter)) + extension;
        const std::filesystem::path path = folder / PathFromUtf8(name);
        const FileWritten written = WriteNewAt(path, bytes);
        std::error_code error;
        // A failure while the name is still free, such as a full disk, is returned at once; only a
        // taken name moves on, so "log.txt" taken gives "log-2.txt".
        if (written.ok() || !std::filesystem::exists(path, error)) {
            return written;
        }
    }
    return {folder / PathFromUtf8(stem + extension), "no free name"};
}

std::string MakePrivateFolders(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty() || std::filesystem::is_directory(folder, error)) {
        return {};
    }
    // Parents are made first; an empty path or an existing directory ends the recursion.
    if (const std::string parent = MakePrivateFolders(folder.parent_path()); !parent.empty()) {
        return parent;
    }
    return MakePrivateFolder(folder);
}

}  // namespace varnow::platform
