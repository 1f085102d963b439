/*
 * Makes a raw pseudo-terminal and publishes its slave side as a symlink in a folder that belongs
 * to the current user only, so the tool opens it like a board's port. Plug opens the master
 * without blocking, puts the slave in raw mode at 115200, checks the folder, then replaces the
 * link. Unplug closes the master and removes the link only if it still points at this
 * pseudo-terminal. Read, Write and NobodyConnected all act on the master descriptor and do nothing
 * once it is -1.
 */
#include "PtyLink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace varnow::sim {

bool PtyLink::Plug(std::string& error) {
    // O_NONBLOCK on the master is what lets Read return 0 at once when nothing is waiting, and
    // makes Write meet EAGAIN when the buffer is full.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        Unplug();
        return false;
    }
    const char* slaveName = ptsname(m_master);
    // The slave is opened here only to set its line mode, and it is closed again before the link
    // is made.
    const int slave = slaveName ? open(slaveName, O_RDWR | O_NOCTTY) : -1;
    termios raw{};
    if (slave < 0 || tcgetattr(slave, &raw) != 0) {
        error = std::string("cannot open the pseudo-terminal: ") + std::strerror(errno);
        if (slave >= 0) {
            close(slave);
        }
        Unplug();
        return false;
    }
    cfmakeraw(&raw);
    cfsetspeed(&raw, B115200);
    tcsetattr(slave, TCSANOW, &raw);
    close(slave);
    // The folder is checked before any link is written, so that a folder other users can write to
    // never receives one.
    if (const std::string why = MakeOwnFolder(m_link.parent_path()); !why.empty()) {
        error = why;
        Unplug();
        return false;
    }
    std::error_code ignored;
    // An old link under the same name, even a dangling one, would make create_symlink fail, so it
    // is removed first.
    std::filesystem::remove(m_link, ignored);
    m_slave = slaveName;
    std::filesystem::create_symlink(m_slave, m_link, ignored);
    if (ignored) {
        error = "cannot link " + m_link.string() + ": " + ignored.message();
        Unplug();
        return false;
    }
    return true;
}

std::string PtyLink::MakeOwnFolder(const std::filesystem::path& folder) {
    // The tool lists every link here as a board: the folder is its user's alone, so that
    // nobody else can plant one.
    std::error_code ignored;
    // Only the parents are created with default permissions; the folder itself is made with mode
    // 0700 on the next line.
    std::filesystem::create_directories(folder.parent_path(), ignored);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return "cannot make " + folder.string() + ": " + std::strerror(errno);
    }
    struct stat status {};
    // lstat does not follow a symlink, so a link planted in the folder's place fails the S_ISDIR
    // test; any group or other write bit (022) is also refused.
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != geteuid() || (status.st_mode & 022) != 0) {
        return "the folder " + folder.string() +
               " is not a folder of this user's alone (others may write there): remove it, or "
               "name another with --dir";
    }
    return {};
}

void PtyLink::Unplug() {
    std::error_code ignored;
    if (m_master >= 0) {
        // Another board may own this name by now, so the link is removed only while it still
        // points at this pseudo-terminal.
        if (std::filesystem::read_symlink(m_link, ignored) == m_slave) {
            std::filesystem::remove(m_link, ignored);
        }
        close(m_master);
    }
    m_master = -1;
}

bool PtyLink::NobodyConnected() const {
    if (m_master < 0) {
        return true;
    }
    pollfd fd{m_master, POLLIN, 0};
    // A zero timeout makes this a check that does not block; the master reports POLLHUP while no
    // process has the slave open.
    return poll(&fd, 1, 0) > 0 && (fd.revents & POLLHUP) != 0;
}

std::size_t PtyLink::Read(char* buffer, std::size_t size) {
    if (m_master < 0) {
        return 0;
    }
    const ssize_t count = read(m_master, buffer, size);
    // Errors, including EAGAIN from the non-blocking master, are reported the same way as no data:
    // 0.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

void PtyLink::Write(std::string_view bytes) {
    while (m_master >= 0 && !bytes.empty()) {
        const ssize_t count = write(m_master, bytes.data(), bytes.size());
        if (count < 0) {
            // A full buffer or an interrupted call is retried every millisecond until all bytes
            // are written or the master is closed; any other error drops the rest.
            if (errno == EAGAIN || errno == EINTR) {
                usleep(1000);
                continue;
            }
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

}  // namespace varnow::sim
