// The private files on Unix: modes 0600 and 0700, whatever the user's umask.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "PrivateFiles.h"
#include "PrivateFolder.h"

namespace varnow::platform {
namespace {

std::string Reason() {
    return std::strerror(errno);
}

bool WriteAll(int fd, ByteView bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        at += static_cast<std::size_t>(written);
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::string MakePrivateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return Reason();
    }
    return {};
}

std::string PreparePrivateFile(const std::filesystem::path& path, bool truncate) {
    // Without blocking: a pipe with nobody at its other end must not hold the run up, and is
    // refused like every other file that is not a regular one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        return errno == ENXIO ? "not a regular file" : Reason();
    }
    struct stat status {};
    std::string reason;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = "not a regular file";
    } else if (truncate && ::ftruncate(fd, 0) != 0) {
        reason = Reason();
    }
    ::close(fd);
    return reason;
}

FileWritten PrivateFileStore::WriteNewAt(const std::filesystem::path& path, ByteView bytes) {
    if (const std::string problem = MakePrivateFolders(path.parent_path()); !problem.empty()) {
        return {path, problem};
    }
    std::string temporary =
        (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());  // made for its user alone
    if (fd < 0) {
        return {path, Reason()};
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const std::string writeProblem = written ? std::string() : Reason();
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        return {path, writeProblem};
    }
    // link() gives the file its name only when no file has it: nothing is ever replaced.
    const bool named = ::link(temporary.c_str(), path.c_str()) == 0;
    const std::string nameProblem = named ? std::string() : Reason();
    ::unlink(temporary.c_str());
    if (!named) {
        return {path, nameProblem};
    }
    SyncFolder(path.parent_path());
    return {path, {}};
}

}  // namespace varnow::platform
