/*
 * Checks the text forms the board's values should have. From them it lists, by name, which
 * ProductInfo or NetworkInfo fields came damaged. NamedUnreadable looks a name up in such a list,
 * and MarkUnreadable overwrites the listed network values with a mark. The names used here are the
 * ones ProductInfoLines and MarkUnreadable look up, so the places must agree.
 */
#include "info/ValueForms.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <tuple>

#include "common/PrintableText.h"
#include "settings/AddressText.h"

namespace varnow {
namespace {

// The cast to unsigned char keeps bytes of 0x80 and above from reaching isxdigit as negative
// values, which is undefined behaviour.
bool Hex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool Digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

bool IsFibId(std::string_view text) {
    // Exactly 32 hex digits, in either case.
    return text.size() == 32 && std::all_of(text.begin(), text.end(), Hex);
}

bool IsMacAddress(std::string_view text) {
    // Either 12 bare hex digits or the 17-character form with separators.
    if (text.size() == 12) {
        return std::all_of(text.begin(), text.end(), Hex);
    }
    if (text.size() != 17) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Positions 2, 5, 8, 11 and 14 are separators. ':' and '-' may be mixed, so
        // "00:11-22:33:44:55" passes.
        const bool separator = i % 3 == 2;
        if (separator ? (text[i] != ':' && text[i] != '-') : !Hex(text[i])) {
            return false;
        }
    }
    return true;
}

bool IsDottedQuad(std::string_view text) {
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int part = 0; part < 4; ++part) {
        unsigned value = 256;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || next == at || next - at > 3 || value > 255) {
            return false;
        }
        at = next;
        // The post-increment steps over the dot; the fourth part needs none after it.
        if (part < 3 && (at == end || *at++ != '.')) {
            return false;
        }
    }
    return at == end;
}

bool IsDecimal(std::string_view text) {
    // One leading minus is allowed: "-42" passes, while "-" and "" fail.
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    return !text.empty() && std::all_of(text.begin(), text.end(), Digit);
}

bool IsIpv6Text(std::string_view text) {
    // The board writes its addresses in lower case, maybe with a zone or a prefix after them.
    const std::string_view address = text.substr(0, text.find_first_of("%/"));
    return ParseIpv6Text(address).has_value();
}

bool IsWord(std::string_view text) {
    // Empty text fails. The space is allowed so that "WPA2 PSK" passes as one word.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' ||
               c == '/' || c == '+' || c == ' ';
    });
}

bool IsNameText(std::string_view text) {
    const bool characters = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above pass this test; whether they form valid UTF-8 is checked next.
        return byte >= 0x80 || std::isalnum(byte) != 0 ||
               std::string_view(" .-_/+(),:").find(c) != std::string_view::npos;
    });
    return characters && IsValidUtf8(AsBytes(text));
}

std::vector<std::string> UnreadableValues(const ProductInfo& info) {
    std::vector<std::string> unreadable;
    if (!IsFibId(info.fibId)) {
        unreadable.push_back("fib_id");
    }
    if (!IsMacAddress(info.mac)) {
        unreadable.push_back("mac");
    }
    if (!IsDecimal(info.uptimeReply)) {
        unreadable.push_back("uptime");
    }
    // A damaged head marks the name even if the part that arrived looks fine.
    if (info.headDamaged || !IsNameText(info.kofsName)) {
        unreadable.push_back("kofs_name");
    }
    if (!IsNameText(info.firmwareName)) {
        unreadable.push_back("firmware_name");
    }
    return unreadable;
}

std::vector<std::string> UnreadableValues(const NetworkInfo& info) {
    std::vector<std::string> unreadable;
    const std::pair<const char*, const std::string*> quads[] = {{"ipv4.address", &info.ipv4Address},
                                                                {"ipv4.netmask", &info.subnetMask},
                                                                {"ipv4.gateway", &info.gateway},
                                                                {"ipv4.dns", &info.nameServer}};
    for (const auto& [name, value] : quads) {
        if (!IsDottedQuad(*value)) {
            unreadable.push_back(name);
        }
    }
    if (!IsDecimal(info.conflictCountReply)) {
        unreadable.push_back("conflict.count");
    }
    // The MAC and time of a conflict are checked only when a conflict was counted, since otherwise
    // they were never asked and are empty.
    if (info.conflictCount > 0) {
        if (!IsMacAddress(info.conflictMac)) {
            unreadable.push_back("conflict.mac");
        }
        if (!IsDecimal(info.conflictSecondsReply)) {
            unreadable.push_back("conflict.seconds");
        }
    }
    // The link-local address is checked even when it is empty, unlike the global address and the
    // IPv6 gateway below.
    if (!IsIpv6Text(info.linkLocal)) {
        unreadable.push_back("ipv6.link_local");
    }
    // A board without a global address or an IPv6 gateway says nothing for them.
    for (const auto& [name, value] :
         {std::pair{"ipv6.global", &info.global}, std::pair{"ipv6.gateway", &info.gateway6}}) {
        if (!value->empty() && !IsIpv6Text(*value)) {
            unreadable.push_back(name);
        }
    }
    if (!IsDecimal(info.prefix6Reply)) {
        unreadable.push_back("ipv6.prefix");
    }
    // The signal is checked only with the wireless LAN up and a non-empty reply.
    if (!info.mode.empty() && !info.signal.empty() && !IsDecimal(info.signal)) {
        unreadable.push_back("wlan.signal");
    }
    if (!info.mode.empty() && !IsWord(info.mode)) {
        unreadable.push_back("wlan.mode");
    }
    // Only the length is checked: at most 32 bytes, with any content.
    if (info.ssid.size() > 32) {  // the longest SSID there is
        unreadable.push_back("wlan.ssid");
    }
    for (const auto& [name, table, ipv6] :
         {std::tuple{"arp", &info.arp, false}, std::tuple{"neighbours", &info.neighbours, true}}) {
        const bool v6 = ipv6;  // a structured binding cannot be captured everywhere yet
        // An empty table passes; a single bad line marks the whole table.
        const bool sound = std::all_of(table->begin(), table->end(),
                                       [v6](const std::string& l) { return IsTableEntry(l, v6); });
        if (!sound) {
            unreadable.push_back(name);
        }
    }
    // With the wireless LAN up, its security is named in words ("WPA2", "PSK", "CCMP").
    if (!info.mode.empty()) {
        for (const auto& [name, value] : {std::pair{"wlan.security", &info.security},
                                          std::pair{"wlan.certification", &info.certification},
                                          std::pair{"wlan.encryption", &info.encryption}}) {
            if (!IsWord(*value)) {
                unreadable.push_back(name);
            }
        }
    }
    return unreadable;
}

bool IsTableEntry(std::string_view line, bool ipv6) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        // std::min turns npos into the line's end for the last word.
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    if (words.size() < 2 || !(ipv6 ? IsIpv6Text(words[0]) : IsDottedQuad(words[0])) ||
        !IsMacAddress(words[1])) {
        return false;
    }
    return std::all_of(words.begin() + 2, words.end(), IsWord);
}

bool NamedUnreadable(const std::vector<std::string>& unreadable, std::string_view name) {
    return std::find(unreadable.begin(), unreadable.end(), name) != unreadable.end();
}

NetworkInfo MarkUnreadable(NetworkInfo info, const std::vector<std::string>& unreadable,
                           const std::string& mark) {
    // Only the names in this table and the two table names below are overwritten; a listed name
    // not found here leaves its field as it was read.
    const std::pair<const char*, std::string*> texts[] = {
        {"ipv4.address", &info.ipv4Address},
        {"ipv4.netmask", &info.subnetMask},
        {"ipv4.gateway", &info.gateway},
        {"ipv4.dns", &info.nameServer},
        {"ipv6.link_local", &info.linkLocal},
        {"ipv6.global", &info.global},
        {"ipv6.gateway", &info.gateway6},
        {"conflict.mac", &info.conflictMac},
        {"wlan.signal", &info.signal},
        {"wlan.mode", &info.mode},
        {"wlan.ssid", &info.ssid},
        {"wlan.security", &info.security},
        {"wlan.certification", &info.certification},
        {"wlan.encryption", &info.encryption}};
    for (const auto& [name, text] : texts) {
        if (NamedUnreadable(unreadable, name)) {
            *text = mark;
        }
    }
    for (const auto& [name, table] :
         {std::pair{"arp", &info.arp}, std::pair{"neighbours", &info.neighbours}}) {
        if (NamedUnreadable(unreadable, name)) {
            *table = {mark};
        }
    }
    // The caller's NetworkInfo is untouched; the marked copy is returned.
    return info;
}

}  // namespace varnow
