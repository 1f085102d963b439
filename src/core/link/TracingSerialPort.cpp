/*
 * Sits between the link and a port and passes every call through. It writes one stamped trace line
 * per open, close, read and write. WriteCommand decides which direction is withheld. Write then
 * stops withholding at a "\r\r", and Read stops when a "411 " reply line arrives, found across
 * reads through m_receivedTail. Open clears both flags, so a block cut short by a reopen hides
 * nothing after it.
 */
#include "link/TracingSerialPort.h"

#include <cstdio>

namespace varnow {
namespace {

// For example, 40 secret bytes are traced as "[40 bytes withheld]".
std::string Withheld(std::size_t count) {
    std::string text = "[";
    text += std::to_string(count);
    text += " bytes withheld]";
    return text;
}

}  // namespace

std::string TracingSerialPort::Stamp() const {
    char stamp[32];
    // Ten columns with three decimals, for example 2.5 s gives "     2.500". The short-write line
    // in Written is padded with spaces to line up after it.
    std::snprintf(stamp, sizeof stamp, "%10.3f", m_seconds());
    return stamp;
}

int TracingSerialPort::Open(const std::string& name) {
    const int result = m_port.Open(name);
    m_withholdingSent = m_withholdingReceived = false;
    m_trace.Line(Stamp() + " = open " + name + " -> " + std::to_string(result));
    return result;
}

std::size_t TracingSerialPort::Read(std::span<std::uint8_t> buffer) {
    const std::size_t count = m_port.Read(buffer);
    // A read of nothing leaves no trace line and keeps the withholding state.
    if (count == 0) {
        return count;
    }
    const ByteView bytes(buffer.data(), count);
    // The read that ends the block is withheld whole, including its "411 " line and anything after
    // it.
    if (m_withholdingReceived) {
        m_withholdingReceived = !EndsReceivedBlock(bytes);
        Record('<', Withheld(count));
    } else {
        Record('<', Escape(bytes));
    }
    return count;
}

bool TracingSerialPort::EndsReceivedBlock(ByteView bytes) {
    // The block ends with the reply "411 " at the start of a line (after STX or a line feed).
    // Base64 never holds a space, so a data line that happens to begin with "411" does not.
    m_receivedTail.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const bool ended = m_receivedTail.find(
                           "\x02"
                           "411 ") != std::string::npos ||
                       m_receivedTail.find("\n411 ") != std::string::npos;
    // Four kept bytes are enough: the five-byte marker has at least one byte in the new read. For
    // example, "\n411" kept, then " " arriving, is found.
    if (m_receivedTail.size() > 4) {
        m_receivedTail.erase(0, m_receivedTail.size() - 4);
    }
    // Cleared once found, so the old marker cannot end the next block at once.
    if (ended) {
        m_receivedTail.clear();
    }
    return ended;
}

std::string TracingSerialPort::ShownCommand(ByteView bytes, Secrecy secrecy) {
    // A new command: whatever block was coming has ended. The login's challenge ("413") is
    // withheld with its answer: the two together would let anyone test guesses offline.
    m_receivedTail.clear();
    m_withholdingReceived = secrecy == Secrecy::Reply;
    m_withholdingSent = secrecy == Secrecy::FollowingText;
    if (secrecy != Secrecy::Arguments) {
        return Escape(bytes);
    }
    // Its name (its first two words) is kept.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // For example, "a b c" (5 bytes) shows "a b [5 bytes withheld]". With no second space, as in
    // "a b", only the count is shown.
    const std::size_t first = text.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : text.find(' ', first + 1);
    std::string shown(text.substr(0, second == std::string_view::npos ? 0 : second));
    return (shown.empty() ? "" : shown + ' ') + Withheld(bytes.size());
}

std::string TracingSerialPort::ShownText(ByteView bytes) {
    if (!m_withholdingSent) {
        return Escape(bytes);
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The write holding "\r\r" is still withheld whole; the writes after it show again.
    m_withholdingSent = text.find("\r\r") == std::string_view::npos;
    return Withheld(bytes.size());
}

std::size_t TracingSerialPort::WriteCommand(ByteView bytes, Secrecy secrecy) {
    return Written(bytes, ShownCommand(bytes, secrecy));
}

std::size_t TracingSerialPort::Write(ByteView bytes) {
    return Written(bytes, ShownText(bytes));
}

std::size_t TracingSerialPort::Written(ByteView bytes, const std::string& shown) {
    const std::size_t count = m_port.Write(bytes);
    Record('>', shown);
    // The trace keeps the text meant to be written, then adds a line saying how many bytes
    // actually went.
    if (count != bytes.size()) {
        m_trace.Line("           ! wrote " + std::to_string(count) + " of " +
                     std::to_string(bytes.size()));
    }
    return count;
}

void TracingSerialPort::Close() {
    // Closing a port that is not open is passed on but leaves no trace line.
    if (m_port.IsOpen()) {
        m_trace.Line(Stamp() + " = close");
    }
    m_port.Close();
}

void TracingSerialPort::Record(char direction, const std::string& text) {
    m_trace.Line(Stamp() + ' ' + direction + ' ' + text);
}

std::string TracingSerialPort::Escape(ByteView bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        switch (byte) {
            case '\r':
                text += "\\r";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\\':
                text += "\\\\";
                break;
            default:
                // Printable ASCII stays as is, and other bytes become "\x" plus two hex digits
                // (0x02 gives "\x02"). Backslash is doubled, so a literal "\x" in the data reads
                // differently from an escape.
                if (byte >= 0x20 && byte < 0x7F) {
                    text.push_back(static_cast<char>(byte));
                } else {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
                    text += hex;
                }
        }
    }
    return text;
}

}  // namespace varnow
