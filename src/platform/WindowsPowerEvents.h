#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <functional>

namespace varnow::platform {

// Windows only: the machine resuming from sleep (WM_POWERBROADCAST, which the system sends to
// every top-level window), for the desktop tool to look at its board again. Devices coming
// and going are heard by the program's device watch.
class WindowsPowerEvents : public QAbstractNativeEventFilter {
public:
    explicit WindowsPowerEvents(std::function<void()> resumed);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> m_resumed;
};

}  // namespace varnow::platform
