#include <algorithm>
#include <cctype>
#include <string>

#include "BoardCodec.h"
#include "NetworkQueries.h"
#include "SimBoard.h"
#include "SimBoardParts.h"

namespace varnow::sim {
namespace {

constexpr const char* kKofsCapacityKib = "3741";

// The hash the board reports of its image: SHA-1 of the bytes after the 16-byte head.
std::string ImageHashOf(const Bytes& image) {
    constexpr std::size_t kHashedFrom = 16;
    return image.size() > kHashedFrom
               ? codec::Sha1Hex(image.data() + kHashedFrom, image.size() - kHashedFrom)
               : codec::Sha1Hex(nullptr, 0);
}

}  // namespace

// What the board does with each of its commands, one row a command: adding a command to the
// board is adding its row. The command is the longest name a line starts with, at a word
// boundary; what follows is its arguments.
const SimBoard::CommandTable& SimBoard::Commands() {
    static const CommandTable table = {
        {"set esc",
         [](SimBoard& board, std::string_view arguments) {
             board.m_framed = arguments == "02";
             board.Reply("410 OK");
         }},
        {"set echo",
         [](SimBoard& board, std::string_view arguments) {
             board.m_echo = arguments != "0";
             board.Reply("410 OK");
         }},
        {"get id pdb",
         [](SimBoard& board, std::string_view) {
             if (!board.m_config.pdbLine) {
                 board.Reply("501 no such id");
                 return;
             }
             board.Reply(*board.m_config.pdbLine);
             board.Reply("410 OK");
         }},
        {"get sys kofs",
         [](SimBoard& board, std::string_view) {
             board.Reply(kKofsCapacityKib);
             board.Reply("410 OK");
         }},
        {"get state",
         [](SimBoard& board, std::string_view) {
             board.Reply("0 run");
             board.Reply("410 OK");
         }},
        {"get id kofs",
         [](SimBoard& board, std::string_view) {
             board.Reply("kofs sample image");
             board.Reply("410 OK");
         }},
        {"get id fib",
         [](SimBoard& board, std::string_view) {
             for (const auto& line : board.m_config.fibLines) {
                 board.Reply(line);
             }
             board.Reply("410 OK");
         }},
        {"get id mcu",
         [](SimBoard& board, std::string_view) {
             if (!board.m_config.mcuIdSupported) {
                 board.Reply("501 no such id");
                 return;
             }
             board.Reply(board.m_config.mcuId);
             board.Reply("410 OK");
         }},
        {"set state", [](SimBoard& board, std::string_view) { board.Reply("410 OK"); }},
        {"auth chap",
         [](SimBoard& board, std::string_view) {
             Bytes challenge(16);
             for (auto& byte : challenge) {
                 byte = static_cast<std::uint8_t>(board.m_random() & 0xFF);
             }
             board.m_challenge = challenge;
             board.Reply("413 " + codec::ToHex(challenge));
         }},
        {"auth hash",
         [](SimBoard& board, std::string_view arguments) {
             const codec::Bytes key = board.m_adminKey.value_or(codec::Bytes(32, 0));
             if (!board.m_challenge.empty() &&
                 arguments == codec::LoginAnswer(board.m_challenge, key)) {
                 board.m_loggedIn = true;
                 board.m_challenge.clear();
                 board.Reply("410 OK");
             } else {
                 // The challenge stays: the tool answers it again with the next password it is
                 // given.
                 board.Reply("504 wrong password");
             }
         }},
        {"erase kofs",
         [](SimBoard& board, std::string_view) {
             board.m_kofs.clear();
             board.Reply("410 OK");
         }},
        {"recv kofs",
         [](SimBoard& board, std::string_view) {
             board.m_text.clear();
             board.m_text.reserve(6 * 1024 * 1024);  // room for the largest upload text
             board.m_mode = Mode::KofsText;
         }},
        {"get id kofs hash",
         [](SimBoard& board, std::string_view) {
             std::string hash = ImageHashOf(board.m_kofs);
             if (board.m_faults.wrongHash) {
                 hash[0] = hash[0] == '0' ? '1' : '0';
             }
             if (board.m_faults.upperCaseHash) {
                 std::transform(hash.begin(), hash.end(), hash.begin(), [](char c) {
                     return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                 });
             }
             board.Reply(hash);
             board.Reply("410 OK");
         }},
        {"send kofs head",
         [](SimBoard& board, std::string_view) {
             if (board.m_faults.endlessHead) {
                 return board.StreamHead(board.m_commands.size(), 7200);
             }
             const std::size_t headBytes =
                 board.m_kofs.size() > 10 ? std::max<std::size_t>(16, 4u * board.m_kofs[10]) : 0;
             board.SendBulk(ByteView(board.m_kofs).first(std::min(headBytes, board.m_kofs.size())));
         }},
        {"send tail",
         [](SimBoard& board, std::string_view) {
             // Without a firmware name the tail holds no "A" record.
             Bytes block{static_cast<std::uint8_t>(board.m_config.firmwareName.empty() ? 'B' : 'A'),
                         0, 0, 0};
             block.insert(block.end(), board.m_config.firmwareName.begin(),
                          board.m_config.firmwareName.end());
             block.push_back(0);
             WriteLe16(block, 2, static_cast<std::uint16_t>(block.size()));
             board.SendBulk(block);
         }},
        {"reboot isp",
         [](SimBoard& board, std::string_view) {
             board.Reply("410 OK");
             board.Restart(true);
         }},
        {"reboot sys",
         [](SimBoard& board, std::string_view) {
             board.Reply("410 OK");
             board.Restart(false);
         }},
        // "reboot psk 10 " and the 38-byte password record in hexadecimal: set (flag 1, key CRC,
        // the admin key) or delete (all zero), each with the CRC of its first 36 bytes at the end.
        {"reboot psk",
         [](SimBoard& board, std::string_view arguments) {
             const std::string_view hex =
                 arguments.substr(std::min<std::size_t>(3, arguments.size()));
             Bytes record;
             for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
                 const int high = std::isxdigit(static_cast<unsigned char>(hex[i]))
                                      ? std::stoi(std::string(1, hex[i]), nullptr, 16)
                                      : -1;
                 const int low = std::isxdigit(static_cast<unsigned char>(hex[i + 1]))
                                     ? std::stoi(std::string(1, hex[i + 1]), nullptr, 16)
                                     : -1;
                 if (high < 0 || low < 0) {
                     break;
                 }
                 record.push_back(static_cast<std::uint8_t>(high * 16 + low));
             }
             const bool sound = arguments.starts_with("10 ") && record.size() == 38 &&
                                codec::Crc16(record.data(), 36) == ReadLe16(record, 36);
             if (!sound) {
                 board.Reply("502 bad password record");
                 return;
             }
             if (record[0] == 1) {
                 board.m_adminKey = Bytes(record.begin() + 4, record.begin() + 36);
             } else {
                 board.m_adminKey.reset();
             }
             board.Restart(false);
         }},
        {"send envs",
         [](SimBoard& board, std::string_view) { board.SendBulk(board.m_environment); }},
        {"recv envs",
         [](SimBoard& board, std::string_view) {
             if (board.m_faults.settingsRefused) {
                 board.Reply("501 settings locked");
                 return;
             }
             if (board.m_faults.settingsEarly412) {
                 board.Reply("412 stored");  // and it takes nothing
                 board.Reply("600 send settings");
                 return;
             }
             board.Reply("600 send settings");
             if (board.m_faults.settingsTwice600) {
                 board.Reply("600 send settings");
             }
             board.m_text.clear();
             board.m_mode = Mode::EnvironmentText;
         }},
        {"send envc",
         [](SimBoard& board, std::string_view) {
             if (board.m_certificates.empty()) {
                 board.Reply("501 no certificates");
                 return;
             }
             board.SendBulk(board.m_certificates);
         }},
        {"recv envc",
         [](SimBoard& board, std::string_view) {
             if (board.m_faults.certificatesRefused) {
                 board.Reply("501 certificates locked");
                 return;
             }
             board.m_text.clear();
             board.m_mode = Mode::CertificateText;  // the text follows at once, without a "600 "
         }},
        {"get id fib mac",
         [](SimBoard& board, std::string_view) {
             std::string_view lines = board.m_config.network.mac;  // one line each, as given
             for (std::size_t end; (end = lines.find('\n')) != std::string_view::npos;
                  lines.remove_prefix(end + 1)) {
                 board.Reply(lines.substr(0, end));
             }
             board.Reply(lines);
             board.Reply("410 OK");
         }},
        {"get sys uptime",
         [](SimBoard& board, std::string_view) {
             board.Reply(std::to_string((board.m_scheduler.NowMs() - board.m_startedMs) /
                                        10));  // hundredths of a second
             board.Reply("410 OK");
         }},
        // "pid net0 ioctl get ipaddr": a query of one of its network interfaces.
        {"pid",
         [](SimBoard& board, std::string_view arguments) {
             const std::string_view ioctl = " ioctl get ";
             const std::size_t at = arguments.find(ioctl);
             if (at == std::string_view::npos) {
                 board.Reply("501 unknown command");
                 return;
             }
             const std::string query = std::string(arguments.substr(0, at)) + " " +
                                       std::string(arguments.substr(at + ioctl.size()));
             if (board.m_faults.silentQueries.count(query) != 0) {
                 return;
             }
             const auto lines =
                 board.m_faults.refusedQueries.count(query) != 0
                     ? std::nullopt
                     : AnswerQuery(query, board.m_config.network, board.m_environment,
                                   board.m_faults.endlessTables);
             if (!lines) {
                 board.Reply("501 no such value");
                 return;
             }
             for (const std::string& line : *lines) {
                 board.Reply(line);
             }
             board.Reply("410 OK");
         }},
    };
    return table;
}

}  // namespace varnow::sim
