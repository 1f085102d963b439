/*
 * Connects to a board step by step, with each step's reply handler sending the next. It opens the
 * port and resets the session, probes with CRs until something answers, then sends "set esc 02"
 * and "set echo 0", checks compatibility with "get id pdb", and reads five identity values ending
 * with the MCU id. A "504 " at the escape or echo step hands over to ChallengeLogin, and a
 * successful login returns to "set esc 02". A probe answer starting "100" means the ISP boot
 * loader. Every end goes through Finish to the done callback.
 */
#include "connect/ConnectSequence.h"

#include <array>
#include <utility>

#include "common/McuId.h"
#include "connect/IdentificationStep.h"
#include "link/TimerIds.h"
#include "settings/AddressText.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

constexpr int kMaxProbes = 6;

// The board's identity, read after the compatibility check; the last step ends the sequence.
constexpr std::array<const char*, 5> kIdentitySteps{
    "get sys kofs\r", "get state 0\r", "get id kofs\r", "get id fib\r", "get id mcu\r",
};
// These index into kIdentitySteps: 3 is "get id fib" and 4 is "get id mcu", the last step.
constexpr int kFibStep = 3;
constexpr int kMcuStep = 4;

// Characters 3 and 4 of the "get id pdb" line, read as a hexadecimal number: 0 when this tool
// and the board's firmware fit together.
unsigned CompatibilityNumber(std::string_view line) {
    // The value starts at zero, so a line of two characters or fewer reads as 0. For example,
    // "xx1F" gives 0x1F.
    std::array<std::uint8_t, 1> number{};
    if (line.size() > 2) {
        HexTextToBytes(line.substr(2, 2), number);
    }
    return number[0];
}

}  // namespace

ConnectSequence::ConnectSequence(BoardLink& link, Messenger& messenger, Questions& questions)
    : Chain(link), m_messenger(messenger), m_login(link, messenger, questions) {}

void ConnectSequence::Start(const std::string& port, bool bootLoaderExpected, Done done) {
    m_done = std::move(done);
    m_bootLoaderExpected = bootLoaderExpected;
    // An empty port ends the connect before anything is opened.
    if (port.empty()) {
        m_messenger.Show(kMsgSelectComPort, MessageStyle::Warning);
        return Finish(ConnectOutcome::NoPortSelected);
    }
    const PortOpenResult opened = m_link.OpenBoardPort(port, m_messenger);
    if (opened.opening != PortOpening::Opened) {
        const bool setup = opened.opening == PortOpening::SetupFailed;
        return Finish(
            ConnectResult{setup ? ConnectOutcome::SetupFailed : ConnectOutcome::OpenFailed,
                          {},
                          opened.error,
                          opened.reason});
    }
    // Resetting the session before probing keeps nothing of a previous board's login, boot-loader
    // state or identity.
    SessionRecord& session = m_link.session();
    session.login = false;
    session.auth = false;
    session.isp = false;
    session.portName = port;
    session.fibId.clear();
    session.mcuId.clear();
    m_link.view().ShowConnected(true);
    std::string text = m_messenger.Text(kTextConnecting);
    // The came-back text, naming the port, is put in front of the connecting text, and clearing it
    // makes it show only once.
    if (!session.cameBackOn.empty()) {
        text = FillPlaceholders(m_messenger.Text(kTextCameBackOn), {port}) + " " + text;
        session.cameBackOn.clear();
    }
    m_link.progress().Show(ProgressMode::Connect, std::move(text));
    // Probing starts from a timer 10 ms after the progress is shown, not within this call.
    m_link.After(kTimerProgressStarted, 10, [this] { StartProbe(); });
}

void ConnectSequence::OnTimedOut(const std::string& command) {
    FailIdentification(m_link, m_messenger);
    Finish(ConnectOutcome::TimedOut, command);
}

void ConnectSequence::OnPortLost() {
    Finish(ConnectOutcome::PortLost);
}

void ConnectSequence::StartProbe() {
    m_probeCount = 0;
    // The first probe waits 100 ms for a reply.
    SendProbe(100);
}

// One CR; the probe timer brings the next, further apart each time (0, 100, 300, 700, 1300
// and 2100 ms), and gives up 1000 ms after the sixth.
void ConnectSequence::SendProbe(int delayMs) {
    Send(Command{
        .text = "\r",
        .timeout = ReplyTimeout{delayMs},
        .lines = Lines::Unframed,
        .onReply = [this](const ReplyLine& line) { return OnProbeLine(line); },
        .onTimeout = [this] { OnProbeTimeout(); },
    });
}

void ConnectSequence::OnProbeTimeout() {
    // Time-outs one to five resend with waits of 200 to 1000 ms. For example, after the third
    // time-out the next wait is 600 ms. The sixth time-out gives up.
    if (++m_probeCount < kMaxProbes) {
        SendProbe(m_probeCount * 200);
        return;
    }
    m_link.CancelProgressAndDisconnect();
    m_messenger.Show(kMsgInitialSettingFailed, MessageStyle::Warning);
    Finish(ConnectOutcome::BoardSilent);
}

Reply ConnectSequence::OnProbeLine(const ReplyLine& line) {
    // Any line other than one starting "100" is taken as the firmware answering, and the connect
    // moves on to "set esc 02".
    if (line.StartsWith("100")) {
        m_link.session().isp = true;
        m_link.progress().Close();
        if (!m_bootLoaderExpected) {
            m_messenger.Show(kMsgIspModeNoScript, MessageStyle::Warning);
        }
        Finish(ConnectOutcome::IspMode);
        return Reply::Done;
    }
    m_link.session().isp = false;
    SendSetEsc();
    return Reply::Pending;
}

void ConnectSequence::SendSetEsc() {
    Send(Command{
        .text = "\rset esc 02\r",
        .timeout = 3s,
        .lines = Lines::Both,
        .onReply = [this](const ReplyLine& line) { return OnSetEscLine(line); },
    });
}

Reply ConnectSequence::OnSetEscLine(const ReplyLine& line) {
    SessionRecord& session = m_link.session();
    session.auth = false;
    // Framed replies are matched with their trailing space ("410 ", "504 "); unframed ones are
    // matched by bare prefixes.
    if (line.framed) {
        if (line.StartsWith("410 ")) {
            SendSetEcho();
        } else if (line.StartsWith("504 ")) {
            BeginLogin();
        }
    } else if (line.StartsWith("300") && session.isp) {
        m_link.CancelProgressAndDisconnect();
        m_messenger.Show(kMsgIspModeNoScript, MessageStyle::Warning);
        Finish(ConnectOutcome::IspMode);
        return Reply::Done;
    } else if (line.StartsWith("504")) {
        BeginLogin();
    }
    return Reply::Pending;
}

void ConnectSequence::SendSetEcho() {
    Send(Command{
        .text = "\rset echo 0\r",
        .timeout = 1s,
        .onReply = [this](const ReplyLine& line) { return OnSetEchoLine(line); },
    });
}

Reply ConnectSequence::OnSetEchoLine(const ReplyLine& line) {
    if (line.StartsWith("410 ")) {
        SendGetIdPdb();
    } else if (line.StartsWith("504 ")) {
        BeginLogin();
    }
    return Reply::Pending;
}

void ConnectSequence::SendGetIdPdb() {
    Send(Command{
        .text = "get id pdb\r",
        .timeout = 1s,
        .onReply = [this](const ReplyLine& line) { return OnGetIdPdbLine(line); },
        // The one step whose time-out says nothing: the sequence stops where it is.
        .onTimeout = [this] { Finish(ConnectOutcome::Stalled, "get id pdb"); },
    });
}

Reply ConnectSequence::OnGetIdPdbLine(const ReplyLine& line) {
    if (line.empty()) {
        return Reply::Pending;
    }
    // "410 O" means compatible and "501 " means old firmware. Any other non-empty line is read for
    // its compatibility number: a nonzero number asks for a newer writer, and zero leaves the step
    // waiting.
    if (line.StartsWith("410 O")) {
        SendIdentityStep(0);
    } else if (line.StartsWith("501 ")) {
        return Refuse(kMsgUpgradeFirmware, ConnectOutcome::FirmwareTooOld);
    } else if (CompatibilityNumber(line.text) != 0) {
        return Refuse(kMsgUseLastWriter, ConnectOutcome::WriterTooOld);
    }
    return Reply::Pending;
}

// Returning Done stops the current command from taking more lines after the disconnect.
Reply ConnectSequence::Refuse(int stringId, ConnectOutcome outcome) {
    m_link.progress().Close();
    m_messenger.Show(stringId, MessageStyle::Warning);
    m_link.Disconnect();
    Finish(outcome);
    return Reply::Done;
}

void ConnectSequence::SendIdentityStep(int step) {
    if (step == kMcuStep) {
        // Only the MCU step collects id text, so it alone starts from an empty line store.
        m_mcuLine.clear();
    }
    Send(Command{
        .text = kIdentitySteps[static_cast<std::size_t>(step)],
        .timeout = 1s,
        .onReply = [this, step](const ReplyLine& line) { return OnIdentityLine(step, line); },
    });
}

Reply ConnectSequence::OnIdentityLine(int step, const ReplyLine& line) {
    if (line.empty()) {
        return Reply::Pending;
    }
    // Data lines come before the "410 " that ends a step. "502 " also ends steps 0 to 3, so a
    // missing value does not stop the sequence; only for the MCU step does "501 " mean that there
    // is no id. For example, at step 3, "ABCD" then "410 " stores fibId "ABCD" and sends "get id
    // mcu".
    const bool noId = step == kMcuStep && line.StartsWith("501 ");
    const bool ends =
        line.StartsWith("410 ") || noId || (step != kMcuStep && line.StartsWith("502 "));
    if (!ends) {
        if (step == kFibStep) {
            m_link.session().fibId = line.text;
        } else if (step == kMcuStep) {
            m_mcuLine = line.text;
        }
        return Reply::Pending;
    }
    // Steps run from 0 to 4 in order, and each one that ends sends the next.
    if (step < kMcuStep) {
        SendIdentityStep(step + 1);
        return Reply::Pending;
    }
    // A board without an MCU id says "501 "; any id it gives must be whole.
    if (!noId && !IsMcuId(m_mcuLine)) {
        m_link.CancelProgressAndDisconnect();
        m_messenger.Show(kMsgMcuIdUnreadable, MessageStyle::Warning, {m_mcuLine});
        Finish(ConnectResult{ConnectOutcome::IdentityUnreadable, "get id mcu", 0, m_mcuLine});
        return Reply::Done;
    }
    m_link.session().mcuId = noId ? std::string() : m_mcuLine;
    m_link.progress().Close();
    Finish(ConnectOutcome::Identified);
    return Reply::Done;
}

void ConnectSequence::BeginLogin() {
    // auth stays set while the login runs; ChallengeLogin reports back through OnLoginEnded.
    m_link.session().auth = true;
    m_link.progress().Close();
    m_login.Start([this](const LoginResult& result) { OnLoginEnded(result); });
}

void ConnectSequence::OnLoginEnded(const LoginResult& result) {
    switch (result.code) {
        case LoginOutcome::LoggedIn:
            // After logging in, "set esc 02" is sent again, and a "410 " to it moves on to "set
            // echo 0".
            return SendSetEsc();
        case LoginOutcome::Cancelled:
            return Finish(ConnectOutcome::LoginCancelled);
        case LoginOutcome::Refused:
            return Finish(ConnectOutcome::LoginRefused);
        case LoginOutcome::TimedOut:
            return Finish(ConnectOutcome::TimedOut, result.command);
        case LoginOutcome::IdentityUnreadable:
            // The login's command and damaged id text are carried over, so Describe can name them.
            return Finish(ConnectResult{ConnectOutcome::IdentityUnreadable, result.command, 0,
                                        result.reason});
        case LoginOutcome::PortLost:
            return Finish(ConnectOutcome::PortLost);
    }
}

void ConnectSequence::Finish(ConnectOutcome outcome, std::string command) {
    Finish(ConnectResult{outcome, std::move(command)});
}

void ConnectSequence::Finish(const ConnectResult& result) {
    m_done(result);
}

}  // namespace varnow
