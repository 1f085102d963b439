/*
 * Writes a certificate block to the board. Start checks the port, encodes the block as Base64,
 * sends "recv envc" with OnLine as its reply handler and sets a pause timer. When the timer fires,
 * SendText writes the text in chunks, then two CRs, and arms a 3 s reply timer. A reply line, a
 * time-out, a lost port or a failed write each end in Finish, which cancels the pause timer, drops
 * the text and hands the outcome to the done callback.
 */
#include "certs/CertificateWrite.h"

#include <utility>

#include "base64/Base64Encoder.h"
#include "link/TimerIds.h"
#include "session/ChunkedWrite.h"

namespace varnow {
namespace {
constexpr int kPauseMs = 100;
}  // namespace

void CertificateWrite::Start(ByteView block, Done done) {
    m_done = std::move(done);
    // The flag is reset here, so textSent() speaks only of this run, even when it ends with
    // NoBoard.
    m_textSent = false;
    if (!m_link.portOpen()) {
        return Finish(CertificateWriteOutcome::NoBoard);
    }
    m_text = Cleansed<std::string>(EncodeBase64(block));
    // The reply timer is armed once the text is out.
    Send(Command{
        .text = "recv envc\r",
        .secrecy = Secrecy::FollowingText,
        .onReply = [this](const ReplyLine& line) { return OnLine(line); },
    });
    m_link.After(kTimerCertificatePause, kPauseMs, [this] { SendText(); });
}

void CertificateWrite::SendText() {
    // The flag is set before writing because a write that stalls partway may still have left text
    // on the board.
    m_textSent = true;
    const bool sent = WriteInChunks(m_link, m_text.get(), kChunkSize, kMostStalls);
    // The encoded text is dropped as soon as it has been written, so it is not kept while the
    // reply is awaited.
    m_text = {};
    if (!sent) {
        // Without its text the board will not answer: the write ends here.
        m_link.channel().End();
        return Finish(m_link.portOpen() ? CertificateWriteOutcome::Stalled
                                        : CertificateWriteOutcome::PortLost);
    }
    m_link.channel().SendRaw("\r\r");
    m_link.channel().ArmReplyTimer(3s);
}

Reply CertificateWrite::OnLine(const ReplyLine& line) {
    if (line.empty()) {
        return Reply::Pending;
    }
    // Only the first character of the first non-empty line decides. For example, "410 ..." counts
    // as written and "504 ..." as refused.
    const bool taken = line.text.front() == '4' || line.text.front() == '6';
    Finish(taken ? CertificateWriteOutcome::Written : CertificateWriteOutcome::Refused);
    return Reply::Done;
}

void CertificateWrite::OnTimedOut(const std::string& command) {
    Finish(CertificateWriteOutcome::TimedOut, command);
}

void CertificateWrite::OnPortLost() {
    Finish(CertificateWriteOutcome::PortLost);
}

void CertificateWrite::Finish(CertificateWriteOutcome outcome, std::string command) {
    m_link.CancelTimer(kTimerCertificatePause);
    m_text = {};
    m_done(Outcome<CertificateWriteOutcome>{outcome, std::move(command)});
}

}  // namespace varnow
