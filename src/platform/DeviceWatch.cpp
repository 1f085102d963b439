/*
 * Both of HotPlugMonitor's handlers call Tell on one shared table of listeners. Tell posts each
 * listener's callback to its context object's thread as a queued call. Listen adds an entry under
 * a fresh id and returns a handle whose deleter erases that entry. The handles hold only a weak
 * pointer to the table, so a handle that outlives the watch does nothing when it goes.
 */
#include "DeviceWatch.h"

#include <QMetaObject>
#include <QPointer>
#include <map>
#include <mutex>

#include "HotPlugMonitor.h"

namespace varnow::platform {

struct DeviceWatch::Listeners {
    struct Listener {
        QPointer<QObject> context;
        Changed changed;
    };
    std::mutex mutex;
    std::map<int, Listener> byId;
    int next = 0;

    void Tell(bool arrived) {
        const std::lock_guard lock(mutex);
        for (const auto& [id, listener] : byId) {
            // A QPointer reads null once its object is destroyed, so such listeners are skipped.
            // Their entries stay until their handles are released.
            if (QObject* context = listener.context.data()) {
                QMetaObject::invokeMethod(
                    context, [changed = listener.changed, arrived] { changed(arrived); },
                    Qt::QueuedConnection);
            }
        }
    }
};

DeviceWatch::DeviceWatch()
    : m_listeners(std::make_shared<Listeners>()), m_monitor(std::make_unique<HotPlugMonitor>()) {
    m_monitor->SetHandlers([listeners = m_listeners] { listeners->Tell(true); },
                           [listeners = m_listeners] { listeners->Tell(false); });
}

DeviceWatch::~DeviceWatch() = default;

std::shared_ptr<void> DeviceWatch::Listen(QObject* context, Changed changed) {
    const std::lock_guard lock(m_listeners->mutex);
    // Ids only increase, so none is reused within one watch.
    const int id = m_listeners->next++;
    m_listeners->byId[id] = {context, std::move(changed)};
    // The handle keeps nothing alive but the list it leaves.
    return std::shared_ptr<void>(nullptr, [weak = std::weak_ptr(m_listeners), id](void*) {
        if (const auto listeners = weak.lock()) {
            const std::lock_guard held(listeners->mutex);
            listeners->byId.erase(id);
        }
    });
}

}  // namespace varnow::platform
