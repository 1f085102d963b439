/*
 * Opens the path without blocking, uses fstat to accept only a regular file or a FIFO, and reads
 * through ReadUntil. For a pipe, ReadUntil polls before each read against one deadline fixed
 * before the open. Descriptor closes the descriptor on every return path. A failure returns no
 * bytes plus either strerror's text or a fixed message. Non-Unix builds call ReadRegularFile and
 * ignore `wait`.
 */
#include "FileOrPipe.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace varnow::platform {

#ifdef Q_OS_UNIX
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads until the end, `limit` bytes, or (for a pipe) the deadline.
UserFile ReadUntil(int fd, std::size_t limit, bool pipe, std::chrono::steady_clock::time_point end) {
    UserFile read;
    // The buffer is sized to `limit` up front and cut down to the bytes read at the end. On an
    // error it is overwritten with zeros before returning.
    read.bytes.resize(limit);
    std::size_t count = 0;
    while (count < limit) {
        if (pipe) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd watch{fd, POLLIN, 0};
            // The time left is clamped to 0, so after the deadline poll checks once without
            // waiting. A 0 result gives the timeout message.
            const int ready = ::poll(&watch, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                std::fill(read.bytes.begin(), read.bytes.end(), 0);
                return {{}, ready == 0 ? "nothing came through the pipe in time" : std::strerror(errno)};
            }
        }
        const ssize_t got = ::read(fd, read.bytes.data() + count, limit - count);
        // EAGAIN on the non-blocking descriptor means no data yet. The loop retries, and for a
        // pipe the next poll waits for data.
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got < 0) {
            std::fill(read.bytes.begin(), read.bytes.end(), 0);
            return {{}, std::strerror(errno)};
        }
        // A read of 0 is the end of the file, or the pipe's writer has closed.
        if (got == 0) {
            break;
        }
        count += static_cast<std::size_t>(got);
    }
    read.bytes.resize(count);
    return read;
}

}  // namespace

UserFile ReadFileOrPipe(const std::filesystem::path& path, std::size_t limit,
                        std::chrono::milliseconds wait) {
    // The deadline is taken before the open, so the whole call counts against `wait`.
    const auto end = std::chrono::steady_clock::now() + wait;
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        return {{}, std::strerror(errno)};
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        return {{}, std::strerror(errno)};
    }
    const bool pipe = S_ISFIFO(status.st_mode);
    if (!pipe && !S_ISREG(status.st_mode)) {
        return {{}, "not a regular file or a pipe"};
    }
    return ReadUntil(fd.get(), limit, pipe, end);
}

#else

UserFile ReadFileOrPipe(const std::filesystem::path& path, std::size_t limit,
                        std::chrono::milliseconds) {
    return ReadRegularFile(path, limit);
}

#endif

}  // namespace varnow::platform
