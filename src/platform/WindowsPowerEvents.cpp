/*
 * Native event filter that calls the resumed callback when Windows reports a resume from suspend;
 * it never consumes a message.
 */
#include "WindowsPowerEvents.h"

#include <windows.h>

namespace varnow::platform {

WindowsPowerEvents::WindowsPowerEvents(std::function<void()> resumed)
    : m_resumed(std::move(resumed)) {}

bool WindowsPowerEvents::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Messages of any other native type are passed through untouched.
    if (eventType != QByteArrayLiteral("windows_generic_MSG")) {
        return false;
    }
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_POWERBROADCAST && msg->wParam == PBT_APMRESUMESUSPEND && m_resumed) {
        m_resumed();
    }
    return false;  // the default handling goes on
}

}  // namespace varnow::platform
