/*
 * Reads and writes binary files through standard streams. Both readers share one routine, which
 * sizes the file by seeking to its end. It then either refuses a file over the limit or reads a
 * prefix of it. Every failed read returns no bytes.
 */
#include "package/PackageFile.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace varnow {

namespace {

// Opens a regular file and reads up to `limit` bytes of it; `whole` demands all of it.
FileRead ReadUpTo(const std::filesystem::path& path, std::uintmax_t limit, bool whole) {
    FileRead result;
    std::error_code error;
    // A missing path or a non-regular file returns the default result before any size is known.
    if (!std::filesystem::is_regular_file(path, error)) {
        return result;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return result;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0) {
        return result;
    }
    result.fileSize = static_cast<std::uintmax_t>(size);
    // A whole read over the limit reports TooLarge with the real size, so a caller can still
    // classify the file by its start.
    if (whole && result.fileSize > limit) {
        result.status = FileReadStatus::TooLarge;
        return result;
    }
    // A start read stops at the limit: asking for 16 bytes of a 10-byte file reads 10 and
    // succeeds.
    const auto count = static_cast<std::streamsize>(std::min(result.fileSize, limit));
    file.seekg(0, std::ios::beg);
    result.bytes.resize(static_cast<std::size_t>(count));
    file.read(reinterpret_cast<char*>(result.bytes.data()), count);
    if (file.gcount() != count) {
        result.bytes.clear();
        return result;
    }
    result.status = FileReadStatus::Ok;
    return result;
}

bool WriteBytes(const std::filesystem::path& path, ByteView bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so a write error that surfaces on flush still makes the result
    // false.
    file.close();
    return static_cast<bool>(file);
}

}  // namespace

FileRead ReadFileBytes(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    return ReadUpTo(path, maxBytes, true);
}

FileRead ReadFileStart(const std::filesystem::path& path, std::size_t count) {
    return ReadUpTo(path, count, false);
}

bool WriteFileBytes(const std::filesystem::path& path, ByteView bytes) {
    return WriteBytes(path, bytes);
}

}  // namespace varnow
