/*
 * Sends "get id mcu" and collects its reply line by line. Empty lines are skipped, and "501 " ends
 * the read with no id. Any other line is kept until "410 " ends the reply, and then the kept line
 * is checked with IsMcuId. A timeout or a lost port also ends it, and every end passes the outcome
 * and the kept line to the callback.
 */
#include "connect/McuIdRead.h"

#include <utility>

#include "common/McuId.h"
#include "link/TimerIds.h"

namespace varnow {

void McuIdRead::Start(Done done) {
    m_done = std::move(done);
    // Cleared so a repeated Start never checks or hands back the line of an earlier read.
    m_line.clear();
    Send(Command{
        .text = "get id mcu\r",
        .timeout = 1s,
        .onReply = [this](const ReplyLine& line) { return OnLine(line); },
    });
}

Reply McuIdRead::OnLine(const ReplyLine& line) {
    if (line.empty()) {
        return Reply::Pending;
    }
    if (line.StartsWith("501 ")) {
        Finish(McuIdOutcome::None);
        return Reply::Done;
    }
    if (!line.StartsWith("410 ")) {
        // Each data line replaces the one before, so only the last line before "410 " is checked.
        m_line = line.text;
        return Reply::Pending;
    }
    Finish(IsMcuId(m_line) ? McuIdOutcome::Read : McuIdOutcome::Unreadable, "get id mcu");
    return Reply::Done;
}

void McuIdRead::OnTimedOut(const std::string& command) {
    Finish(McuIdOutcome::TimedOut, command);
}

void McuIdRead::OnPortLost() {
    Finish(McuIdOutcome::PortLost);
}

void McuIdRead::Finish(McuIdOutcome outcome, std::string command) {
    m_done(Outcome<McuIdOutcome>{outcome, std::move(command)}, m_line);
}

}  // namespace varnow
