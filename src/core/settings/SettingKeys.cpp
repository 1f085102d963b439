// The settings editor's keys: one row each, everything about a key in its row.
#include <algorithm>

#include "common/BoardText.h"
#include "common/Utf8Text.h"
#include "settings/AddressText.h"
#include "settings/SettingForms.h"
#include "settings/SettingsEditor.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

SettingValue Address(const Ipv4Address& address) {
    return DottedQuad(address);
}

SettingValue Address6(const std::array<std::uint8_t, 16>& address) {
    return FormatIpv6Text(address);
}

template <std::size_t N>
SettingValue Text(const std::array<std::uint8_t, N>& field) {
    // The board's text up to its first zero byte, converted to UTF-8.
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
    // Only the first byte is tested, so a field whose first byte is zero counts as unset whatever
    // follows it.
    return field[0] != 0;
}

// How each value is read from a settings block.
using Shown = std::optional<SettingValue>;

template <std::uint32_t Bit>
Shown NetworkFlag(const EnvironmentData& data) {
    // Bit is fixed at compile time, so each flag key gets its own capture-free reader that fits
    // the row's show slot.
    return Flag((data.store.networkFlags & Bit) != 0);
}

template <std::uint32_t Bit>
Shown WlanFlag(const EnvironmentData& data) {
    return Flag((data.store.wlanWord & Bit) != 0);
}

template <auto Field>
Shown Ipv4Of(const EnvironmentData& data) {
    // Field is a pointer to a SettingsStore member, read from the block's store.
    return Address(data.store.*Field);
}

template <auto Field>
Shown Ipv6Of(const EnvironmentData& data) {
    return Address6(data.store.*Field);
}

// A word from a list by its index in a field of the wireless LAN word; the number where the
// list has none.
Shown WordOrNumber(std::uint32_t index, const std::vector<std::string>& words) {
    // An index past the list shows as the raw number, e.g. topology 5 with three words shows 5.
    return index < words.size() ? Word(words[index]) : Number(index);
}

Shown Topology(const EnvironmentData& data) {
    return WordOrNumber(data.store.wlanWord & kWlanTopologyMask, kTopologies);
}

Shown ChannelOf(const EnvironmentData& data) {
    // After masking, the channel is shifted down by 4 bits, e.g. a masked value of 0x60 gives
    // channel 6; 0 shows as "auto".
    const int channel = static_cast<int>((data.store.wlanWord & kWlanChannelMask) >> 4);
    return channel == 0 ? Word("auto") : Number(channel);
}

Shown Dot1xOf(const EnvironmentData& data) {
    // The stored method number is not an index. Its position in kDot1xMethods picks the word at
    // the same position in kDot1x, so both lists must keep the same order; an unknown method shows
    // as its number.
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
    // Only size codes 1 and 2 stand for key sizes, 40 and 104. Any other code, or topology 1
    // (infrastructure), gives nullopt, and Show then leaves the key out.
    if ((keySize != 1 && keySize != 2) || (word & kWlanTopologyMask) == 1) {
        return std::nullopt;
    }
    return Number(keySize == 1 ? 40 : 104);
}

bool PasswordSet(const EnvironmentData& data) {
    // The password counts as set only when the block has a password record that is non-empty and
    // whose first byte is nonzero.
    return data.dot1xPassword && !data.dot1xPassword->empty() && data.dot1xPassword->front() != 0;
}

}  // namespace

// An IPv4 address of the network page: typed into its field, once the field is open.
template <auto Field, int Id>
SettingsEditor::KeyRow SettingsEditor::Ipv4Row(const char* key) {
    // Stage 3 comes after ipv4.mode (1) and ipv4.dns_auto (2), so the fields are open before typed
    // addresses arrive. Id picks the field TypeAddress fills and whether the DNS lock applies.
    return {.key = key,
            .show = Ipv4Of<Field>,
            .page = Page::Network,
            .stage = 3,
            .check = Ipv4Form,
            .apply = [](SettingsEditor& e, V k, V v) { return e.TypeAddress(k, v, Id); }};
}

// A switch of the advanced wireless LAN settings, once the mode lets it be changed.
template <std::uint32_t Bit, bool WlanAdvanced::Enabled::*Open, void (WlanAdvanced::*Set)(bool)>
SettingsEditor::KeyRow SettingsEditor::AdvancedFlagRow(const char* key) {
    // Stage 7 comes after wlan.phy (6), so a switch is judged against a mode given in the same
    // call. Open names the WlanAdvanced enable that gates the switch, and Set names its setter.
    return {.key = key,
            .show = WlanFlag<Bit>,
            .page = Page::Advanced,
            .stage = 7,
            .check = OnOffForm,
            .hint = kOnOff,
            .apply = [](SettingsEditor& e, V k, V v) {
                // For Advanced rows, PageLock creates m_advanced before apply runs, so it can be
                // dereferenced here.
                return e.ApplyAdvancedFlag(k, v, e.m_advanced->enabled().*Open, Set);
            }};
}

// Every key, one row each, in the order people read them: how its value is read, the page
// that takes it and when, its value's form, what giving it does, or why it is shown only; and
// whether it is a secret.
const std::vector<SettingsEditor::KeyRow>& SettingsEditor::Keys() {
    using E = SettingsEditor;
    using D = const EnvironmentData&;
    // A function-local static, built on first use. Row, Show, Changes and the help all walk it in
    // this order, which is also the order of the listing.
    static const std::vector<KeyRow> keys{
        {.key = "product_name",
         .show = [](D d) -> Shown { return BoardTextToUtf8(d.store.productName); },
         .shownOnly = kCliShownProductName},
        {.key = "ipv4.mode",
         .show = [](D d) -> Shown {
             // The mode is only the DHCP flag: a clear flag reads as static.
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
        Ipv4Row<&SettingsStore::ipv4Address, NetworkPage::kAddress>("ipv4.address"),
        Ipv4Row<&SettingsStore::ipv4SubnetMask, NetworkPage::kMask>("ipv4.netmask"),
        Ipv4Row<&SettingsStore::ipv4Gateway, NetworkPage::kGateway>("ipv4.gateway"),
        Ipv4Row<&SettingsStore::ipv4DnsServer, NetworkPage::kDns>("ipv4.dns"),
        {.key = "ipv4.dns_auto",
         .show = NetworkFlag<kFlagAutoDns>,
         .page = Page::Network,
         .stage = 2,
         .check = OnOffForm,
         .hint = kOnOff,
         .apply = [](E& e, V k, V v) -> Refusal {
             // The checkbox is open only when the network page enables it; the refusal names
             // static mode as the condition that keeps it locked.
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
             // Switching the wireless LAN or changing its topology can lock or unlock the IPv4
             // group, so the network page's lock is recomputed after each change.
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
             // The channel is open only when the wireless page enables it; the refusal names
             // infrastructure as the topology that keeps it locked.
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
                 // The SSID is checked against the page's byte limit, counted as the board stores
                 // the text.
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
                 // A key must first fit the field with no control characters. It must then be
                 // empty or at least 5 UTF-8 characters long, e.g. "abcd" is refused and ""
                 // passes.
                 if (auto refusal =
                         FieldRefusal(v, WlanPage::kKeyLimit, kMsgKeyTooLong, kMsgKeyControl)) {
                     return refusal;
                 }
                 const std::size_t n = Utf8Characters(v);
                 return Form(n == 0 || n >= 5, kCliSettingKeyLength, k, v);
             },
         .apply = [](E& e, V, V v) -> Refusal {
             // Rows with a changed test and no show, like this one, are the secrets. IsSecret
             // tests for changed, Show skips them, and Changes reports them by name only.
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
             // A block without an identity record shows an empty identity rather than leaving the
             // key out.
             return Word(d.dot1xId ? BoardTextToUtf8(UpToFirstNul(*d.dot1xId)) : std::string());
         },
         .page = Page::Credentials,
         .stage = 5,
         .check =
             [](V, V v) {
                 // The byte limit given is the value's own length, so this check catches control
                 // characters. The lengths the block allows are checked by the credentials in
                 // ApplyCredentials.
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
             // The physical-layer mode is read after a shift of 25 bits; an index past kPhys shows
             // as its number.
             return WordOrNumber((d.store.wlanWord & kWlanPhyMask) >> 25, kPhys);
         },
         .page = Page::Advanced,
         .stage = 6,
         .choices = &kPhys,
         .apply = [](E& e, V, V v) -> Refusal {
             e.m_advanced->SelectPhy(*Choice(v, kPhys));
             return std::nullopt;
         }},
        AdvancedFlagRow<kWlanShortPreamble, &WlanAdvanced::Enabled::shortPreamble,
                        &WlanAdvanced::SetShortPreamble>("wlan.short_preamble"),
        AdvancedFlagRow<kWlanShortSlot, &WlanAdvanced::Enabled::shortSlot,
                        &WlanAdvanced::SetShortSlot>("wlan.short_slot"),
        AdvancedFlagRow<kWlanCtsProtection, &WlanAdvanced::Enabled::ctsProtection,
                        &WlanAdvanced::SetCtsProtection>("wlan.cts_protection"),
        {.key = "wlan.background_scan",
         .show = WlanFlag<kWlanBackgroundScan>,
         .shownOnly = kCliShownByProduct},
    };
    return keys;
}

}  // namespace varnow
