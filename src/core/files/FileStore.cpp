/*
 * Writes bytes to a file that does not exist yet and never overwrites one. WriteNew creates the
 * folder, then tries "stem", "stem-2", "stem-3" and so on up to "stem-9999", each with the
 * extension. WriteNewAt refuses any path that already exists.
 */
#include "files/FileStore.h"

#include <fstream>

#include "files/Utf8Path.h"

namespace varnow {

FileWritten PlainFileStore::WriteNew(const std::filesystem::path& folder, const std::string& stem,
                                     const std::string& extension, ByteView bytes) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (int counter = 1; counter < 10000; ++counter) {
        const std::string name =
            stem + (counter == 1 ? std::string() : "-" + std::to_string(counter)) + extension;
        const std::filesystem::path path = folder / PathFromUtf8(name);
        const FileWritten written = WriteNewAt(path, bytes);
        // A failure where no file of that name exists is no name clash, so it is returned at once
        // instead of trying the next name.
        if (written.ok() || !std::filesystem::exists(path, error)) {
            return written;
        }
    }
    // All 9999 names are taken; the error names the first one.
    return {folder / PathFromUtf8(stem + extension), "no free name"};
}

FileWritten PlainFileStore::WriteNewAt(const std::filesystem::path& path, ByteView bytes) {
    if (std::filesystem::exists(path)) {
        return {path, "a file of that name exists"};
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Closing flushes, so checking the stream after it catches a failed open, write or flush.
    if (!file) {
        return {path, "cannot be written"};
    }
    return {path, {}};
}

}  // namespace varnow
