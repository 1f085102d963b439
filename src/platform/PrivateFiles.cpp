/*
 * Creates folders and new files for their owner alone, and writes a new file without ever
 * replacing one that exists. On Unix, folders are made with mode 0700 and files with 0600;
 * WriteNewAt writes a hidden mkstemp temporary in the target folder, syncs it, hard-links it to
 * the final name and then removes the temporary. WriteNew tries numbered names until one is free.
 * Every step reports a problem as text, and empty text means success. On other systems QFile and
 * QSaveFile do the work, with an existence check before writing.
 */
#include "PrivateFiles.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace varnow::platform {
namespace {

// WriteNew tries at most this many names: stem, then stem-2 up to stem-10000.
constexpr int kMostNames = 10000;

#ifdef Q_OS_UNIX
// Reads errno, so it must be called before any later call can change it.
std::string Reason() {
    return std::strerror(errno);
}

// write may take only part of the block, so the loop resumes at the offset. EINTR is retried, and
// a zero or failed write ends the loop with false.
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

// Syncs the folder so that a new name in it lasts; if the folder cannot be opened, the sync is
// skipped.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

}  // namespace

// Creates missing ancestors first, from the top down. For example, with a present and a/b/c
// missing, the recursion reaches a, which ends it, then makes a/b and then a/b/c. Folders that
// already exist keep their mode.
std::string MakePrivateFolders(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty() || std::filesystem::is_directory(folder, error)) {
        return {};
    }
    if (const std::string parent = MakePrivateFolders(folder.parent_path()); !parent.empty()) {
        return parent;
    }
#ifdef Q_OS_UNIX
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return Reason();
    }
#else
    if (!std::filesystem::create_directory(folder, error) && error) {
        return error.message();
    }
#endif
    return {};
}

std::string PreparePrivateFile(const std::filesystem::path& path, bool truncate) {
#ifdef Q_OS_UNIX
    // Without blocking: a pipe with nobody at its other end must not hold the run up, and is
    // refused like every other file that is not a regular one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        // ENXIO is what a non-blocking write-open of a pipe with no reader gives.
        return errno == ENXIO ? "not a regular file" : Reason();
    }
    struct stat status {};
    std::string reason;
    // fstat checks the descriptor that was opened, not the path a second time.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = "not a regular file";
    } else if (truncate && ::ftruncate(fd, 0) != 0) {
        reason = Reason();
    }
    ::close(fd);
    return reason;
#else
    QFile file(QString::fromStdWString(path.wstring()));
    // Without truncation the file is opened for appending, so what it holds is kept.
    const auto mode = QIODevice::WriteOnly | (truncate ? QIODevice::Truncate : QIODevice::Append);
    if (!file.open(mode)) {
        return file.errorString().toStdString();
    }
    return {};
#endif
}

FileWritten PrivateFileStore::WriteNewAt(const std::filesystem::path& path, ByteView bytes) {
    if (const std::string problem = MakePrivateFolders(path.parent_path()); !problem.empty()) {
        return {path, problem};
    }
#ifdef Q_OS_UNIX
    // The temporary is in the same folder, so link() never crosses filesystems; mkstemp fills in
    // the XXXXXX.
    std::string temporary =
        (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());  // made for its user alone
    if (fd < 0) {
        return {path, Reason()};
    }
    // The data is synced before the file gets its name, so the name never leads to unwritten
    // bytes.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // errno is taken before close and unlink can overwrite it.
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
#else
    const QString name = QString::fromStdWString(path.wstring());
    if (QFile::exists(name)) {
        return {path, "a file of that name exists"};
    }
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        return {path, file.errorString().toStdString()};
    }
    return {path, {}};
#endif
}

FileWritten PrivateFileStore::WriteNew(const std::filesystem::path& folder, const std::string& stem,
                                       const std::string& extension, ByteView bytes) {
    // With stem "report" and extension ".txt", the names tried are report.txt, report-2.txt,
    // report-3.txt and so on.
    for (int counter = 1; counter <= kMostNames; ++counter) {
        const std::string name =
            stem + (counter == 1 ? std::string() : "-" + std::to_string(counter)) + extension;
        const FileWritten written = WriteNewAt(folder / name, bytes);
        std::error_code error;
        // The loop moves on only when the failed name exists; any other failure would repeat under
        // another name, so it is returned as it is.
        if (written.ok() || !std::filesystem::exists(folder / name, error)) {
            return written;
        }
    }
    // Once every name is taken, the problem is reported against the plain name.
    return {folder / (stem + extension), "no free name"};
}

}  // namespace varnow::platform
