#include "app/BoardReturn.h"

#include <utility>

#include "link/TimerIds.h"

namespace varnow {

BoardReturn::BoardReturn(Platform& platform, SessionRecord& session,
                         std::function<void()> lookForBoard, std::function<bool()> connecting,
                         std::function<void()> release, std::function<BoardsAway&()> away)
    : m_platform(platform),
      m_session(session),
      m_lookForBoard(std::move(lookForBoard)),
      m_connecting(std::move(connecting)),
      m_release(std::move(release)),
      m_away(std::move(away)) {}

void BoardReturn::Begin() {
    m_session.restarting = true;
    m_session.otherMcuSeen.clear();
    m_session.otherPortSeen.clear();
    m_ticks = 0;
    m_expectedMcu = m_session.mcuId;
    m_onArrival = false;
    m_openFailure.reset();
    m_watch.Begin(m_platform, m_session.portName);
    m_away().Leave(this);
}

bool BoardReturn::Departed() {
    ++m_ticks;
    const bool leftPresent = m_watch.Look(m_platform, !m_session.restarting);
    if (m_session.restarting &&
        (m_watch.left().name.empty() || !leftPresent || m_ticks * kProbeMs >= kDepartureGraceMs)) {
        m_session.restarting = false;
        // Once its path has been seen gone (here or by a device notification), or the grace
        // has passed (a restart quicker than the probes), the path there again is the board.
        m_watch.Look(m_platform, true);
    }
    return !m_session.restarting;
}

bool BoardReturn::FindPort(bool verified) {
    // Any port that appeared is this board's only while no other board is away; else only
    // where it is told apart, or where the connect will check its MCU id.
    const bool alone = m_away().Alone(this);
    if (auto port = m_watch.FreePort(m_platform, verified || alone)) {
        m_onArrival = !alone && !m_watch.Proven(m_platform, *port);
        m_session.portName = *port;
        m_session.cameBackOn = *port == m_watch.left().name ? std::string() : *port;
        return true;
    }
    return false;
}

void BoardReturn::Look() {
    if (!Departed()) {
        return;
    }
    if (m_returned) {
        // While a connect to a port found is under way, its answer is awaited: looking again
        // would point the session at another port, and that connect's answer would be taken
        // for the board there.
        if (!m_connecting() && FindPort(true)) {
            m_lookForBoard();
        }
    } else if (m_portBack && FindPort(false)) {
        auto back = std::exchange(m_portBack, nullptr);
        Stop();
        back(true);
    }
}

void BoardReturn::Await(Returned returned) {
    m_returned = std::move(returned);
    Begin();
    m_platform.ArmTimer(kTimerReturnProbe, kProbeMs, [this] { Look(); });
    m_platform.ArmTimer(kTimerBoardReturn, kLimitMs, [this] { Deliver(m_openFailure); });
}

void BoardReturn::AwaitPort(std::function<void(bool back)> returned) {
    m_portBack = std::move(returned);
    Begin();
    m_platform.ArmTimer(kTimerReturnProbe, kProbeMs, [this] { Look(); });
    m_platform.ArmTimer(kTimerBoardReturn, kLimitMs, [this] {
        auto back = std::exchange(m_portBack, nullptr);
        Stop();
        back(false);
    });
}

void BoardReturn::OnDeviceArrival() {
    if (awaiting()) {
        Look();
    }
}

void BoardReturn::OnConnectEnded(const ConnectResult& result) {
    // A port that vanished again was caught while the board was still restarting.
    if (!m_returned || result.code == ConnectOutcome::PortLost) {
        return;
    }
    // A port that would not open yet (another job of a station checking it, a device whose
    // permissions the system has not set yet) is tried again while the board is awaited; at
    // the bound, that failure is what is told, not that the board never came.
    if (result.code == ConnectOutcome::OpenFailed) {
        m_openFailure = result;
        m_session.mcuId = m_expectedMcu;
        m_session.portName = m_watch.left().name;
        return;
    }
    const bool otherBoard = result.code == ConnectOutcome::Identified && !m_expectedMcu.empty() &&
                            m_session.mcuId != m_expectedMcu;
    // A boot loader tells no MCU id: on a port that is not provably this board's, while other
    // boards are away, it may be any of theirs.
    const bool unknownBootLoader = result.code == ConnectOutcome::IspMode && m_onArrival;
    if (otherBoard || unknownBootLoader) {
        // Another board answered where this one might have been: let it go, look on.
        if (otherBoard) {
            m_session.otherMcuSeen = m_session.mcuId;
            m_session.otherPortSeen = m_session.portName;
        }
        m_watch.Exclude(m_session.portName);
        m_release();
        m_session.mcuId = m_expectedMcu;
        m_session.portName = m_watch.left().name;
        return;
    }
    Deliver(result);
}

void BoardReturn::Stop() {
    m_returned = nullptr;
    m_portBack = nullptr;
    m_session.restarting = false;
    m_platform.CancelTimer(kTimerReturnProbe);
    m_platform.CancelTimer(kTimerBoardReturn);
    m_away().Return(this);
}

void BoardReturn::Deliver(const std::optional<ConnectResult>& result) {
    Returned returned = std::exchange(m_returned, nullptr);
    Stop();
    if (returned) {
        returned(result);
    }
}

}  // namespace varnow
