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

// Shown only, with why.
const std::vector<std::pair<std::string, int>> kShownOnly{
    {"product_name", kCliShownProductName},
    {"ipv6.enabled", kCliShownIpv6Off},
    {"ipv6.address", kCliShownIpv6},
    {"ipv6.prefix", kCliShownIpv6},
    {"ipv6.gateway", kCliShownIpv6},
    {"ipv6.dns", kCliShownIpv6},
    {"ipv6.mode", kCliShownIpv6},
    {"ipv6.eui", kCliShownIpv6},
    {"wlan.key_size", kCliShownKeySize},
    {"wlan.key_set", kCliShownSecretSet},
    {"wlan.password_set", kCliShownSecretSet},
    {"wlan.background_scan", kCliShownByProduct}};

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

}  // namespace

SettingsEditor::SettingsEditor(EnvironmentData data) : m_pages(std::move(data)) {}

// Every key the editor writes, one row each, in the order people read them: its stage (the
// order in which the pages take the keys: what locks others comes first), the form its value
// must have, the page that takes it, and whether it is a secret (never shown, never repeated).
const std::vector<SettingsEditor::KeyRow>& SettingsEditor::Keys() {
    using V = const std::string&;
    static const std::vector<KeyRow> keys{
        {"ipv4.mode", 1, [](V k, V v) { return ChoiceForm(k, v, kModes); },
         &SettingsEditor::ApplyNetwork},
        {"ipv4.address", 3, Ipv4Form, &SettingsEditor::ApplyNetwork},
        {"ipv4.netmask", 3, Ipv4Form, &SettingsEditor::ApplyNetwork},
        {"ipv4.gateway", 3, Ipv4Form, &SettingsEditor::ApplyNetwork},
        {"ipv4.dns", 3, Ipv4Form, &SettingsEditor::ApplyNetwork},
        {"ipv4.dns_auto", 2, OnOffForm, &SettingsEditor::ApplyNetwork},
        {"wlan.enabled", 0, OnOffForm, &SettingsEditor::ApplyWlan},
        {"wlan.topology", 0, [](V k, V v) { return ChoiceForm(k, v, kTopologies); },
         &SettingsEditor::ApplyWlan},
        {"wlan.channel", 4,
         [](V k, V v) { return Form(Channel(v).has_value(), kCliSettingChannel, k, v); },
         &SettingsEditor::ApplyWlan},
        {"wlan.ssid", 4,
         [](V, V v) {
             return FieldRefusal(v, WlanPage::kSsidLimit, kMsgSsidTooLong, kMsgSsidControl);
         },
         &SettingsEditor::ApplyWlan},
        {"wlan.key", 4,
         [](V k, V v) {
             if (auto refusal =
                     FieldRefusal(v, WlanPage::kKeyLimit, kMsgKeyTooLong, kMsgKeyControl)) {
                 return refusal;
             }
             const std::size_t n = Utf8Characters(v);
             return Form(n == 0 || n >= 5, kCliSettingKeyLength, k, v);
         },
         &SettingsEditor::ApplyWlan, true},
        {"wlan.8021x", 4, [](V k, V v) { return ChoiceForm(k, v, kDot1x); },
         &SettingsEditor::ApplyWlan},
        // Their lengths are the block's: the pages check them against it.
        {"wlan.identity", 5,
         [](V, V v) { return FieldRefusal(v, v.size(), kMsgDot1xIdTooLong, kMsgDot1xIdControl); },
         &SettingsEditor::ApplyCredentials},
        {"wlan.password", 5,
         [](V, V v) {
             return FieldRefusal(v, v.size(), kMsgDot1xPasswordTooLong, kMsgDot1xPasswordControl);
         },
         &SettingsEditor::ApplyCredentials, true},
        {"wlan.phy", 6, [](V k, V v) { return ChoiceForm(k, v, kPhys); },
         &SettingsEditor::ApplyAdvanced},
        {"wlan.short_preamble", 7, OnOffForm, &SettingsEditor::ApplyAdvanced},
        {"wlan.short_slot", 7, OnOffForm, &SettingsEditor::ApplyAdvanced},
        {"wlan.cts_protection", 7, OnOffForm, &SettingsEditor::ApplyAdvanced},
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

ShownSettings SettingsEditor::Show(const EnvironmentData& data) {
    const SettingsStore& store = data.store;
    const std::uint32_t flags = store.networkFlags;
    ShownSettings shown{
        {"product_name", BoardTextToUtf8(store.productName)},
        {"ipv4.mode", Word((flags & kFlagDhcp) ? "dhcp" : "static")},
        {"ipv4.address", Address(store.ipv4Address)},
        {"ipv4.netmask", Address(store.ipv4SubnetMask)},
        {"ipv4.gateway", Address(store.ipv4Gateway)},
        {"ipv4.dns", Address(store.ipv4DnsServer)},
        {"ipv4.dns_auto", Flag((flags & kFlagAutoDns) != 0)},
        {"ipv6.enabled", Flag((flags & kFlagIpv6Enabled) != 0)},
        {"ipv6.address", Address6(store.ipv6Address)},
        {"ipv6.prefix", Number(store.ipv6PrefixLength)},
        {"ipv6.gateway", Address6(store.ipv6Gateway)},
        {"ipv6.dns", Address6(store.ipv6DnsServer)},
        {"ipv6.mode", Word((flags & kFlagIpv6Static) ? "static" : "auto")},
        {"ipv6.eui", Word((flags & kFlagIpv6RandomId) ? "random" : "mac")},
    };
    if (!data.wlanPresent) {
        return shown;
    }
    const std::uint32_t word = store.wlanWord;
    const std::uint32_t topology = word & kWlanTopologyMask;
    const std::uint32_t keySize = (word & kWlanKeySizeMask) >> 8;
    const std::uint32_t method = (word & kWlanDot1xMask) >> 16;
    const auto dot1x = std::find(std::begin(kDot1xMethods), std::end(kDot1xMethods), method);
    const std::uint32_t phy = (word & kWlanPhyMask) >> 25;
    const int channel = static_cast<int>((word & kWlanChannelMask) >> 4);
    const ShownSettings wlan{
        {"wlan.enabled", Flag((flags & kFlagWlanEnabled) != 0)},
        {"wlan.topology", topology < 3 ? Word(kTopologies[topology]) : Number(topology)},
        {"wlan.channel", channel == 0 ? Word("auto") : Number(channel)},
        {"wlan.ssid", Text(store.ssid)},
        {"wlan.key_set", Flag(IsSet(store.sharedKey))},
        {"wlan.8021x",
         dot1x != std::end(kDot1xMethods)
             ? Word(kDot1x[static_cast<std::size_t>(dot1x - std::begin(kDot1xMethods))])
             : Number(method)},
        {"wlan.identity",
         Word(data.dot1xId ? BoardTextToUtf8(UpToFirstNul(*data.dot1xId)) : std::string())},
        {"wlan.password_set", Flag(data.dot1xPassword && !data.dot1xPassword->empty() &&
                                   data.dot1xPassword->front() != 0)},
        {"wlan.phy", phy <= 3 ? Word(kPhys[phy]) : Number(phy)},
        {"wlan.short_preamble", Flag((word & kWlanShortPreamble) != 0)},
        {"wlan.short_slot", Flag((word & kWlanShortSlot) != 0)},
        {"wlan.cts_protection", Flag((word & kWlanCtsProtection) != 0)},
        {"wlan.background_scan", Flag((word & kWlanBackgroundScan) != 0)},
    };
    shown.insert(shown.end(), wlan.begin(), wlan.end());
    // A WEP key's size (ad-hoc and Soft AP networks), beside its key; an infrastructure
    // network's key is WPA's, whose size the board's field does not describe.
    if ((keySize == 1 || keySize == 2) && topology != 1) {
        const auto key = std::find_if(shown.begin(), shown.end(), [](const ShownSetting& s) {
            return s.key == "wlan.key_set";
        });
        shown.insert(key, {"wlan.key_size", Number(keySize == 1 ? 40 : 104)});
    }
    return shown;
}

std::vector<SettingChange> SettingsEditor::Changes(const EnvironmentData& before,
                                                   const EnvironmentData& after) {
    const ShownSettings old = Show(before);
    const ShownSettings now = Show(after);
    std::vector<SettingChange> changes;
    for (const ShownSetting& was : old) {
        const std::string& key = was.key;
        const auto is = std::find_if(now.begin(), now.end(),
                                     [&key](const ShownSetting& s) { return s.key == key; });
        if (is == now.end()) {
            continue;
        }
        // The secrets are shown only as "set": their own bytes tell whether they changed.
        if (key == "wlan.key_set" || key == "wlan.password_set") {
            const bool keyChanged = key == "wlan.key_set"
                                        ? before.store.sharedKey != after.store.sharedKey
                                        : before.dot1xPassword != after.dot1xPassword;
            if (keyChanged) {
                changes.push_back({key == "wlan.key_set" ? "wlan.key" : "wlan.password", {}, {}});
            }
        } else if (key != "wlan.key_size" && was.value != is->value) {
            changes.push_back({key, was.value, is->value});
        }
    }
    return changes;
}

std::optional<SettingRefusal> SettingsEditor::CheckSyntax(const std::string& key,
                                                          const std::string& value) {
    for (const auto& [shown, why] : kShownOnly) {
        if (key == shown) {
            const std::string secret = key == "wlan.key_set" ? "wlan.key" : "wlan.password";
            return why == kCliShownSecretSet ? SettingRefusal{why, {key, secret}}
                                             : SettingRefusal{why, {key}};
        }
    }
    const KeyRow* row = Row(key);
    if (row == nullptr) {
        return SettingRefusal{kCliUnknownSetting, {key}};
    }
    return row->check(key, value);
}

bool SettingsEditor::IsWritable(const std::string& key) {
    return Row(key) != nullptr;
}

std::vector<std::string> SettingsEditor::WritableKeys() {
    std::vector<std::string> keys;
    for (const KeyRow& row : Keys()) {
        keys.emplace_back(row.key);
    }
    return keys;
}

bool SettingsEditor::IsSecret(const std::string& key) {
    const KeyRow* row = Row(key);
    return row != nullptr && row->secret;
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
    if (row.apply != &SettingsEditor::ApplyNetwork && !m_pages.data().wlanPresent) {
        return SettingRefusal{kCliNoWirelessSettings, {key}};
    }
    return (this->*row.apply)(key, value);
}

std::optional<SettingRefusal> SettingsEditor::ApplyNetwork(const std::string& key,
                                                           const std::string& value) {
    const NetworkPage::Enabled& enabled = m_pages.network().enabled();
    const SettingsStore& store = m_pages.data().store;
    if (!enabled.radios) {
        return Locked(key, "wlan.topology=softap");
    }
    if (key == "ipv4.mode") {
        *Choice(value, kModes) == 0 ? m_pages.network().SelectStatic(store)
                                    : m_pages.network().SelectDhcp();
        return std::nullopt;
    }
    if (key == "ipv4.dns_auto") {
        if (!enabled.dnsAuto) {
            return Locked(key, "ipv4.mode=static");
        }
        m_pages.network().SetDnsAuto(*OnOff(value), store);
        return std::nullopt;
    }
    static const std::pair<const char*, int> fields[] = {{"ipv4.address", NetworkPage::kAddress},
                                                         {"ipv4.netmask", NetworkPage::kMask},
                                                         {"ipv4.gateway", NetworkPage::kGateway},
                                                         {"ipv4.dns", NetworkPage::kDns}};
    for (const auto& [name, id] : fields) {
        if (key != name) {
            continue;
        }
        const bool open = id == NetworkPage::kDns ? enabled.dns : enabled.address;
        if (!open) {
            return Locked(key, id == NetworkPage::kDns ? "ipv4.mode=dhcp, ipv4.dns_auto=on"
                                                       : "ipv4.mode=dhcp");
        }
        m_pages.network().Type(id, *Ipv4(value));
    }
    return std::nullopt;
}

std::optional<SettingRefusal> SettingsEditor::ApplyWlan(const std::string& key,
                                                        const std::string& value) {
    const WlanPage::Enabled& enabled = m_pages.wlan().enabled();
    if (key == "wlan.enabled") {
        m_pages.wlan().SetEnabled(*OnOff(value), m_pages.data().store);
        m_pages.LockNetworkPage();
        return std::nullopt;
    }
    if (!m_pages.wlan().shown().enabled) {
        return Locked(key, "wlan.enabled=off");
    }
    if (key == "wlan.topology") {
        m_pages.wlan().SelectTopology(*Choice(value, kTopologies));
        m_pages.LockNetworkPage();
    } else if (key == "wlan.channel") {
        if (!enabled.channel) {
            return Locked(key, "wlan.topology=infrastructure");
        }
        m_pages.wlan().SelectChannel(*Channel(value));
    } else if (key == "wlan.ssid") {
        m_pages.wlan().TypeSsid(value);
    } else if (key == "wlan.key") {
        m_pages.wlan().TypeSharedKey(value);
    } else if (key == "wlan.8021x") {
        m_pages.wlan().SelectDot1x(*Choice(value, kDot1x));
    }
    return std::nullopt;
}

// The wireless LAN's topology as a condition, as the key and value that give it.
std::string SettingsEditor::TopologyCondition() {
    const std::size_t topology =
        static_cast<std::size_t>(m_pages.wlan().shown().topology.value_or(0));
    return "wlan.topology=" + (topology < kTopologies.size() ? kTopologies[topology] : "?");
}

std::optional<SettingRefusal> SettingsEditor::ApplyAdvanced(const std::string& key,
                                                            const std::string& value) {
    if (!m_pages.wlan().enabled().advanced) {
        return Locked(key, "wlan.enabled=off");
    }
    if (!m_advanced) {
        m_advanced.emplace(m_pages.wlan().shown().topology.value_or(0),
                           m_pages.data().store.wlanWord);
    }
    const WlanAdvanced::Enabled& enabled = m_advanced->enabled();
    const std::string phy = "wlan.phy=" + kPhys[static_cast<std::size_t>(m_advanced->phy())];
    if (key == "wlan.phy") {
        m_advanced->SelectPhy(*Choice(value, kPhys));
    } else if (key == "wlan.short_preamble") {
        if (!enabled.shortPreamble)
            return Locked(key, phy);
        m_advanced->SetShortPreamble(*OnOff(value));
    } else if (key == "wlan.short_slot") {
        if (!enabled.shortSlot)
            return Locked(key, m_advanced->phy() == 3 ? TopologyCondition() : phy);
        m_advanced->SetShortSlot(*OnOff(value));
    } else if (key == "wlan.cts_protection") {
        if (!enabled.ctsProtection)
            return Locked(key, phy);
        m_advanced->SetCtsProtection(*OnOff(value));
    }
    return std::nullopt;
}

std::optional<SettingRefusal> SettingsEditor::ApplyCredentials(const std::string& key,
                                                               const std::string& value) {
    if (!m_pages.wlan().enabled().idPassword) {
        return Locked(key,
                      m_pages.wlan().shown().enabled ? "wlan.8021x is off" : "wlan.enabled=off");
    }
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
