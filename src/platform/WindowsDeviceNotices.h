#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

namespace varnow::platform {

// Windows only: serial ports and USB devices arriving and leaving, heard by a message-only
// window of its own (a console program can have one too), on the thread that made it. Where
// no such notices can be had, the list of ports is compared every 500 ms instead.
class WindowsDeviceNotices : public QObject {
public:
    explicit WindowsDeviceNotices(std::function<void(bool arrived)> changed);
    ~WindowsDeviceNotices() override;
    WindowsDeviceNotices(const WindowsDeviceNotices&) = delete;
    WindowsDeviceNotices& operator=(const WindowsDeviceNotices&) = delete;

    void Tell(bool arrived);

private:
    void Poll();

    std::function<void(bool)> m_changed;
    void* m_window = nullptr;
    std::vector<void*> m_notifications;
    QTimer m_poll;
    QStringList m_ports;
};

}  // namespace varnow::platform
