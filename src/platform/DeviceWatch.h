#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace varnow::platform {

class HotPlugMonitor;

// The program's one watch over serial devices coming and going (one udev monitor, one watch of
// the simulated-ports folder), made once on the main thread and shared by every board line and
// the station, whatever thread they run on: each listener hears of every change on the thread
// of the object it names.
class DeviceWatch {
public:
    using Changed = std::function<void(bool arrived)>;

    DeviceWatch();
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // `changed` runs on `context`'s thread, never after `context` is gone; the listening ends
    // when the returned handle goes.
    [[nodiscard]] std::shared_ptr<void> Listen(QObject* context, Changed changed);

private:
    struct Listeners;
    std::shared_ptr<Listeners> m_listeners;
    std::unique_ptr<HotPlugMonitor> m_monitor;
};

}  // namespace varnow::platform
