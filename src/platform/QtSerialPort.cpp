#include "QtSerialPort.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#endif

namespace varnow::platform {
namespace {

constexpr int kWriteWaitMs = 1000;
constexpr int kLineCheckMs = 200;

// The ports this program holds, over all its threads (a station writes each board from a
// thread of its own). Opening, closing and probing take turns: a probe opens a port for a
// moment, and Qt's lock file would make another thread's open of that port fail meanwhile.
std::mutex& PortsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<QString>& PortsHeldHere() {
    static std::set<QString> held;
    return held;
}

int ErrorCode(QSerialPort::SerialPortError error) {
    switch (error) {
        case QSerialPort::NoError:
            return kSerialOk;
        case QSerialPort::DeviceNotFoundError:
            return kSerialNotFound;
        case QSerialPort::PermissionError:
            return kSerialAccessDenied;
        case QSerialPort::OpenError:
            return kSerialAlreadyOpen;
        case QSerialPort::TimeoutError:
            return kSerialTimedOut;
        case QSerialPort::NotOpenError:
            return kSerialNotOpen;
        default:
            return kSerialFailed;
    }
}

QString SystemLocation(const QString& portName) {
    return portName.startsWith('/') ? portName : QSerialPortInfo(portName).systemLocation();
}

// What Qt is to open for a port given by the user: a device name (ttyACM0, COM3) as it is, a
// path (relative ones too, and a plain name that only exists here) made absolute.
QString PortToOpen(const QString& name) {
#ifdef Q_OS_UNIX
    const bool path =
        name.contains('/') || (!QFileInfo::exists("/dev/" + name) && QFileInfo::exists(name));
    if (path) {
        return QFileInfo(name).absoluteFilePath();
    }
#endif
    return name;
}

// Whether the open device is a terminal at all: a file or /dev/null opens, but is no line.
bool IsTerminal([[maybe_unused]] QSerialPort& port) {
#ifdef Q_OS_UNIX
    return ::isatty(static_cast<int>(port.handle())) == 1;
#else
    return true;
#endif
}

// Whether a device that would not open as a serial port is no terminal at all (a file,
// /dev/null): looked at only after the open failed, so that no working line is disturbed.
bool IsNoTerminal([[maybe_unused]] const QString& location) {
#ifdef Q_OS_UNIX
    const int fd =
        ::open(QFile::encodeName(location).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return !terminal;
#else
    return false;
#endif
}

// Whether the open line has hung up or failed: its other end closed, its device gone, or a
// hang-up of the line while the device stays.
bool LineHungUp([[maybe_unused]] QSerialPort& port) {
#ifdef Q_OS_UNIX
    pollfd line{static_cast<int>(port.handle()), POLLIN, 0};
    return ::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    return false;
#endif
}

// Whether an error Qt reports means the line is gone. Qt names a line that is only full for
// the moment (EAGAIN: the board is not reading yet) a resource error too, so on Unix the line
// itself is asked.
bool LineLost([[maybe_unused]] QSerialPort& port, QSerialPort::SerialPortError error) {
    if (error == QSerialPort::NoError) {
        return false;
    }
#ifdef Q_OS_UNIX
    return LineHungUp(port);
#else
    return error == QSerialPort::ResourceError;
#endif
}

// A pseudo-terminal (a simulated board, socat) is a terminal without modem lines.
bool HasModemLines([[maybe_unused]] QSerialPort& port) {
#ifdef Q_OS_UNIX
    int bits = 0;
    return ::ioctl(static_cast<int>(port.handle()), TIOCMGET, &bits) == 0 ||
           (errno != ENOTTY && errno != EINVAL);
#else
    return true;
#endif
}

}  // namespace

QtSerialPort::QtSerialPort() {
    QObject::connect(&m_port, &QSerialPort::readyRead, this, [this] {
        if (m_notify) {
            m_notify();
        }
    });
    // A device that goes while it is held (a USB board pulled, a pseudo-terminal's other end
    // closed) or a line that hangs up fails the port for good: it is closed and the loss told
    // at once. The line itself is asked on every error, and every few moments besides, since
    // a hang-up may come with no event at all.
    QObject::connect(&m_port, &QSerialPort::errorOccurred, this,
                     [this](QSerialPort::SerialPortError error) {
                         if (LineLost(m_port, error)) {
                             Lose();
                         }
                     });
    m_lineCheck.setInterval(kLineCheckMs);
    QObject::connect(&m_lineCheck, &QTimer::timeout, this, [this] {
        if (LineHungUp(m_port)) {
            Lose();
        }
    });
}

void QtSerialPort::Lose() {
    if (!m_port.isOpen()) {
        return;
    }
    Close();
    if (m_failed) {
        m_failed();
    }
}

QtSerialPort::~QtSerialPort() {
    Close();
}

int QtSerialPort::Open(const std::string& name) {
    if (m_port.isOpen()) {
        return kSerialAlreadyOpen;
    }
    m_lastError.clear();
    const QString location = PortToOpen(QString::fromStdString(name));
    const std::lock_guard turn(PortsMutex());
    m_port.setPortName(location);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_lastError = m_port.errorString().toStdString();
        if (IsNoTerminal(SystemLocation(location))) {
            return kSerialNotATerminal;
        }
        return ErrorCode(m_port.error());
    }
    if (!IsTerminal(m_port)) {
        m_port.close();
        return kSerialNotATerminal;
    }
    m_name = name;
    m_location = location;
    PortsHeldHere().insert(location);
    m_lineCheck.start();
    return kSerialOk;
}

int QtSerialPort::Setup() {
    if (!m_port.isOpen()) {
        return kSerialNotOpen;
    }
    const bool set =
        m_port.setBaudRate(QSerialPort::Baud115200) && m_port.setDataBits(QSerialPort::Data8) &&
        m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop);
    if (!set) {
        m_lastError = m_port.errorString().toStdString();
        return ErrorCode(m_port.error());
    }
    return kSerialOk;
}

int QtSerialPort::SetupHandshaking() {
    if (!m_port.isOpen()) {
        return kSerialNotOpen;
    }
    if (!m_port.setFlowControl(QSerialPort::NoFlowControl)) {
        m_lastError = m_port.errorString().toStdString();
        return ErrorCode(m_port.error());
    }
    const bool lines = m_port.setDataTerminalReady(true) && m_port.setRequestToSend(true);
    if (!lines && HasModemLines(m_port)) {
        m_lastError = m_port.errorString().toStdString();
        return ErrorCode(m_port.error());
    }
    m_port.clearError();
    return kSerialOk;
}

std::size_t QtSerialPort::Read(std::span<std::uint8_t> buffer) {
    if (!m_port.isOpen()) {
        return 0;
    }
    const qint64 count =
        m_port.read(reinterpret_cast<char*>(buffer.data()), static_cast<qint64>(buffer.size()));
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::size_t QtSerialPort::Write(ByteView bytes) {
    // Nothing is taken while what was taken before still waits for the line: a block is
    // taken whole or not at all, so that a caller that sends it again never doubles a byte,
    // and nothing taken is ever thrown away.
    if (!Drained()) {
        return 0;
    }
    const qint64 accepted = m_port.write(reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<qint64>(bytes.size()));
    if (accepted <= 0) {
        return 0;
    }
    m_port.flush();  // writes at once what the driver takes without waiting
    Drained();       // what the line does not take yet stays queued, in order
    return m_port.isOpen() ? static_cast<std::size_t>(accepted) : 0;
}

bool QtSerialPort::Drained() {
    const QDeadlineTimer deadline(kWriteWaitMs);
    while (m_port.isOpen() && m_port.bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!m_port.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            break;
        }
    }
    return m_port.isOpen() && m_port.bytesToWrite() == 0;
}

void QtSerialPort::Close() {
    m_lineCheck.stop();
    const std::lock_guard turn(PortsMutex());
    if (m_port.isOpen()) {
        m_port.close();
    }
    PortsHeldHere().erase(std::exchange(m_location, QString()));
    m_name.clear();
}

PortProbe ProbeSerialPort(const std::string& name) {
    const QString portName = PortToOpen(QString::fromStdString(name));
#ifdef Q_OS_WIN
    const bool present = std::any_of(
        QSerialPortInfo::availablePorts().cbegin(), QSerialPortInfo::availablePorts().cend(),
        [&](const QSerialPortInfo& info) { return info.portName() == portName; });
#else
    const bool present = QFileInfo::exists(SystemLocation(portName));
#endif
    if (!present) {
        return PortProbe::Absent;
    }
    const std::lock_guard turn(PortsMutex());
    if (PortsHeldHere().count(portName) != 0) {
        return PortProbe::InUse;
    }
    QSerialPort probe;
    probe.setPortName(portName);
    if (probe.open(QIODevice::ReadWrite)) {
        probe.close();
        return PortProbe::Free;
    }
    switch (probe.error()) {
        case QSerialPort::DeviceNotFoundError:
            return PortProbe::Absent;
        case QSerialPort::PermissionError:
        case QSerialPort::OpenError:
            return PortProbe::InUse;
        default:
            return PortProbe::Error;
    }
}

}  // namespace varnow::platform
