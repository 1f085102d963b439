#include "settings/SettingsEditor.h"

#include <algorithm>
#include <charconv>

#include "common/BoardText.h"
#include "common/Utf8Text.h"
#include "settings/AddressText.h"
#include "settings/Dot1xCredentials.h"
#include "settings/FieldText.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

const std::vector<std::string> kModes{"static", "dhcp"};
const std::vector<std::string> kTopologies{"adhoc", "infrastructure", "softap"};
const std::vector<std::string> kDot1x{"off", "eap-tls", "eap-ttls", "peap"};
const std::vector<std::string> kPhys{"none", "802.11", "802.11b", "802.11b/g"};

std::optional<bool> OnOff(const std::string& value) {
    if (value == "on" || value == "yes" || value == "true" || value == "1")
        return true;
    if (value == "off" || value == "no" || value == "false" || value == "0")
        return false;
    return std::nullopt;
}

std::optional<int> Choice(const std::string& value, const std::vector<std::string>& choices) {
    const auto found = std::find(choices.begin(), choices.end(), value);
    return found == choices.end() ? std::nullopt
                                  : std::optional<int>(static_cast<int>(found - choices.begin()));
}

std::string Joined(const std::vector<std::string>& choices) {
    std::string text;
    for (const std::string& choice : choices) {
        text += (text.empty() ? "" : ", ") + choice;
    }
    return text;
}

std::optional<Ipv4Address> Ipv4(const std::string& value) {
    return ParseDottedQuad(value);
}

std::optional<int> Channel(const std::string& value) {
    if (value == "auto") {
        return 0;
    }
    int channel = -1;
    const auto [next, error] = std::from_chars(value.data(), value.data() + value.size(), channel);
    if (error != std::errc() || next != value.data() + value.size() || channel < 0 ||
        channel > 13) {
        return std::nullopt;
    }
    return channel;
}

// Secrets are never repeated back, not even wrong ones.
// A value not of the key's form: the text names the form, in the reader's language, and
// never repeats a secret.
SettingRefusal ValueError(int form, const std::string& key, const std::string& given,
                          const std::string& choices = {}) {
    const std::string shown = SettingsEditor::IsSecret(key) ? "..." : given;
    return choices.empty() ? SettingRefusal{form, {key, shown}}
                           : SettingRefusal{form, {key, choices, shown}};
}

SettingRefusal Locked(const std::string& key, const std::string& condition) {
    return SettingRefusal{kCliSettingLocked, {key, condition}};
}

SettingValue Address(const Ipv4Address& address) {
    return DottedQuad(address);
}

SettingValue Address6(const std::array<std::uint8_t, 16>& address) {
    return FormatIpv6Text(address);
}

template <std::size_t N>
SettingValue Text(const std::array<std::uint8_t, N>& field) {
    return BoardTextToUtf8(UpToFirstNul(field));
}

SettingValue Word(const std::string& text) {
    return text;
}

SettingValue Number(long long number) {
    return number;
}

SettingValue Flag(bool on) {
    return on;
}

template <std::size_t N>
bool IsSet(const std::array<std::uint8_t, N>& field) {
    return field[0] != 0;
}

// The forms of the values, each refusing with the text that names it.
std::optional<SettingRefusal> ChoiceForm(const std::string& key, const std::string& value,
                                         const std::vector<std::string>& choices) {
    if (Choice(value, choices)) {
        return std::nullopt;
    }
    return ValueError(kCliSettingChoice, key, value, Joined(choices));
}

std::optional<SettingRefusal> Form(bool sound, int text, const std::string& key,
                                   const std::string& value) {
    return sound ? std::nullopt : std::optional<SettingRefusal>(ValueError(text, key, value));
}

std::optional<SettingRefusal> OnOffForm(const std::string& key, const std::string& value) {
    return Form(OnOff(value).has_value(), kCliSettingOnOff, key, value);
}

std::optional<SettingRefusal> Ipv4Form(const std::string& key, const std::string& value) {
    const std::optional<Ipv4Address> address = Ipv4(value);
    if (address && key == "ipv4.netmask" && !IsContiguousMask(*address)) {
        return SettingRefusal{kMsgNetmaskGaps, {DottedQuad(*address)}};
    }
    if (address && key == "ipv4.address" && !IsHostAddress(*address)) {
        return SettingRefusal{kMsgAddressUnusable, {DottedQuad(*address)}};
    }
    if (address && key == "ipv4.gateway" && !IsHostAddress(*address)) {
        return SettingRefusal{kMsgGatewayUnusable, {DottedQuad(*address)}};
    }
    return Form(address.has_value(), kCliSettingIpv4, key, value);
}

// A text field's refusal: too many bytes as the board stores it, or a control character.
std::optional<SettingRefusal> FieldRefusal(const std::string& value, std::size_t byteLimit,
                                           int tooLong, int control) {
    switch (CheckFieldText(value, byteLimit)) {
        case FieldTextProblem::TooLong:
            return SettingRefusal{tooLong, TooLongArgs(value, byteLimit)};
        case FieldTextProblem::ControlCharacter:
            return SettingRefusal{control, {}};
        case FieldTextProblem::None:
            break;
    }
    return std::nullopt;
}

// How each value is read from a settings block.
using Shown = std::optional<SettingValue>;

template <std::uint32_t Bit>
Shown NetworkFlag(const EnvironmentData& data) {
    return Flag((data.store.networkFlags & Bit) != 0);
}

template <std::uint32_t Bit>
Shown WlanFlag(const EnvironmentData& data) {
    return Flag((data.store.wlanWord & Bit) != 0);
}

template <auto Field>
Shown Ipv4Of(const EnvironmentData& data) {
    return Address(data.store.*Field);
}

template <auto Field>
Shown Ipv6Of(const EnvironmentData& data) {
    return Address6(data.store.*Field);
}

// A word from a list by its index in a field of the wireless LAN word; the number where the
// list has none.
Shown WordOrNumber(std::uint32_t index, const std::vector<std::string>& words) {
    return index < words.size() ? Word(words[index]) : Number(index);
}

Shown Topology(const EnvironmentData& data) {
    return WordOrNumber(data.store.wlanWord & kWlanTopologyMask, kTopologies);
}

Shown ChannelOf(const EnvironmentData& data) {
    const int channel = static_cast<int>((data.store.wlanWord & kWlanChannelMask) >> 4);
    return channel == 0 ? Word("auto") : Number(channel);
}

Shown Dot1xOf(const EnvironmentData& data) {
    const std::uint32_t method = (data.store.wlanWord & kWlanDot1xMask) >> 16;
    const auto found = std::find(std::begin(kDot1xMethods), std::end(kDot1xMethods), method);
    return found != std::end(kDot1xMethods)
               ? Word(kDot1x[static_cast<std::size_t>(found - std::begin(kDot1xMethods))])
               : Number(method);
}

// A WEP key's size (ad-hoc and Soft AP networks), beside its key; an infrastructure
// network's key is WPA's, whose size the board's field does not describe.
Shown KeySize(const EnvironmentData& data) {
    const std::uint32_t word = data.store.wlanWord;
    const std::uint32_t keySize = (word & kWlanKeySizeMask) >> 8;
    if ((keySize != 1 && keySize != 2) || (word & kWlanTopologyMask) == 1) {
        return std::nullopt;
    }
    return Number(keySize == 1 ? 40 : 104);
}

bool PasswordSet(const EnvironmentData& data) {
    return data.dot1xPassword && !data.dot1xPassword->empty() && data.dot1xPassword->front() != 0;
}

std::string Hint(const std::vector<std::string>& choices) {
    std::string hint;
    for (const std::string& choice : choices) {
        hint += (hint.empty() ? "" : "|") + choice;
    }
    return hint;
}

}  // namespace

SettingsEditor::SettingsEditor(EnvironmentData data) : m_pages(std::move(data)) {}

// Every key, one row each, in the order people read them: how its value is read, the page
// that takes it and when, its value's form, what giving it does, or why it is shown only; and
// whether it is a secret.
const std::vector<SettingsEditor::KeyRow>& SettingsEditor::Keys() {
    using E = SettingsEditor;
    using D = const EnvironmentData&;
    constexpr const char* kOnOff = "on|off";
    static const std::vector<KeyRow> keys{
        {.key = "product_name",
         .show = [](D d) -> Shown { return BoardTextToUtf8(d.store.productName); },
         .shownOnly = kCliShownProductName},
        {.key = "ipv4.mode",
         .show = [](D d) -> Shown {
             return Word((d.store.networkFlags & kFlagDhcp) ? "dhcp" : "static");
         },
         .page = Page::Network,
         .stage = 1,
         .choices = &kModes,
         .apply = [](E& e, V, V v) -> Refusal {
             NetworkPage& page = e.m_pages.network();
             *Choice(v, kModes) == 0 ? page.SelectStatic(e.m_pages.store()) : page.SelectDhcp();
             return std::nullopt;
         }},
        {.key = "ipv4.address",
         .show = Ipv4Of<&SettingsStore::ipv4Address>,
         .page = Page::Network,
         .stage = 3,
         .check = Ipv4Form,
         .apply = [](E& e, V k, V v) { return e.TypeAddress(k, v, NetworkPage::kAddress); }},
        {.key = "ipv4.netmask",
         .show = Ipv4Of<&SettingsStore::ipv4SubnetMask>,
         .page = Page::Network,
         .stage = 3,
         .check = Ipv4Form,
         .apply = [](E& e, V k, V v) { return e.TypeAddress(k, v, NetworkPage::kMask); }},
        {.key = "ipv4.gateway",
         .show = Ipv4Of<&SettingsStore::ipv4Gateway>,
         .page = Page::Network,
         .stage = 3,
         .check = Ipv4Form,
         .apply = [](E& e, V k, V v) { return e.TypeAddress(k, v, NetworkPage::kGateway); }},
        {.key = "ipv4.dns",
         .show = Ipv4Of<&SettingsStore::ipv4DnsServer>,
         .page = Page::Network,
         .stage = 3,
         .check = Ipv4Form,
         .apply = [](E& e, V k, V v) { return e.TypeAddress(k, v, NetworkPage::kDns); }},
        {.key = "ipv4.dns_auto",
         .show = NetworkFlag<kFlagAutoDns>,
         .page = Page::Network,
         .stage = 2,
         .check = OnOffForm,
         .hint = kOnOff,
         .apply = [](E& e, V k, V v) -> Refusal {
             if (!e.m_pages.network().enabled().dnsAuto) {
                 return Locked(k, "ipv4.mode=static");
             }
             e.m_pages.network().SetDnsAuto(*OnOff(v), e.m_pages.store());
             return std::nullopt;
         }},
        {.key = "ipv6.enabled",
         .show = NetworkFlag<kFlagIpv6Enabled>,
         .shownOnly = kCliShownIpv6Off},
        {.key = "ipv6.address",
         .show = Ipv6Of<&SettingsStore::ipv6Address>,
         .shownOnly = kCliShownIpv6},
        {.key = "ipv6.prefix",
         .show = [](D d) -> Shown { return Number(d.store.ipv6PrefixLength); },
         .shownOnly = kCliShownIpv6},
        {.key = "ipv6.gateway",
         .show = Ipv6Of<&SettingsStore::ipv6Gateway>,
         .shownOnly = kCliShownIpv6},
        {.key = "ipv6.dns",
         .show = Ipv6Of<&SettingsStore::ipv6DnsServer>,
         .shownOnly = kCliShownIpv6},
        {.key = "ipv6.mode",
         .show = [](D d) -> Shown {
             return Word((d.store.networkFlags & kFlagIpv6Static) ? "static" : "auto");
         },
         .shownOnly = kCliShownIpv6},
        {.key = "ipv6.eui",
         .show = [](D d) -> Shown {
             return Word((d.store.networkFlags & kFlagIpv6RandomId) ? "random" : "mac");
         },
         .shownOnly = kCliShownIpv6},
        {.key = "wlan.enabled",
         .show = NetworkFlag<kFlagWlanEnabled>,
         .page = Page::WlanSwitch,
         .check = OnOffForm,
         .hint = kOnOff,
         .apply = [](E& e, V, V v) -> Refusal {
             e.m_pages.wlan().SetEnabled(*OnOff(v), e.m_pages.store());
             e.m_pages.LockNetworkPage();
             return std::nullopt;
         }},
        {.key = "wlan.topology",
         .show = Topology,
         .page = Page::Wlan,
         .choices = &kTopologies,
         .apply = [](E& e, V, V v) -> Refusal {
             e.m_pages.wlan().SelectTopology(*Choice(v, kTopologies));
             e.m_pages.LockNetworkPage();
             return std::nullopt;
         }},
        {.key = "wlan.channel",
         .show = ChannelOf,
         .page = Page::Wlan,
         .stage = 4,
         .check = [](V k, V v) { return Form(Channel(v).has_value(), kCliSettingChannel, k, v); },
         .hint = "auto|1..13",
         .apply = [](E& e, V k, V v) -> Refusal {
             if (!e.m_pages.wlan().enabled().channel) {
                 return Locked(k, "wlan.topology=infrastructure");
             }
             e.m_pages.wlan().SelectChannel(*Channel(v));
             return std::nullopt;
         }},
        {.key = "wlan.ssid",
         .show = [](D d) -> Shown { return Text(d.store.ssid); },
         .page = Page::Wlan,
         .stage = 4,
         .check =
             [](V, V v) {
                 return FieldRefusal(v, WlanPage::kSsidLimit, kMsgSsidTooLong, kMsgSsidControl);
             },
         .apply = [](E& e, V, V v) -> Refusal {
             e.m_pages.wlan().TypeSsid(v);
             return std::nullopt;
         }},
        {.key = "wlan.key_size",
         .show = KeySize,
         .shownOnly = kCliShownKeySize,
         .secret = "wlan.key"},
        {.key = "wlan.key_set",
         .show = [](D d) -> Shown { return Flag(IsSet(d.store.sharedKey)); },
         .shownOnly = kCliShownSecretSet,
         .secret = "wlan.key"},
        {.key = "wlan.key",
         .page = Page::Wlan,
         .stage = 4,
         .check =
             [](V k, V v) {
                 if (auto refusal =
                         FieldRefusal(v, WlanPage::kKeyLimit, kMsgKeyTooLong, kMsgKeyControl)) {
                     return refusal;
                 }
                 const std::size_t n = Utf8Characters(v);
                 return Form(n == 0 || n >= 5, kCliSettingKeyLength, k, v);
             },
         .apply = [](E& e, V, V v) -> Refusal {
             e.m_pages.wlan().TypeSharedKey(v);
             return std::nullopt;
         },
         .changed = [](D before,
                       D after) { return before.store.sharedKey != after.store.sharedKey; }},
        {.key = "wlan.8021x",
         .show = Dot1xOf,
         .page = Page::Wlan,
         .stage = 4,
         .choices = &kDot1x,
         .apply = [](E& e, V, V v) -> Refusal {
             e.m_pages.wlan().SelectDot1x(*Choice(v, kDot1x));
             return std::nullopt;
         }},
        // The 802.1X texts' lengths are the block's: the page checks them against it.
        {.key = "wlan.identity",
         .show = [](D d) -> Shown {
             return Word(d.dot1xId ? BoardTextToUtf8(UpToFirstNul(*d.dot1xId)) : std::string());
         },
         .page = Page::Credentials,
         .stage = 5,
         .check =
             [](V, V v) {
                 return FieldRefusal(v, v.size(), kMsgDot1xIdTooLong, kMsgDot1xIdControl);
             },
         .apply = [](E& e, V k, V v) { return e.ApplyCredentials(k, v); }},
        {.key = "wlan.password_set",
         .show = [](D d) -> Shown { return Flag(PasswordSet(d)); },
         .shownOnly = kCliShownSecretSet,
         .secret = "wlan.password"},
        {.key = "wlan.password",
         .page = Page::Credentials,
         .stage = 5,
         .check =
             [](V, V v) {
                 return FieldRefusal(v, v.size(), kMsgDot1xPasswordTooLong,
                                     kMsgDot1xPasswordControl);
             },
         .apply = [](E& e, V k, V v) { return e.ApplyCredentials(k, v); },
         .changed = [](D before, D after) { return before.dot1xPassword != after.dot1xPassword; }},
        {.key = "wlan.phy",
         .show = [](D d) -> Shown {
             return WordOrNumber((d.store.wlanWord & kWlanPhyMask) >> 25, kPhys);
         },
         .page = Page::Advanced,
         .stage = 6,
         .choices = &kPhys,
         .apply = [](E& e, V, V v) -> Refusal {
             e.m_advanced->SelectPhy(*Choice(v, kPhys));
             return std::nullopt;
         }},
        {.key = "wlan.short_preamble",
         .show = WlanFlag<kWlanShortPreamble>,
         .page = Page::Advanced,
         .stage = 7,
         .check = OnOffForm,
         .hint = kOnOff,
         .apply =
             [](E& e, V k, V v) {
                 return e.ApplyAdvancedFlag(k, v, e.m_advanced->enabled().shortPreamble,
                                            e.PhyCondition(), &WlanAdvanced::SetShortPreamble);
             }},
        {.key = "wlan.short_slot",
         .show = WlanFlag<kWlanShortSlot>,
         .page = Page::Advanced,
         .stage = 7,
         .check = OnOffForm,
         .hint = kOnOff,
         .apply =
             [](E& e, V k, V v) {
                 return e.ApplyAdvancedFlag(
                     k, v, e.m_advanced->enabled().shortSlot,
                     e.m_advanced->phy() == 3 ? e.TopologyCondition() : e.PhyCondition(),
                     &WlanAdvanced::SetShortSlot);
             }},
        {.key = "wlan.cts_protection",
         .show = WlanFlag<kWlanCtsProtection>,
         .page = Page::Advanced,
         .stage = 7,
         .check = OnOffForm,
         .hint = kOnOff,
         .apply =
             [](E& e, V k, V v) {
                 return e.ApplyAdvancedFlag(k, v, e.m_advanced->enabled().ctsProtection,
                                            e.PhyCondition(), &WlanAdvanced::SetCtsProtection);
             }},
        {.key = "wlan.background_scan",
         .show = WlanFlag<kWlanBackgroundScan>,
         .shownOnly = kCliShownByProduct},
    };
    return keys;
}

const SettingsEditor::KeyRow* SettingsEditor::Row(const std::string& key) {
    for (const KeyRow& row : Keys()) {
        if (key == row.key) {
            return &row;
        }
    }
    return nullptr;
}

// The wireless LAN's keys exist only in a block that has its records.
bool SettingsEditor::Wireless(const KeyRow& row) {
    return std::string_view(row.key).starts_with("wlan.");
}

ShownSettings SettingsEditor::Show(const EnvironmentData& data) {
    ShownSettings shown;
    for (const KeyRow& row : Keys()) {
        if (row.show == nullptr || (Wireless(row) && !data.wlanPresent)) {
            continue;
        }
        if (Shown value = row.show(data)) {
            shown.push_back({row.key, std::move(*value)});
        }
    }
    return shown;
}

std::vector<SettingChange> SettingsEditor::Changes(const EnvironmentData& before,
                                                   const EnvironmentData& after) {
    std::vector<SettingChange> changes;
    for (const KeyRow& row : Keys()) {
        if (Wireless(row) && !(before.wlanPresent && after.wlanPresent)) {
            continue;
        }
        // A secret by name alone, by its own bytes; what is shown of it is no change of its own.
        if (row.changed != nullptr) {
            if (row.changed(before, after)) {
                changes.push_back({row.key, std::nullopt, std::nullopt});
            }
            continue;
        }
        if (row.show == nullptr || row.secret != nullptr) {
            continue;
        }
        Shown was = row.show(before);
        Shown is = row.show(after);
        if (was && is && *was != *is) {
            changes.push_back({row.key, std::move(was), std::move(is)});
        }
    }
    return changes;
}

std::optional<SettingRefusal> SettingsEditor::CheckSyntax(const std::string& key,
                                                          const std::string& value) {
    const KeyRow* row = Row(key);
    if (row == nullptr) {
        return SettingRefusal{kCliUnknownSetting, {key}};
    }
    if (row->page == Page::ShownOnly) {
        return row->shownOnly == kCliShownSecretSet
                   ? SettingRefusal{row->shownOnly, {key, row->secret}}
                   : SettingRefusal{row->shownOnly, {key}};
    }
    return row->choices != nullptr ? ChoiceForm(key, value, *row->choices) : row->check(key, value);
}

bool SettingsEditor::IsWritable(const std::string& key) {
    const KeyRow* row = Row(key);
    return row != nullptr && row->page != Page::ShownOnly;
}

std::vector<std::string> SettingsEditor::WritableKeys() {
    std::vector<std::string> keys;
    for (const KeyRow& row : Keys()) {
        if (row.page != Page::ShownOnly) {
            keys.emplace_back(row.key);
        }
    }
    return keys;
}

std::string SettingsEditor::GivenKeys() {
    std::string given;
    for (const KeyRow& row : Keys()) {
        if (row.page == Page::ShownOnly) {
            continue;
        }
        const std::string hint = row.choices != nullptr ? Hint(*row.choices)
                                 : row.hint != nullptr  ? row.hint
                                                        : "";
        given +=
            (given.empty() ? "" : ", ") + std::string(row.key) + (hint.empty() ? "" : "=") + hint;
    }
    return given;
}

bool SettingsEditor::IsSecret(const std::string& key) {
    const KeyRow* row = Row(key);
    return row != nullptr && row->changed != nullptr;
}

std::optional<SettingRefusal> SettingsEditor::CheckPairs(const SettingPairs& pairs) {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (auto wrong = CheckSyntax(pairs[i].first, pairs[i].second)) {
            return wrong;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (pairs[j].first == pairs[i].first) {
                return SettingRefusal{kCliSettingTwice, {pairs[i].first}};
            }
        }
    }
    return std::nullopt;
}

std::optional<SettingRefusal> SettingsEditor::Apply(const SettingPairs& pairs) {
    if (auto wrong = CheckPairs(pairs)) {
        return wrong;
    }
    SettingPairs ordered = pairs;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return Row(a.first)->stage < Row(b.first)->stage;
    });
    for (const auto& [key, value] : ordered) {
        if (auto refused = ApplyOne(key, value)) {
            return refused;
        }
    }
    if (m_advanced) {
        m_pages.data().store.wlanWord = m_advanced->Apply(m_pages.data().store.wlanWord);
    }
    return std::nullopt;
}

std::optional<SettingRefusal> SettingsEditor::ApplyOne(const std::string& key,
                                                       const std::string& value) {
    if (auto wrong = CheckSyntax(key, value)) {
        return wrong;
    }
    const KeyRow& row = *Row(key);
    if (Wireless(row) && !m_pages.data().wlanPresent) {
        return SettingRefusal{kCliNoWirelessSettings, {key}};
    }
    if (auto locked = PageLock(row.page, key)) {
        return locked;
    }
    return row.apply(*this, key, value);
}

// What keeps a whole page from taking a key, as the page shows it now.
std::optional<SettingRefusal> SettingsEditor::PageLock(Page page, const std::string& key) {
    const WlanPage& wlan = m_pages.wlan();
    switch (page) {
        case Page::Network:
            if (!m_pages.network().enabled().radios) {
                return Locked(key, "wlan.topology=softap");
            }
            break;
        case Page::Wlan:
            if (!wlan.shown().enabled) {
                return Locked(key, "wlan.enabled=off");
            }
            break;
        case Page::Credentials:
            if (!wlan.enabled().idPassword) {
                return Locked(key, wlan.shown().enabled ? "wlan.8021x is off" : "wlan.enabled=off");
            }
            break;
        case Page::Advanced:
            if (!wlan.enabled().advanced) {
                return Locked(key, "wlan.enabled=off");
            }
            if (!m_advanced) {
                m_advanced.emplace(wlan.shown().topology.value_or(0),
                                   m_pages.data().store.wlanWord);
            }
            break;
        case Page::ShownOnly:
        case Page::WlanSwitch:
            break;
    }
    return std::nullopt;
}

std::optional<SettingRefusal> SettingsEditor::TypeAddress(V key, V value, int field) {
    const NetworkPage::Enabled& enabled = m_pages.network().enabled();
    const bool dns = field == NetworkPage::kDns;
    if (!(dns ? enabled.dns : enabled.address)) {
        return Locked(key, dns ? "ipv4.mode=dhcp, ipv4.dns_auto=on" : "ipv4.mode=dhcp");
    }
    m_pages.network().Type(field, *Ipv4(value));
    return std::nullopt;
}

// The wireless LAN's topology as a condition, as the key and value that give it.
std::string SettingsEditor::TopologyCondition() {
    const std::size_t topology =
        static_cast<std::size_t>(m_pages.wlan().shown().topology.value_or(0));
    return "wlan.topology=" + (topology < kTopologies.size() ? kTopologies[topology] : "?");
}

std::string SettingsEditor::PhyCondition() const {
    return "wlan.phy=" + kPhys[static_cast<std::size_t>(m_advanced->phy())];
}

std::optional<SettingRefusal> SettingsEditor::ApplyAdvancedFlag(V key, V value, bool open,
                                                                const std::string& condition,
                                                                void (WlanAdvanced::*set)(bool)) {
    if (!open) {
        return Locked(key, condition);
    }
    ((*m_advanced).*set)(*OnOff(value));
    return std::nullopt;
}

std::optional<SettingRefusal> SettingsEditor::ApplyCredentials(V key, V value) {
    auto credentials =
        Dot1xCredentials::Open(m_pages.data(), m_pages.wlan().shown().dot1xItem.value_or(0));
    if (!credentials) {
        return SettingRefusal{kCliNoWirelessSettings, {key}};
    }
    const bool id = key == "wlan.identity";
    if (!id && !credentials->withPassword) {
        return Locked(key, "wlan.8021x is eap-tls");
    }
    (id ? credentials->id : credentials->password) = value;
    std::vector<std::string> args;
    if (const int problem = credentials->Check(args); problem != 0) {
        return SettingRefusal{problem, std::move(args)};
    }
    credentials->Accept(m_pages.data());
    return std::nullopt;
}

namespace {
std::optional<SettingRefusal> RefusalOf(PageCheck check) {
    if (check.ok()) {
        return std::nullopt;
    }
    return SettingRefusal{check.messageId, std::move(check.args)};
}
}  // namespace

std::optional<SettingRefusal> SettingsEditor::Collect() {
    return RefusalOf(m_pages.Collect());
}

std::optional<SettingRefusal> SettingsEditor::Check() const {
    return RefusalOf(m_pages.Check());
}

}  // namespace varnow
