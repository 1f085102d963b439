#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace varnow::platform {

// Handles this thread's events until `done` or the deadline, asleep while none come. (The
// timed processEvents() drops WaitForMoreEvents and would spin a core instead.)
template <typename Done>
bool RunEventsUntil(Done done, QDeadlineTimer deadline) {
    QTimer wake;  // `done` and the deadline are looked at least this often
    wake.start(20);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}

}  // namespace varnow::platform
