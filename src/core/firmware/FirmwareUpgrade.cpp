/*
 * Runs the firmware window through its steps, each one started by the callback of the step before.
 * A timer fires 10 ms after Start and checks the package. IspTransfer then prepares the board,
 * sends the test block and programs the image, and AwaitReturn waits for the restarted board to
 * connect again. m_state holds what the window shows, and Changed passes it on only while the
 * window is open. Every end goes through Finish, and closing the window before the image was sent
 * cancels the upgrade.
 */
#include "firmware/FirmwareUpgrade.h"

#include "package/PackageMessages.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

// NotInBootLoader counts as a refusal. PortLost, and Done, which Failed never passes, both end as
// BoardLost.
FirmwareOutcome OutcomeOf(IspOutcome outcome) {
    switch (outcome) {
        case IspOutcome::NoBoard:
            return FirmwareOutcome::NoBoard;
        case IspOutcome::TimedOut:
            return FirmwareOutcome::TimedOut;
        case IspOutcome::Refused:
        case IspOutcome::NotInBootLoader:
            return FirmwareOutcome::Refused;
        case IspOutcome::SendFailed:
            return FirmwareOutcome::SendFailed;
        case IspOutcome::PortLost:
        case IspOutcome::Done:
            break;
    }
    return FirmwareOutcome::BoardLost;
}

}  // namespace

FirmwareUpgrade::FirmwareUpgrade(BoardLink& link, Messenger& messenger, FirmwareWindowView& view,
                                 IspTransfer& isp, AwaitReturn awaitReturn)
    : m_link(link),
      m_messenger(messenger),
      m_view(view),
      m_isp(isp),
      m_awaitReturn(std::move(awaitReturn)) {}

void FirmwareUpgrade::Start(PackageRef package, Done done) {
    m_done = std::move(done);
    m_package = std::move(package);
    m_state = FirmwareWindowState{m_messenger.Text(kTextStandby)};
    m_imageSent = false;
    m_open = true;
    m_view.FirmwareWindowShown(m_state);
    // CloseView cancels this timer, so a window closed before it fires never checks the file or
    // starts the transfer.
    m_link.After(kCheckTimer, 10, [this] { CheckFile(); });
}

void FirmwareUpgrade::CheckFile() {
    // A missing package ends the same way as a file that was refused.
    if (!m_package) {
        m_messenger.ShowText(kFileCouldNotBeOpened, MessageStyle::Warning);
        return Finish(FirmwareOutcome::FileRefused);
    }
    // The total is set even for a file that is then refused.
    m_state.total = static_cast<long long>(m_package->firmware().size());
    if (const char* refused = m_package->firmwareError()) {
        m_messenger.ShowText(refused, MessageStyle::Warning);
        return Finish(FirmwareOutcome::FileRefused);
    }
    m_state.sent = 0;
    m_state.status = m_messenger.Text(kTextStandby);
    m_state.step = FirmwareStep::Preparing;
    Changed();
    m_isp.Prepare([this](const IspResult& result) { OnPrepared(result); });
}

void FirmwareUpgrade::OnPrepared(const IspResult& result) {
    if (!running()) {
        return;  // the user closed the window meanwhile
    }
    if (result.code == IspOutcome::NoBoard) {
        // Nothing was asked of the board; the window waits for its user.
        return Finish(FirmwareOutcome::NoBoard);
    }
    if (result.code != IspOutcome::Done) {
        return Failed(result);
    }
    // From here until the image is sent or a step fails, the window is disabled and CloseWindow
    // refuses to close it.
    m_state.enabled = false;
    Changed();
    m_isp.SendTestBlock(m_package->firmware(),
                        [this](const IspResult& tested) { OnTested(tested); });
}

void FirmwareUpgrade::OnTested(const IspResult& result) {
    if (result.code != IspOutcome::Done) {
        return Failed(result);
    }
    m_isp.Program(m_package->firmware(),
                  IspTransfer::ProgramListener{
                      [this](long long sent) { OnProgress(sent); },
                      [this] { OnImageSent(); },
                  },
                  [this](const IspResult& programmed) { OnProgrammed(programmed); });
}

void FirmwareUpgrade::OnProgress(long long sent) {
    m_state.sent = sent;
    m_state.step = FirmwareStep::Transferring;
    m_state.standby = false;
    // Percent of the total, or 0 while the total is zero: 2048 of 8192 bytes shows "25%".
    m_state.status = std::to_string(m_state.total > 0 ? sent * 100 / m_state.total : 0) + "%";
    Changed();
}

void FirmwareUpgrade::OnImageSent() {
    // From now on, closing the window no longer cancels the upgrade.
    m_imageSent = true;
    m_state.enabled = true;
    m_state.sent = m_state.total;
    m_state.finished = true;
    m_state.step = FirmwareStep::Programming;
    m_state.status = m_messenger.Text(kMsgFirmwareTransmitted);
    Changed();
}

void FirmwareUpgrade::OnProgrammed(const IspResult& result) {
    if (result.code != IspOutcome::Done) {
        return Failed(result);
    }
    m_state.step = FirmwareStep::Restarting;
    Changed();
    m_awaitReturn([this](const std::optional<ConnectResult>& connect) { OnReturned(connect); });
}

void FirmwareUpgrade::OnReturned(const std::optional<ConnectResult>& connect) {
    if (!connect) {
        m_messenger.Show(kMsgBoardNotBack, MessageStyle::Warning);
        return Finish(FirmwareOutcome::NotBack);
    }
    // Any other connect outcome is kept with its result, so Describe can tell why it failed.
    if (connect->code != ConnectOutcome::Identified) {
        return Finish(FirmwareOutcome::ReconnectFailed, {}, *connect);
    }
    // A window the user already closed gets no success message.
    if (m_open) {
        CloseView();
        m_messenger.Show(kMsgFirmwareTransmitted, MessageStyle::Information);
    }
    Finish(FirmwareOutcome::Upgraded);
}

// The status and the bar keep what they showed (the dots go on before any progress).
void FirmwareUpgrade::Failed(const IspResult& result) {
    m_state.enabled = true;
    Changed();
    m_messenger.Show(kMsgFirmwareChangeFailed, MessageStyle::Warning);
    Finish(OutcomeOf(result.code), result.command);
}

bool FirmwareUpgrade::CloseWindow() {
    // The window stays open while it is disabled, that is during the transfer.
    if (!m_open || !m_state.enabled) {
        return false;
    }
    CloseView();
    // Once the image was sent, or the upgrade has ended, closing only hides the window.
    if (running() && !m_imageSent) {
        Finish(FirmwareOutcome::Cancelled);
    }
    return true;
}

void FirmwareUpgrade::Changed() {
    if (m_open) {
        m_view.FirmwareWindowChanged(m_state);
    }
}

void FirmwareUpgrade::CloseView() {
    m_link.CancelTimer(kCheckTimer);
    m_open = false;
    m_view.FirmwareWindowClosed();
}

void FirmwareUpgrade::Finish(FirmwareOutcome outcome, std::string command,
                             ConnectResult reconnect) {
    // Only failures ask IspTransfer where the board was left. The erased flag counts only when the
    // boot loader was reached, so Upgraded, NotBack and ReconnectFailed report neither flag.
    const bool failed = outcome != FirmwareOutcome::Upgraded &&
                        outcome != FirmwareOutcome::NotBack &&
                        outcome != FirmwareOutcome::ReconnectFailed;
    const bool inBootLoader = failed && m_isp.bootLoaderReached();
    m_done(FirmwareResult{{outcome, std::move(command)},
                          std::move(reconnect),
                          inBootLoader,
                          inBootLoader && m_isp.flashErased()});
}

}  // namespace varnow
