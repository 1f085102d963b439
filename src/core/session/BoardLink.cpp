/*
 * Ties one board's serial port, command channel and timers to the platform. OpenBoardPort opens
 * and configures the port and closes it again on any failure. After and Every arm platform timers
 * and record their ids in m_timers, so that Quiet can end the channel and cancel every timer still
 * recorded.
 */
#include "session/BoardLink.h"

#include <utility>

#include "session/SerialTexts.h"

namespace varnow {

BoardLink::BoardLink(Platform& platform, ConnectionView& view, ProgressView& progressView)
    : m_platform(platform), m_view(view), m_channel(platform), m_progress(progressView) {}

PortOpenResult BoardLink::OpenBoardPort(const std::string& name, Messenger& messenger) {
    SerialPort& serial = port();
    // LastError is read before Close, so the reason returned comes from the call that failed.
    auto failed = [&serial](PortOpening opening, int error) {
        PortOpenResult result{opening, error, serial.LastError()};
        serial.Close();
        return result;
    };
    if (const int error = serial.Open(name); error != kSerialOk) {
        messenger.ShowText(kUnableToOpenPort, MessageStyle::Error);
        return failed(PortOpening::OpenFailed, error);
    }
    // Handshaking is set up only after the basic setup succeeded, and a failure in either is
    // reported as SetupFailed.
    int error = serial.Setup();
    if (error == kSerialOk) {
        error = serial.SetupHandshaking();
    }
    if (error != kSerialOk) {
        messenger.ShowText(kFailToSetupPort, MessageStyle::Warning);
        return failed(PortOpening::SetupFailed, error);
    }
    return {};
}

void BoardLink::Disconnect() {
    m_view.ShowConnected(false);
    if (portOpen()) {
        port().Close();
    }
}

void BoardLink::CancelProgressAndDisconnect() {
    // Does nothing while no dialog is shown.
    if (m_progress.shown()) {
        m_progress.Close();
        Disconnect();
    }
}

void BoardLink::After(int id, int milliseconds, std::function<void()> action) {
    // The timer is cancelled before the action runs, so an action that arms the same id again
    // keeps its new timer.
    Every(id, milliseconds, [this, id, action = std::move(action)] {
        CancelTimer(id);
        action();
    });
}

void BoardLink::Every(int id, int milliseconds, std::function<void()> action) {
    m_timers.insert(id);
    m_platform.ArmTimer(id, milliseconds, std::move(action));
}

void BoardLink::CancelTimer(int id) {
    m_timers.erase(id);
    m_platform.CancelTimer(id);
}

void BoardLink::Quiet() {
    m_channel.End();
    // The set is emptied before each id is cancelled, so no id stays recorded after Quiet.
    for (const int id : std::exchange(m_timers, {})) {
        m_platform.CancelTimer(id);
    }
}

}  // namespace varnow
