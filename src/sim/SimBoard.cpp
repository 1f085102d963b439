/*
 * Simulates a board on a serial link. Receive takes each incoming chunk and either gathers an
 * echoed command line and hands it to HandleLine or the boot loader's handler, or, in an upload
 * mode, collects Base64 text up to "\r\r" or raw bytes up to the length in their header, and then
 * hands them to the matching Finish step. Every answer goes through Send, which stamps it with a
 * delivery time, queues it in m_outbox and leaves delivery to Flush on the scheduler. m_faults
 * bends these paths on request, and Restart(bool) takes the port away and brings it back in the
 * other mode.
 */
#include "SimBoard.h"

#include <algorithm>
#include <cctype>

#include "BoardCodec.h"
#include "CertificateImage.h"
#include "EnvironmentImage.h"
#include "SimBoardParts.h"
#include "common/Bytes.h"

namespace varnow::sim {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
// The port vanishes this long after a restart is asked for, so the answer to the request can still
// go out first.
constexpr std::uint64_t kUsbGoneAfterMs = 30;

// A small valid image of the given product, as a board leaves the factory with.
Bytes FactoryImage(std::uint8_t productId) {
    // The image is 1024 bytes of 0xFF. Its head carries the magic, a 16-bit 1, a CRC-16 of the
    // first 6 bytes, the product ID at byte 11 and zeros at bytes 12 to 15.
    Bytes image(1024, 0xFF);
    const char magic[] = "kFoS";
    std::copy_n(magic, 4, image.begin());
    WriteLe16(image, 4, 1);
    WriteLe16(image, 6, Crc16Of(ByteView(image).first(6)));
    image[11] = productId;
    std::fill_n(image.begin() + 12, 4, 0);
    // The head's one record names the image: "a", 0, its length, the name and a NUL.
    const std::string name = "factory image";
    // The record is 4 bytes of header, then the 13-byte name and its NUL, rounded up to a multiple
    // of 4: (4 + 13 + 1 + 3) / 4 * 4 = 20.
    const std::size_t recordLength = (4 + name.size() + 1 + 3) / 4 * 4;
    std::fill_n(image.begin() + 16, recordLength, 0);
    image[16] = 'a';
    WriteLe16(image, 18, static_cast<std::uint16_t>(recordLength));
    std::copy(name.begin(), name.end(), image.begin() + 20);
    // Byte 10 holds the head's length in 4-byte words: (16 + 20) / 4 = 9.
    image[10] = static_cast<std::uint8_t>((16 + recordLength) / 4);
    // The tail repeats the magic at 1016, zeros bytes 1020 and 1021, and ends with a CRC-16 of
    // bytes 1016 to 1021.
    std::copy_n(magic, 4, image.end() - 8);
    std::fill_n(image.end() - 4, 2, 0);
    WriteLe16(image, 1022, Crc16Of(ByteView(image).subspan(1016, 6)));
    return image;
}

}  // namespace

SimBoard::SimBoard(BoardConfig config, Scheduler& scheduler)
    : m_config(std::move(config)), m_scheduler(scheduler), m_random(m_config.seed) {
    // With startsWithImage false, m_kofs is left as it is, as the erased file system.
    if (m_config.startsWithImage) {
        m_kofs = FactoryImage(m_config.productId);
    }
    m_environment = environment::FactoryBlock({m_config.wlanRecords, m_config.productName});
    m_certificates = certificates::FactoryBlock();
    m_startedMs = m_scheduler.NowMs();
    // Sets m_adminKey from the configured password, so a board with a password starts locked.
    SetPassword(m_config.password);
}

void SimBoard::Restart() {
    m_startedMs = m_scheduler.NowMs();
    m_echo = true;
    m_framed = false;
    m_loggedIn = false;
    m_line.clear();
    m_mode = Mode::Commands;
    // m_lastDeliveryAt is kept, so a reply sent after the restart still cannot be due before one
    // that was dropped.
    m_outbox.clear();  // what was on its way is lost with the power
}

void SimBoard::Restart(bool bootLoader) {
    // The port goes away shortly after the answer, and comes back in the other mode.
    m_scheduler.After(kUsbGoneAfterMs, [this, bootLoader] {
        if (m_unplug) {
            m_unplug();
        }
        // ispMode switches only when the reboot is over. State is reset before replug, so whoever
        // reconnects finds a fresh session.
        m_scheduler.After(m_config.rebootMs, [this, bootLoader] {
            m_config.ispMode = bootLoader;
            Restart();
            if (m_replug) {
                m_replug();
            }
        });
    });
}

void SimBoard::Receive(ByteView bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t byte = bytes[i];
        // Text is taken in bulk. The kofs upload goes byte by byte through ReceiveData only while
        // an unplug fault is pending, so its bytes can be counted.
        if ((m_mode == Mode::KofsText && m_faults.unplugAfterTextBytes == 0) ||
            m_mode == Mode::EnvironmentText || m_mode == Mode::CertificateText) {
            const Mode mode = m_mode;
            // With no "\r\r" yet, the whole chunk was taken and the next chunk continues the text.
            if (!TakeText(bytes, i)) {
                return;
            }
            if (mode == Mode::KofsText) {
                FinishKofsText();
            } else if (mode == Mode::EnvironmentText) {
                FinishEnvironmentText();
            } else {
                FinishCertificateText();
            }
            // TakeText moved i onto the last byte of the terminator, so the loop's ++i carries on
            // with whatever followed it.
            continue;
        }
        if (m_mode != Mode::Commands) {
            ReceiveData(byte);
            continue;
        }
        const char c = static_cast<char>(byte);
        if (m_echo && !m_config.ispMode) {
            // A CR is echoed as CRLF and any other byte as itself. The boot loader echoes nothing.
            Send(c == kCr ? std::string("\r\n") : std::string(1, c));
        }
        if (c == kLf) {
            continue;
        }
        if (c != kCr) {
            m_line.push_back(c);
            continue;
        }
        const std::string line = std::move(m_line);
        m_line.clear();
        // Every line, even an empty one, is logged in m_commands. StreamHead counts these entries
        // to learn that a new command came. Only lines that are not empty get an m_answers entry
        // starting at 0.
        m_commands.push_back(line);
        if (!line.empty()) {
            m_answers.emplace_back(line, 0);
        }
        if (m_config.ispMode) {
            HandleBootLoaderLine(line);
        } else {
            HandleLine(line);
        }
    }
}

bool SimBoard::TakeText(ByteView bytes, std::size_t& i) {
    // Text arrives in bulk: take everything up to the "\r\r" that ends it.
    const std::size_t before = m_text.size();
    m_text.append(reinterpret_cast<const char*>(bytes.data()) + i, bytes.size() - i);
    // The search starts one byte back, so a terminator split across chunks is still found. For
    // example, text "AB\r" and a chunk "\rCD" give "AB\r\rCD". Then end is 2 and rest is 2; the
    // text is cut to "AB\r\r", and i = 3 - 2 - 1 = 0, so "CD" is read as commands.
    const std::size_t end = m_text.find("\r\r", before == 0 ? 0 : before - 1);
    if (end == std::string::npos) {
        return false;
    }
    const std::size_t rest = m_text.size() - (end + 2);
    m_text.resize(end + 2);
    i = bytes.size() - rest - 1;
    return true;
}

void SimBoard::ReceiveData(std::uint8_t byte) {
    switch (m_mode) {
        case Mode::KofsText:
            m_text.push_back(static_cast<char>(byte));
            // Without an m_unplug handler, the fault stays and the text simply completes.
            if (m_faults.unplugAfterTextBytes != 0 &&
                m_text.size() == m_faults.unplugAfterTextBytes && m_unplug) {
                m_faults.unplugAfterTextBytes = 0;  // the cable is pulled once
                m_mode = Mode::Commands;
                m_unplug();
                return;
            }
            if (m_text.ends_with("\r\r")) {
                FinishKofsText();
            }
            break;
        case Mode::TestBlock:
            m_raw.push_back(byte);
            // A firmware shorter than the test block is the whole block: its header tells.
            if (m_raw.size() == std::min(kTestBlockSize, ExpectedRawLength().value_or(SIZE_MAX))) {
                FinishTestBlock();
            }
            break;
        case Mode::FirmwareImage:
            m_raw.push_back(byte);
            // An empty optional never compares equal, so an image without a plausible length is
            // ended only by WatchIdle.
            if (m_raw.size() == ExpectedRawLength()) {
                FinishFirmwareImage();
            }
            break;
        case Mode::EnvironmentText:
        case Mode::CertificateText:
        case Mode::Commands:
            break;
    }
}

std::optional<std::size_t> SimBoard::ExpectedRawLength() const {
    // The image's length stands in its header; without a plausible one, the end is where the
    // bytes stop coming.
    const std::size_t expected = m_raw.size() >= 8 ? ReadLe32(m_raw, 4) : 0;
    return expected >= 16 ? std::optional<std::size_t>(expected) : std::nullopt;
}

void SimBoard::WatchIdle(std::uint64_t idleMs, int patience) {
    // Each call bumps the generation, so only the newest of the pending timers acts; older ones
    // return.
    const std::uint64_t generation = ++m_rawGeneration;
    const std::size_t size = m_raw.size();
    m_scheduler.After(idleMs, [this, generation, size, idleMs, patience] {
        if (generation != m_rawGeneration || m_mode == Mode::Commands) {
            return;
        }
        if (m_raw.size() != size) {
            // New bytes since the last look restore full patience.
            WatchIdle(idleMs, kRawPatience);
        } else if (m_raw.size() < ExpectedRawLength().value_or(0) && patience > 0) {
            // A length known and not yet reached: the sender is only slow (for a while).
            WatchIdle(idleMs, patience - 1);
        } else if (m_mode == Mode::TestBlock) {
            FinishTestBlock();
        } else if (m_mode == Mode::FirmwareImage) {
            FinishFirmwareImage();
        }
    });
}

void SimBoard::FinishKofsText() {
    m_mode = Mode::Commands;
    codec::DecodeBase64(m_text, m_kofs);
    m_text.clear();
    Reply("412 stored");
    if (!m_faults.silentAfterStored) {
        Reply("602 0 STOP kofs 0");
    }
}

void SimBoard::FinishEnvironmentText() {
    m_mode = Mode::Commands;
    Bytes block;
    const bool decoded = codec::DecodeBase64(m_text, block);
    m_text.clear();
    // A bad block is answered with 502 and its reason, and the block held so far stays.
    const std::string problem = decoded ? environment::Problem(block) : "not Base64";
    if (!problem.empty()) {
        Reply("502 " + problem);
        return;
    }
    // With settingsReplaced, the board still answers "stored", but it keeps a factory block under
    // another product name.
    m_environment = m_faults.settingsReplaced
                        ? environment::FactoryBlock({m_config.wlanRecords, "replaced by the board"})
                        : std::move(block);
    Reply("412 stored");
}

void SimBoard::FinishCertificateText() {
    m_mode = Mode::Commands;
    Bytes block;
    const bool decoded = codec::DecodeBase64(m_text, block);
    m_text.clear();
    const std::string problem = decoded ? certificates::Problem(block) : "not Base64";
    if (!problem.empty()) {
        Reply("502 " + problem);
        return;
    }
    const std::string& reply = m_faults.certificateReply;
    // The block is kept only when the configured reply starts with 4 or 6. An empty reply keeps
    // nothing and answers nothing.
    if (reply.starts_with('4') || reply.starts_with('6')) {
        m_certificates = std::move(block);
    }
    if (!reply.empty()) {
        Reply(reply);
    }
}

void SimBoard::HandleLine(const std::string& line) {
    if (line.empty()) {
        // With echo on, the CR's echo already gave a CRLF.
        if (!m_echo) {
            Send("\r\n");  // an empty line is answered by one, echo or not
        }
        return;
    }
    // The longest command name that the line starts with, at a word boundary.
    const CommandTable::value_type* best = nullptr;
    for (const auto& entry : Commands()) {
        const std::string& name = entry.first;
        // A name matches the whole line or a prefix followed by a space. When names share a
        // prefix, the longest one that matches wins. line[name.size()] exists because the line
        // starts with the name and is not equal to it.
        const bool matches = line == name || (line.starts_with(name) && line[name.size()] == ' ');
        if (matches && (best == nullptr || name.size() > best->first.size())) {
            best = &entry;
        }
    }
    if (best == nullptr) {
        Reply("501 unknown command");
        return;
    }
    // An ignored command was echoed but gets no answer at all, not even 501 or 504.
    if (m_faults.ignoredCommands.count(best->first) != 0) {
        return;
    }
    if (const auto late = m_faults.lateCommands.find(best->first);
        late != m_faults.lateCommands.end()) {
        // The delay applies to the next Send, even if that is a 504 or 501.
        m_faults.delayNextReplyMs = late->second;
    }
    if (Locked(best->first)) {
        Reply("504 login required");
        return;
    }
    if (m_faults.refusedCommands.count(best->first) != 0) {
        Reply("501 not known");
        return;
    }
    const std::string_view arguments =
        std::string_view(line).substr(std::min(line.size(), best->first.size() + 1));
    best->second(*this, arguments);
}

bool SimBoard::Locked(std::string_view command) const {
    // Only auth commands and "get id mcu" pass while a key is set and nobody is logged in.
    return m_adminKey.has_value() && !m_loggedIn && !command.starts_with("auth") &&
           command != "get id mcu";
}

void SimBoard::Send(std::string bytes) {
    // In silence, or with no output, bytes are dropped rather than queued.
    if (m_faults.silent || !m_output) {
        return;
    }
    // Everything leaves in the order it was sent, however late one piece is.
    const std::uint64_t now = m_scheduler.NowMs();
    // Latency 2 and a 100 ms fault delay at t=0 put a reply at 102. A piece sent at t=1 would be
    // due at 3, but it waits until 102.
    const std::uint64_t at =
        std::max(now + m_config.latencyMs + m_faults.delayNextReplyMs, m_lastDeliveryAt);
    m_faults.delayNextReplyMs = 0;
    m_lastDeliveryAt = at;
    m_outbox.push_back({at, std::move(bytes)});
    if (!m_flushScheduled) {
        ScheduleFlush();
    }
}

void SimBoard::ScheduleFlush() {
    m_flushScheduled = true;
    const std::uint64_t now = m_scheduler.NowMs();
    // Due times never decrease, so the front piece is the earliest.
    const std::uint64_t at = m_outbox.front().at;
    m_scheduler.After(at > now ? at - now : 0, [this] { Flush(); });
}

void SimBoard::Flush() {
    m_flushScheduled = false;
    const std::uint64_t now = m_scheduler.NowMs();
    std::string due;
    // All pieces that are due are joined into a single output call.
    while (!m_outbox.empty() && m_outbox.front().at <= now) {
        due += m_outbox.front().bytes;
        m_outbox.pop_front();
    }
    if (!due.empty() && m_output) {
        m_output(due);
    }
    if (!m_outbox.empty()) {
        ScheduleFlush();
    }
}

void SimBoard::SendBulk(ByteView bytes) {
    for (const std::string& line : codec::EncodeBase64Lines(Bytes(bytes.begin(), bytes.end()))) {
        Reply(line);
    }
    Reply("411 end");
}

void SimBoard::SendUnsolicited(std::string_view line) {
    Reply(line);
}

void SimBoard::StreamHead(std::size_t commandsBefore, int lines) {
    // Stops at the next command (or after an hour of lines).
    if (m_commands.size() != commandsBefore || lines == 0) {
        return;
    }
    Reply("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0MTEgMjM0NTY3ODkwYWJjZGVmZ2hpamts");
    m_scheduler.After(500,
                      [this, commandsBefore, lines] { StreamHead(commandsBefore, lines - 1); });
}

void SimBoard::SetPassword(const std::optional<std::string>& password) {
    // With no password, no key is set and Locked never holds.
    m_adminKey.reset();
    if (password) {
        // The key is made from the password together with the configured MCU ID.
        m_adminKey = codec::AdminKey(*password, m_config.mcuId);
    }
}

}  // namespace varnow::sim
