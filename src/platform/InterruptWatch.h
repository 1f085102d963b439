#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace varnow::platform {

// Turns Ctrl-C (SIGINT) and SIGTERM into a call on the event loop, so that a command can
// close the board's port and say what state it left the board in; on Windows, Ctrl-C and
// Ctrl-Break at the console. One watch at a time.
class InterruptWatch : public QObject {
public:
    explicit InterruptWatch(std::function<void()> interrupted);
    ~InterruptWatch() override;
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Tells the command, on the watch's thread.
    void Interrupted();

private:
    std::function<void()> m_interrupted;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace varnow::platform
