/*
 * Runs one operation at a time on a board over m_link and follows the board's port as it comes and
 * goes. The constructor wires PortCheck and BoardReturn to the session through lambdas: a port
 * coming back calls ConnectAgain, a lost port reaches the listener, and BoardReturn may reconnect,
 * ask whether the session's own connect is under way, disconnect, or reach the boards-away list.
 * Run and ConnectAgain each hold a shared_ptr to what is under way, and Abort moves both into
 * m_abandoned.
 */
#include "app/BoardSession.h"

#include <utility>

#include "app/WriteRecords.h"
#include "link/PortIdentity.h"

namespace varnow {

// m_link is declared, and so built, before m_portCheck and m_return, which both take it or its
// session record.
BoardSession::BoardSession(Platform& platform, Host& host, const StringTable& strings,
                           Language language)
    : m_platform(platform),
      m_host(host),
      m_strings(strings),
      m_language(language),
      m_link(platform, host, host),
      m_portCheck(
          m_link, [this] { ConnectAgain(); },
          [this] {
              if (m_listener) {
                  m_listener->BoardPortLost();
              }
          }),
      m_return(
          platform, m_link.session(), [this] { m_portCheck.ConnectIfBack(); },
          [this] { return m_connecting != nullptr; }, [this] { m_link.Disconnect(); },
          [this]() -> BoardsAway& { return m_link.boardsAway(); }) {
    // Registers for platform events; the destructor unregisters first, so no event reaches a
    // session being torn down.
    m_platform.SetListener(this);
}

BoardSession::~BoardSession() {
    m_platform.SetListener(nullptr);
    m_link.Quiet();
    if (m_link.portOpen()) {
        m_link.port().Close();
    }
}

std::filesystem::path BoardSession::dataFolder() {
    return m_platform.AppDataFolder() / "VarnoW";
}

bool BoardSession::busy() const {
    return m_running != nullptr || m_connecting != nullptr || m_return.awaiting();
}

bool BoardSession::Run(std::shared_ptr<Operation> operation, std::function<void()> ended) {
    if (busy()) {
        return false;
    }
    m_running = operation;
    operation->Start([this, operation, ended = std::move(ended)] {
        // After Abort, m_running is already null, and a later Run may have set another operation,
        // so the slot is cleared only if it still holds this one.
        if (m_running == operation) {
            m_running.reset();
        }
        // A ConnectOperation run here updates lastConnect and the count, just as the session's own
        // connects do in OnConnectEnded.
        if (auto* connect = dynamic_cast<ConnectOperation*>(operation.get())) {
            m_lastConnect = connect->result();
            ++m_connectsEnded;
        }
        // A trace is kept only for a failed operation and only when a keeper is set.
        if (!operation->succeeded() && m_traces) {
            if (auto trace = m_traces->KeepTrace()) {
                operation->SetTrace(*trace);
            }
        }
        RecordWrite(*operation);
        if (ended) {
            ended();
        }
        BusyChanged();
    });
    BusyChanged();
    return true;
}

void BoardSession::BusyChanged() {
    if (m_listener) {
        m_listener->SessionBusyChanged();
    }
}

void BoardSession::RecordWrite(const Operation& operation) {
    if (m_recorder == nullptr) {
        return;
    }
    std::optional<ProductionRecord> record =
        RecordOfWrite(operation, m_link.session(), m_strings, m_language);
    if (record) {
        // The USB serial is looked up by the record's port name among the ports listed at this
        // moment.
        record->usbSerial = ListedPort(record->port, m_platform.ListPorts()).usbSerial;
        m_recorder->Record(std::move(*record));
    }
}

void BoardSession::Abort(StoppedFrom from) {
    // The link is quieted first so nothing more is written, and the interrupted write is recorded
    // while m_running still holds it, before abandon clears it.
    m_link.Quiet();
    m_return.Stop();
    if (m_running && m_recorder != nullptr) {
        // A write stopped by its user is on record as such, with what the board may hold.
        if (auto record = RecordOfInterruptedWrite(*m_running, m_link.session(), m_strings,
                                                   m_language, from)) {
            record->usbSerial = ListedPort(record->port, m_platform.ListPorts()).usbSerial;
            m_recorder->Record(std::move(*record));
        }
    }
    // Abandoned operations are kept until the loop is past every handler of theirs.
    const auto abandon = [this](auto& operation) {
        if (operation) {
            operation->Abandon();
            // std::exchange leaves the member null, so busy() can turn false while m_abandoned
            // keeps the object alive.
            m_abandoned.push_back(std::exchange(operation, nullptr));
        }
    };
    abandon(m_running);
    abandon(m_connecting);
    m_link.progress().Close();
    m_link.Disconnect();
    BusyChanged();
}

void BoardSession::OnDeviceArrival() {
    m_portCheck.OnDeviceArrival();
    m_return.OnDeviceArrival();
}

void BoardSession::Disconnect() {
    m_link.Disconnect();
}

void BoardSession::AwaitReturn(Questions* login, Returned returned) {
    // The login is kept for the connect that ConnectAgain makes when the board returns.
    m_returnLogin = login;
    m_link.session().reconnectPending = true;
    m_return.Await(std::move(returned));
}

void BoardSession::AwaitPort(std::function<void(bool back)> returned) {
    m_link.session().ignoreNextArrival = true;
    m_return.AwaitPort(std::move(returned));
}

void BoardSession::ConnectAgain() {
    const bool forReturn = m_return.awaiting();
    // A connect for an awaited return goes ahead while the operation that awaits it still runs;
    // otherwise a running operation or an earlier connect of the session's own stops it.
    if (m_connecting || (m_running && !forReturn)) {
        return;
    }
    auto connect = std::make_shared<ConnectOperation>(*this, m_link.session().portName, false,
                                                      forReturn ? m_returnLogin : nullptr);
    m_connecting = connect;
    // forReturn is captured as it was at the start, so the end is routed the same way even if the
    // await stops meanwhile.
    connect->Start([this, connect, forReturn] {
        if (m_connecting == connect) {
            m_connecting.reset();
        }
        OnConnectEnded(*connect, forReturn);
        BusyChanged();
    });
    BusyChanged();
}

void BoardSession::OnConnectEnded(const ConnectOperation& connect, bool forReturn) {
    m_lastConnect = connect.result();
    ++m_connectsEnded;
    // For a return, the connect's messages go into the running operation's report and BoardReturn
    // hears the outcome; otherwise the listener hears that the connect ended.
    if (forReturn) {
        if (m_running) {
            m_running->Absorb(connect.report().messages);
        }
        m_return.OnConnectEnded(connect.result().outcome);
    } else if (m_listener) {
        m_listener->SessionConnectEnded(connect);
    }
}

}  // namespace varnow
