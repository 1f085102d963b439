/*
 * Reports device arrivals and removals on Windows through a hidden message-only window registered
 * for two device interface classes. The window procedure finds its object through the window's
 * user data and forwards to Tell, which calls the changed callback. When neither registration
 * succeeds, a timer compares sorted port-name lists instead and reports the difference. The
 * destructor unregisters the notices and clears the user data before destroying the window, so a
 * late message finds no object.
 */
#include "WindowsDeviceNotices.h"

#include <windows.h>
// after windows.h
#include <dbt.h>

#include <QSerialPortInfo>

namespace varnow::platform {
namespace {

// The device interface classes of serial ports and of USB devices: a board's port may come
// with either, depending on its driver.
const GUID kSerialPorts = {
    0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};
const GUID kUsbDevices = {
    0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
constexpr wchar_t kWindowClass[] = L"VarnoWriterDeviceNotices";
constexpr int kPollMs = 500;

LRESULT CALLBACK NoticeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Other device-change events go to the default handling; arrivals and completed removals are
    // answered TRUE even when they are not for a device interface.
    if (message == WM_DEVICECHANGE &&
        (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE)) {
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
        // Zero until the constructor stores the object, so messages during window creation are
        // dropped.
        auto* notices =
            reinterpret_cast<WindowsDeviceNotices*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (notices != nullptr && header != nullptr &&
            header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
            notices->Tell(wParam == DBT_DEVICEARRIVAL);
        }
        return TRUE;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

HDEVNOTIFY Register(HWND window, const GUID& type) {
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = type;
    return ::RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

QStringList PortNames() {
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        names.push_back(port.portName());
    }
    names.sort();
    return names;
}

}  // namespace

WindowsDeviceNotices::WindowsDeviceNotices(std::function<void(bool arrived)> changed)
    : m_changed(std::move(changed)) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = NoticeWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassW(&windowClass);  // a second registration fails, and the first one serves
    const HWND window = ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, instance, nullptr);
    if (window != nullptr) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Each class is registered on its own; a failed registration is skipped and the other may
        // serve alone.
        for (const GUID* type : {&kSerialPorts, &kUsbDevices}) {
            if (const HDEVNOTIFY notification = Register(window, *type)) {
                m_notifications.push_back(notification);
            }
        }
    }
    m_window = window;
    // Polling starts only when no notice could be registered, including when the window itself
    // could not be made; the list is seeded first so the first poll reports only changes.
    if (m_notifications.empty()) {
        m_ports = PortNames();
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
        m_poll.start(kPollMs);
    }
}

WindowsDeviceNotices::~WindowsDeviceNotices() {
    for (void* notification : m_notifications) {
        ::UnregisterDeviceNotification(static_cast<HDEVNOTIFY>(notification));
    }
    if (m_window != nullptr) {
        ::SetWindowLongPtrW(static_cast<HWND>(m_window), GWLP_USERDATA, 0);
        ::DestroyWindow(static_cast<HWND>(m_window));
    }
}

void WindowsDeviceNotices::Tell(bool arrived) {
    if (m_changed) {
        m_changed(arrived);
    }
}

// Any name new in the list means an arrival and any name gone means a removal; from {COM3} to
// {COM4} both hold, and the removal is told first, then the arrival.
void WindowsDeviceNotices::Poll() {
    const QStringList now = PortNames();
    bool arrived = false;
    bool removed = false;
    for (const QString& name : now) {
        arrived = arrived || !m_ports.contains(name);
    }
    for (const QString& name : m_ports) {
        removed = removed || !now.contains(name);
    }
    m_ports = now;
    if (removed) {
        Tell(false);
    }
    if (arrived) {
        Tell(true);
    }
}

}  // namespace varnow::platform
