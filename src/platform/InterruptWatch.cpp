#include "InterruptWatch.h"

#include <QMetaObject>

#ifdef Q_OS_WIN
#include <windows.h>

#include <mutex>
#else
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#endif

namespace varnow::platform {

#ifdef Q_OS_WIN
namespace {

// The watch the console's handler tells. The handler runs on a thread the system starts, so
// it only posts to the watch's thread, under the lock that the watch's end takes too.
std::mutex g_watchLock;
InterruptWatch* g_watch = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    const std::lock_guard lock(g_watchLock);
    if (g_watch == nullptr) {
        return FALSE;
    }
    QMetaObject::invokeMethod(
        g_watch, [watch = g_watch] { watch->Interrupted(); }, Qt::QueuedConnection);
    return TRUE;  // handled: the program closes the port and says what the board may hold
}

}  // namespace

InterruptWatch::InterruptWatch(std::function<void()> interrupted)
    : m_interrupted(std::move(interrupted)) {
    const std::lock_guard lock(g_watchLock);
    g_watch = this;
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

InterruptWatch::~InterruptWatch() {
    ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    const std::lock_guard lock(g_watchLock);
    g_watch = nullptr;
}
#else
namespace {

// The write end of the pipe that carries signals to the event loop. A signal handler can
// reach nothing but a global; it only writes one byte.
int g_signalPipe[2] = {-1, -1};

extern "C" void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

InterruptWatch::InterruptWatch(std::function<void()> interrupted)
    : m_interrupted(std::move(interrupted)) {
    if (::pipe(g_signalPipe) != 0) {
        return;
    }
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(g_signalPipe[0], &byte, 1);
        Interrupted();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

InterruptWatch::~InterruptWatch() {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    m_notifier.reset();
    for (int& fd : g_signalPipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}
#endif

void InterruptWatch::Interrupted() {
    if (m_interrupted) {
        m_interrupted();
    }
}

}  // namespace varnow::platform
