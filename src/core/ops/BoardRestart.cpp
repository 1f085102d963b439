/*
 * Sends the restart command through Chain. A framed reply that is not an error, a one-second
 * time-out and a lost port all count as the board having restarted. In each case the link is
 * disconnected and the wait is handed to the BoardContext. The board that returns has its MCU id
 * checked against the one recorded at Start, and Finish reports the filled RestartResult through
 * m_done.
 */
#include "ops/BoardRestart.h"

#include <utility>

#include "link/TimerIds.h"

namespace varnow {

void BoardRestart::Start(std::string command, Secrecy secrecy, Questions* login, bool connect,
                         Done done) {
    m_done = std::move(done);
    m_login = login;
    m_connect = connect;
    m_result = RestartResult{};
    // With the port closed nothing is sent, and m_done is called before Start returns.
    if (!m_link.portOpen()) {
        return Finish(RestartOutcome::NoBoard);
    }
    m_mcuId = m_link.session().mcuId;
    Send(Command{
        .text = std::move(command),
        .timeout = 1s,
        .secrecy = secrecy,
        .lines = Lines::Both,
        .onReply = [this](const ReplyLine& line) { return OnLine(line); },
    });
}

Reply BoardRestart::OnLine(const ReplyLine& line) {
    if (!line.framed || line.empty()) {
        return Reply::Pending;  // the echo of the command
    }
    m_result.reply = line.text;
    // A framed reply beginning with "5" counts as a refusal; any other framed reply means the
    // board is going down.
    if (line.StartsWith("5")) {
        Finish(RestartOutcome::Refused);
        return Reply::Done;
    }
    m_link.channel().End();
    Restarted();
    return Reply::Done;
}

// No answer within a second: the board restarted before it could give one.
void BoardRestart::OnTimedOut(const std::string&) {
    Restarted();
}

// The port went under the command: the board restarted.
void BoardRestart::OnPortLost() {
    Restarted();
}

void BoardRestart::Restarted() {
    // Reached from the reply, the time-out and the lost port alike, so all three disconnect before
    // the wait starts.
    m_link.Disconnect();
    if (!m_connect) {
        return m_board.AwaitPort(
            [this](bool back) { Finish(back ? RestartOutcome::Back : RestartOutcome::NotBack); });
    }
    m_board.AwaitReturn(
        m_login, [this](const std::optional<ConnectResult>& connect) { OnReturned(connect); });
}

void BoardRestart::OnReturned(const std::optional<ConnectResult>& connect) {
    m_result.connect = connect;
    const SessionRecord& session = m_link.session();
    m_result.port = session.portName;
    // No return, but another MCU id was seen during the wait: the outcome is OtherBoard with that
    // board's port. Otherwise it is NotBack.
    if (!connect) {
        if (!session.otherMcuSeen.empty()) {
            m_result.otherMcuId = session.otherMcuSeen;
            m_result.otherPort = session.otherPortSeen;
            return Finish(RestartOutcome::OtherBoard);
        }
        return Finish(RestartOutcome::NotBack);
    }
    if (connect->code != ConnectOutcome::Identified) {
        m_result.outcome.command = connect->command;
        return Finish(RestartOutcome::ReconnectFailed);
    }
    // An MCU id left empty at Start skips this check, so any identified board counts as Back.
    if (!m_mcuId.empty() && session.mcuId != m_mcuId) {
        m_result.otherMcuId = session.mcuId;
        m_result.otherPort = session.portName;
        return Finish(RestartOutcome::OtherBoard);
    }
    Finish(RestartOutcome::Back);
}

void BoardRestart::Finish(RestartOutcome outcome) {
    m_result.outcome.code = outcome;
    m_done(m_result);
}

}  // namespace varnow
