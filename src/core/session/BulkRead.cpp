/*
 * Gathers the text of one bulk reply, line by line, until its "411 " line, then reports how the
 * reply ended through the callback given to Start. Start drops any earlier text, clears the
 * channel's line and sends the command with OnLine as its reply handler. Time-outs and a lost port
 * arrive through Chain's handlers. Every end goes through Finish, whose ChainEnd runs the callback
 * at most once. Decoded and WellFormed read the gathered text afterwards.
 */
#include "session/BulkRead.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "base64/Base64Decoder.h"
#include "common/Cleanse.h"

namespace varnow {

void BulkRead::Start(BulkRequest request, Done done) {
    // Wiping first cleanses the previous reply's text and clears the overflow flag, so nothing
    // from an earlier read leaks into this one.
    Wipe();
    m_request = std::move(request);
    m_done = std::move(done);
    // Room for a certificate block's text at once: growing it would leave copies behind.
    m_text.reserve(std::min<std::size_t>(m_request.capacity, 256 * 1024));
    m_link.channel().ClearLine();
    m_startedMs = m_link.platform().NowMs();
    Send(Command{
        .text = m_request.command,
        .timeout = m_request.timeout,
        .secrecy = m_request.secrecy,
        .onReply = [this](const ReplyLine& line) { return OnLine(line); },
    });
}

Reply BulkRead::OnLine(const ReplyLine& line) {
    if (line.StartsWith("411 ")) {
        // An overflow is reported only here, at the reply's last line, so the lines after it are
        // still taken and the reply ends in step with the board.
        Finish(m_overflow ? BulkOutcome::Overflow : BulkOutcome::Read);
        return Reply::Done;
    }
    if (m_request.refusable && line.StartsWith("501")) {
        Finish(BulkOutcome::Refused);
        return Reply::Done;
    }
    if (line.empty() && m_request.skipEmpty) {
        return Reply::Pending;
    }
    if (m_request.rearmPerLine) {
        const auto spent = static_cast<long long>(m_link.platform().NowMs() - m_startedMs);
        // For example, with overallMs 30000 and 28000 ms spent, 2000 ms are left and the timer
        // gets the smaller of that and the per-line timeout.
        const long long left = m_request.overallMs - spent;
        if (left <= 0) {
            Finish(BulkOutcome::TimedOut, CommandName(m_request.command));
            return Reply::Done;
        }
        m_link.channel().ArmReplyTimer(std::min(m_request.timeout, ReplyTimeout{left}));
    }
    // A line is appended whole or not at all: with capacity 100 and 90 characters held, a
    // 20-character line is dropped and the flag set.
    if (m_text.size() + line.text.size() > m_request.capacity) {
        m_overflow = true;  // a block that does not fit its buffer is refused, not cut
    } else {
        m_text += line.text;
    }
    return Reply::Pending;
}

Bytes BulkRead::Decoded() const {
    // Empty text gives empty bytes without calling the decoder.
    return m_text.empty() ? Bytes{} : DecodeBase64(AsBytes(m_text));
}

bool BulkRead::WellFormed() const {
    return std::all_of(m_text.begin(), m_text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '/' ||
               c == '=' || c == '\r' || c == '\n';
    });
}

void BulkRead::Wipe() {
    // Cleanse clears the characters before shrink_to_fit releases the buffer.
    Cleanse(m_text);
    m_text.shrink_to_fit();
    m_overflow = false;
}

void BulkRead::OnTimedOut(const std::string& command) {
    Finish(BulkOutcome::TimedOut, command);
}

void BulkRead::OnPortLost() {
    Finish(BulkOutcome::PortLost);
}

void BulkRead::Finish(BulkOutcome outcome, std::string command) {
    m_done(Outcome<BulkOutcome>{outcome, std::move(command)});
}

}  // namespace varnow
