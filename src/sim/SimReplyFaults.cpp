// How the simulated board's replies go out, with the transport faults a test asked for: lines
// dropped, garbled, delayed or replaced.
#include "SimBoard.h"
#include "SimBoardParts.h"

namespace varnow::sim {

void SimBoard::Reply(std::string_view text) {
    std::string line(text);
    if (ApplyLineFault(line)) {
        return;
    }
    if (m_faults.dropReplies > 0) {
        --m_faults.dropReplies;
        return;
    }
    if (m_faults.garbleReplies > 0 && !line.empty()) {
        --m_faults.garbleReplies;
        line[0] = '9';
    }
    Send((m_framed ? std::string(1, kStx) : std::string()) + line + "\r\n");
}

bool SimBoard::ApplyLineFault(std::string& line) {
    if (m_answers.empty()) {
        return false;
    }
    auto& [command, count] = m_answers.back();
    const int index = count++;
    std::optional<LineFault>& fault = m_faults.lineFault;
    if (!fault || command != fault->command) {
        return false;
    }
    // Which time this command is answered: counted at its first reply line.
    if (index == 0) {
        ++fault->seen;
    }
    if (fault->seen - 1 != fault->occurrence || index != fault->line) {
        return false;
    }
    const LineFault happened = *fault;
    fault.reset();
    switch (happened.kind) {
        case LineFault::Kind::Drop:
            return true;
        case LineFault::Kind::Garble:
            if (!line.empty()) {
                line[line.size() / 2] = '#';
            } else {
                line = "#";
            }
            return false;
        case LineFault::Kind::Delay:
            m_faults.delayNextReplyMs = happened.delayMs;
            return false;
        case LineFault::Kind::Replace:
            line = happened.text;
            return false;
    }
    return false;
}

}  // namespace varnow::sim
