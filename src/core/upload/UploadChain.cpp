/*
 * Drives one image upload as a chain of board commands, each step started from the reply handler
 * of the one before. Start checks the port and the package and reads the board's image head.
 * OnHeadRead validates the head through PrepareUpload, and may compare the hash the board already
 * holds. The chain then shows the progress dialog, erases, sends the Base64 text in a blocking
 * loop, waits while the board stores it, checks the hash and restarts the board's script. Every
 * path ends in Finish, which returns early once m_done is empty; that same member is what
 * running() reports. m_stage, m_erased and m_progressShown record how far the board was touched,
 * and both the result and Finish depend on them.
 */
#include "upload/UploadChain.h"

#include <chrono>
#include <utility>

#include "base64/Base64Encoder.h"
#include "link/TimerIds.h"
#include "ui/MessageIds.h"
#include "upload/UploadText.h"

namespace varnow {
namespace {

// Characters of upload text handed to SendRaw per write. The loop shrinks the last block to what
// remains, so 10000 characters written whole go out as 4096, 4096 and 1808.
constexpr std::size_t kBlockSize = 4096;
// Each block is tried this many times in all while SendRaw returns zero, with 100 ms of sleep
// between tries. That is nine sleeps, about 900 ms, before the send gives up.
constexpr int kWriteAttempts = 10;

}  // namespace

// Empty when no package has been given to Start yet.
std::string UploadChain::imageName() const {
    return m_package ? m_package->imageName() : std::string();
}

UploadChain::UploadChain(BoardLink& link, Messenger& messenger)
    : Chain(link), m_messenger(messenger), m_headRead(link) {}

// Resets the progress, erase and stage state before any check, so that a refusal here reaches
// Finish without the previous upload's m_progressShown or m_erased.
void UploadChain::Start(PackageRef package, UploadOptions options, Done done) {
    m_done = std::move(done);
    m_options = options;
    m_package = std::move(package);
    m_progressShown = false;
    m_erased = false;
    m_stage = UploadStage::Checking;
    // The port is checked first, so an upload without a board names neither the package nor its
    // kind.
    if (!m_link.portOpen()) {
        m_messenger.Show(kMsgOpenComPort, MessageStyle::Warning);
        return Finish(UploadOutcome::NoBoard);
    }
    if (!m_package || m_package->path().empty()) {
        m_messenger.Show(kMsgChoosePackage, MessageStyle::Warning);
        return Finish(UploadOutcome::PackageRefused);
    }
    if (const char* refused = m_package->kindError()) {
        m_messenger.ShowText(refused, MessageStyle::Warning);
    }
    // Only kinds that carry an image go on to read the board's head. A firmware-only package ends
    // at once with FirmwareOnly, which Finish turns into firmwareFollows when the firmware itself
    // has no error.
    switch (m_package->kind()) {
        case PackageKind::Image:
        case PackageKind::ImageAndFirmware:
            // A board in its boot loader is refused before anything is sent to it.
            if (m_link.session().isp) {
                m_messenger.Show(kMsgIspModeRefusal, MessageStyle::Warning);
                return Finish(UploadOutcome::IspMode);
            }
            // The head arrives asynchronously; the chain continues only in OnHeadRead.
            m_headRead.Start([this](const Outcome<ReadOutcome>& read, const Bytes& head) {
                OnHeadRead(read, head);
            });
            break;
        case PackageKind::Firmware:
            Finish(UploadOutcome::FirmwareOnly);
            break;
        default:
            Finish(UploadOutcome::PackageRefused);
            break;
    }
}

// Other read outcomes go on to the image checks, with the head possibly empty. A dry run ends
// after PrepareUpload's checks, so it never asks for the held hash and never erases.
void UploadChain::OnHeadRead(const Outcome<ReadOutcome>& read, const Bytes& head) {
    if (read.code == ReadOutcome::Stalled) {
        return Finish(UploadOutcome::Stalled, read.command);
    }
    if (read.code == ReadOutcome::PortLost) {
        return Finish(UploadOutcome::BoardLost);
    }
    if (read.code == ReadOutcome::Damaged) {
        // Without the whole head the product check cannot be made: nothing is written.
        return Finish(UploadOutcome::HeadDamaged, read.command);
    }
    if (const char* refused = m_package->imageError()) {
        m_messenger.ShowText(refused, MessageStyle::Warning);
        return Finish(UploadOutcome::PackageRefused);
    }
    if (!PrepareUpload(head)) {
        return;
    }
    if (m_options.dryRun) {
        return Finish(UploadOutcome::DryRun);
    }
    if (m_options.skipUnchanged) {
        return AskForHeldHash();
    }
    ShowProgressAndErase();
}

void UploadChain::AskForHeldHash() {
    // Cleared so a hash left from an earlier upload cannot make this one look unchanged.
    m_heldHash.clear();
    Send(Command{
        .text = "get id kofs hash\r",
        .timeout = 1s,
        .onReply = [this](const ReplyLine& line) { return OnHeldHashLine(line); },
        .onTimeout = [this] { Finish(UploadOutcome::Stalled, "get id kofs hash"); },
    });
}

// Any non-empty line other than "410 O…" or "501 " is kept as the held hash, and the last such
// line wins. For example, a line equal to m_imageHash followed by "410 OK" ends Unchanged. "501 ",
// or "410 OK" with no hash line before it, goes on to write.
Reply UploadChain::OnHeldHashLine(const ReplyLine& line) {
    if (line.empty()) {
        return Reply::Pending;
    }
    const bool ok = line.StartsWith("410 O");
    if (!ok && !line.StartsWith("501 ")) {
        m_heldHash = line.text;
        return Reply::Pending;
    }
    // A board that cannot tell what it holds is written, as without the option.
    if (ok && !m_heldHash.empty() && m_heldHash == m_imageHash) {
        Finish(UploadOutcome::Unchanged);
    } else {
        // The hash command is ended on the channel before ShowProgressAndErase starts the next
        // one.
        m_link.channel().End();
        ShowProgressAndErase();
    }
    return Reply::Done;
}

void UploadChain::ShowProgressAndErase() {
    // From here on Finish lets a combined package's firmware follow, whatever the image's outcome.
    m_progressShown = true;
    m_link.progress().Show(ProgressMode::Upload, m_messenger.Text(kTextUpdatingFiles));
    // The erase runs from a timer 10 ms later, not directly from this call.
    m_link.After(kTimerProgressStarted, 10, [this] { EraseImage(); });
}

// Returns false only after it has already called Finish, so callers just return. Checks run in
// order: an empty image, then the text size, then the product ID. A 4,000,000-byte image that does
// not fit is reported as 3906 KiB, using integer division.
bool UploadChain::PrepareUpload(const Bytes& boardHead) {
    m_uploadText.clear();
    m_hashDiffered = false;
    m_hashMatched = false;
    m_scriptStopped = false;
    const ByteView image = m_package->image();
    if (image.empty()) {
        m_messenger.Show(kMsgNoQvkFile, MessageStyle::Warning);
        Finish(UploadOutcome::PackageRefused);
        return false;
    }
    if (!UploadTextFits(image.size())) {
        m_messenger.Show(
            kMsgImageTooLarge, MessageStyle::Warning,
            {std::to_string(image.size() / 1024), std::to_string(MaxUploadImageKib())});
        Finish(UploadOutcome::PackageRefused);
        return false;
    }
    // The head is whole or there is none (the board holds no image): nothing to compare then.
    if (!boardHead.empty() && boardHead[kProductIdField] != image[kProductIdField]) {
        m_messenger.ShowText(FillPlaceholders("%s\r\nProductID : %d\r\nQVK ID : %d",
                                              {m_messenger.Text(kTextProductIdError),
                                               std::to_string(boardHead[kProductIdField]),
                                               std::to_string(image[kProductIdField])}),
                             MessageStyle::Warning);
        Finish(UploadOutcome::ProductMismatch);
        return false;
    }
    // Size, hash and Base64 text are stored only once every check has passed; the send and the
    // hash checks use them.
    m_imageBytes = image.size();
    m_imageHash = m_package->imageHash();
    m_uploadText = EncodeBase64(image);
    return true;
}

void UploadChain::EraseImage() {
    m_stage = UploadStage::Erasing;
    Send(Command{
        .text = "erase kofs\r",
        .timeout = 10s,
        .onReply = [this](const ReplyLine& line) { return OnEraseLine(line); },
    });
}

// Any line starting with "4" counts as the erase being done. m_erased is set before the send, so
// every later Finish reports that the file system was erased.
Reply UploadChain::OnEraseLine(const ReplyLine& line) {
    if (!line.StartsWith("4")) {
        return Reply::Pending;
    }
    m_erased = true;
    m_link.channel().End();
    // SendImage blocks until the whole text is written or it fails. On success, later replies
    // reach OnSendLine.
    if (!SendImage()) {
        // The port may have vanished under the text. What failed, and the partial image the
        // board may hold, is the result's to tell: no message of the step says less first.
        const bool lost = m_link.portGone();
        m_link.progress().Close();
        Finish(lost ? UploadOutcome::BoardLost : UploadOutcome::SendFailed,
               lost ? std::string() : "recv kofs");
    }
    return Reply::Done;
}

bool UploadChain::SendImage() {
    CommandChannel& channel = m_link.channel();
    Platform& platform = m_link.platform();
    Progress& progress = m_link.progress();
    m_stage = UploadStage::Sending;
    // The progress total is the text length, with the image's byte count alongside it; SetCurrent
    // below counts characters of text.
    progress.SetTotal(static_cast<long long>(m_uploadText.size()),
                      static_cast<long long>(m_imageBytes));
    progress.SetStep(ProgressStep::Sending);
    progress.SetCurrent(0);
    progress.SetText(m_messenger.Text(kTextUpdatingFiles), true);
    // "recv kofs" goes out before the text, and its handlers stay in place for the storing and
    // "602" replies that follow.
    Send(Command{
        .text = "recv kofs\r",
        .onReply = [this](const ReplyLine& line) { return OnSendLine(line); },
        .onTimeout = [this] { OnSendTimeout(); },
        .onPortLost =
            [this] {
                if (!m_sending) {  // while sending, the send loop reports the closed port
                    OnPortLost();
                }
            },
    });
    // While this is true, a lost port is left for the loop below to notice, so OnPortLost does not
    // also end the chain.
    m_sending = true;
    const auto started = std::chrono::steady_clock::now();
    const std::size_t length = m_uploadText.size();
    std::size_t position = 0;
    std::size_t block = kBlockSize;
    while (position < length) {
        block = std::min(block, length - position);
        // Checked before each block because PumpEvents below may have closed the port or let
        // another handler call Finish.
        if (!m_link.portOpen() || !running()) {
            m_sending = false;
            return false;
        }
        // Progress is moved to the end of the block before it is written.
        progress.SetCurrent(static_cast<long long>(position + block));
        const std::string_view text = std::string_view(m_uploadText).substr(position, block);
        std::size_t written = channel.SendRaw(text);
        for (int attempt = 1; written == 0 && attempt < kWriteAttempts; ++attempt) {
            platform.Sleep(100);
            written = channel.SendRaw(text);
        }
        if (written == 0) {
            m_sending = false;
            return false;
        }
        // Repaints and replies are handled between blocks.
        platform.PumpEvents();
        // Advances by what was actually written, so the unwritten rest of a partial block is sent
        // on the next pass.
        position += written;
    }
    m_sending = false;
    // Rechecked after the last PumpEvents, which may have ended the chain or lost the port.
    if (!m_link.portOpen() || !running()) {
        return false;
    }
    channel.SendRaw("\r\r");
    // Measured from the first block to the end of the text, for sendSeconds only.
    m_sendSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The board has 3 s to answer the finished text; a timeout before "412" ends as TimedOut in
    // OnSendTimeout.
    channel.ArmReplyTimer(3s);
    progress.SetStep(ProgressStep::Storing);
    return true;
}

// "412" starts the storing wait and "602" ends it and asks for the hash. Every other line is
// ignored, and the reply stays Pending either way.
Reply UploadChain::OnSendLine(const ReplyLine& line) {
    if (line.empty()) {
        return Reply::Pending;
    }
    if (line.StartsWith("412")) {
        BeginStoring();
    } else if (line.StartsWith("602")) {
        m_link.CancelTimer(kTimerStoringClock);
        AskForHash();
    }
    return Reply::Pending;
}

// Replaces the 3 s reply timer with kStoringLimitMs. A 1 s clock updates the progress text, so it
// reads "5" after five ticks.
void UploadChain::BeginStoring() {
    // Stored: the board now writes its flash, which may take long; it is still bounded.
    m_stage = UploadStage::Storing;
    m_storingSeconds = 0;
    m_link.channel().ArmReplyTimer(ReplyTimeout{kStoringLimitMs});
    m_link.progress().SetText(FillPlaceholders(m_messenger.Text(kTextStoringImage), {"0"}), true);
    m_link.Every(kTimerStoringClock, 1000, [this] {
        ++m_storingSeconds;
        m_link.progress().SetText(FillPlaceholders(m_messenger.Text(kTextStoringImage),
                                                   {std::to_string(m_storingSeconds)}),
                                  true);
        m_link.progress().SetStepSeconds(m_storingSeconds);
    });
}

void UploadChain::OnSendTimeout() {
    m_link.CancelTimer(kTimerStoringClock);
    // A timeout while storing means the whole text arrived but "602" never came, so the image is
    // reported Unverified. Before "412" it is a plain TimedOut.
    if (m_stage == UploadStage::Storing) {
        EndUnconfirmed("recv kofs");
    } else {
        FailStep(kMsgSynchronizationFailed, UploadOutcome::TimedOut, "recv kofs");
    }
}

void UploadChain::AskForHash() {
    m_stage = UploadStage::Verifying;
    m_link.progress().SetStep(ProgressStep::Verifying);
    Send(Command{
        .text = "get id kofs hash\r",
        .timeout = 1s,
        .onReply = [this](const ReplyLine& line) { return OnHashLine(line); },
        .onTimeout = [this] { EndUnconfirmed("get id kofs hash"); },
    });
}

// "501 " gives Unverifiable. "410 O…" gives HashMismatch if any line differed, even when another
// line matched, Verified if only matching lines came, and Unverified if none came. The mismatch
// message is shown once, for the first differing line.
Reply UploadChain::OnHashLine(const ReplyLine& line) {
    if (line.empty()) {
        return Reply::Pending;
    }
    const bool ok = line.StartsWith("410 O");
    if (ok || line.StartsWith("501 ")) {
        m_link.progress().Close();
        m_link.channel().End();
        // Verified only by a hash equal to the image's: a board that cannot tell one, or whose
        // hash line was lost on its way, stored an image nobody has checked.
        const UploadOutcome outcome = !ok              ? UploadOutcome::Unverifiable
                                      : m_hashDiffered ? UploadOutcome::HashMismatch
                                      : m_hashMatched  ? UploadOutcome::Verified
                                                       : UploadOutcome::Unverified;
        // The outcome is decided before the script restart, which only passes it on. Only a non-OK
        // status names the hash command.
        RestartScript(outcome, ok ? std::string() : "get id kofs hash");
        return Reply::Done;
    }
    if (line.text == m_imageHash) {
        m_hashMatched = true;
    } else if (!m_hashDiffered) {
        m_hashDiffered = true;
        m_messenger.Show(kMsgHashMismatch, MessageStyle::Warning, {line.text, m_imageHash});
    }
    return Reply::Pending;
}

// With the port already closed, the restart is skipped and the outcome is reported as it is.
void UploadChain::RestartScript(UploadOutcome outcome, std::string command) {
    if (!m_link.portOpen()) {
        return Finish(outcome, std::move(command));
    }
    // Its answer is waited for (a second at most), so that it cannot mix into the replies of
    // whatever command comes next; the upload's outcome is already known. Unanswered, the
    // board's program may still be stopped: the user is told so.
    Send(Command{
        .text = "set state 0 run\r",
        .timeout = 1s,
        .onReply =
            [this, outcome, command](const ReplyLine& line) {
                // Any non-empty line counts as the restart's answer; its content is not checked.
                if (line.empty()) {
                    return Reply::Pending;
                }
                Finish(outcome, command);
                return Reply::Done;
            },
        .onTimeout =
            [this, outcome, command] {
                m_scriptStopped = true;
                m_messenger.Show(kMsgScriptNotRestarted, MessageStyle::Warning);
                Finish(outcome, command);
            },
        .onPortLost = [this, outcome, command] { Finish(outcome, command); },
    });
}

void UploadChain::EndUnconfirmed(const std::string& command) {
    FailStep(kMsgImageUnconfirmed, UploadOutcome::Unverified, command);
}

// Progress is closed before the message box, so the message is not shown over the dialog.
void UploadChain::FailStep(int stringId, UploadOutcome outcome, const std::string& command) {
    m_link.progress().Close();
    m_messenger.Show(stringId, MessageStyle::Warning);
    Finish(outcome, command);
}

void UploadChain::OnTimedOut(const std::string& command) {
    // "erase kofs": the board did not say it erased its file system.
    FailStep(kMsgSynchronizationFailed, UploadOutcome::TimedOut, command);
}

void UploadChain::OnPortLost() {
    m_link.progress().Close();
    Finish(UploadOutcome::BoardLost);
}

// The storing clock is cancelled on every call, even one that returns because m_done is empty.
void UploadChain::Finish(UploadOutcome outcome, std::string command) {
    m_link.CancelTimer(kTimerStoringClock);
    if (!m_done) {
        return;
    }
    m_stage = UploadStage::Ended;
    // The result takes m_erased and m_scriptStopped as they stand when the chain ends.
    UploadResult result{{outcome, std::move(command)}, {}, m_erased, m_scriptStopped};
    // The firmware of a combined package follows whatever became of its image, once the
    // upload got as far as its progress dialog.
    // An unchanged image says nothing of the firmware: it is written all the same.
    const bool firmwareFollows = outcome == UploadOutcome::FirmwareOnly ||
                                 (m_package && m_package->kind() == PackageKind::ImageAndFirmware &&
                                  (m_progressShown || outcome == UploadOutcome::Unchanged));
    if (firmwareFollows) {
        // A firmware with its own error is reported here, and firmwareFollows stays false.
        if (const char* refused = m_package->firmwareError()) {
            m_messenger.ShowText(refused, MessageStyle::Warning);
        } else {
            result.firmwareFollows = true;
        }
    }
    m_done(result);
}

}  // namespace varnow
