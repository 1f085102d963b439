/*
 * Applies KEY=VALUE settings to a block through the same pages the dialog uses, and lists or
 * compares a block's settings, all driven by the Keys() table. Apply first checks every pair's
 * form and refuses repeated keys. It then sorts the pairs by each row's stage so that modes and
 * switches come before the fields they unlock, and applies them one at a time, stopping at the
 * first refusal. Each application checks the row's page lock before calling the row's apply. The
 * advanced wireless state is created on the first advanced key and written back into the wireless
 * word once all pairs are applied.
 */
#include "settings/SettingsEditor.h"

#include <algorithm>

#include "settings/Dot1xCredentials.h"
#include "settings/SettingForms.h"
#include "ui/MessageIds.h"

namespace varnow {

SettingsEditor::SettingsEditor(EnvironmentData data) : m_pages(std::move(data)) {}

const SettingsEditor::KeyRow* SettingsEditor::Row(const std::string& key) {
    // A linear search. The returned pointer stays valid because the table is a function-local
    // static.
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
        // Rows without a show (the secrets) are skipped, and wlan keys are left out when the block
        // has no wireless records. A show that returns nullopt also leaves its key out.
        if (row.show == nullptr || (Wireless(row) && !data.wlanPresent)) {
            continue;
        }
        if (auto value = row.show(data)) {
            shown.push_back({row.key, std::move(*value)});
        }
    }
    return shown;
}

std::vector<SettingChange> SettingsEditor::Changes(const EnvironmentData& before,
                                                   const EnvironmentData& after) {
    std::vector<SettingChange> changes;
    for (const KeyRow& row : Keys()) {
        // A wlan key is compared only when both blocks have the wireless records.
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
        // Rows tied to a secret (key_size, key_set, password_set) are not reported; the secret's
        // own row reports it. A value missing on either side counts as no change.
        if (row.show == nullptr || row.secret != nullptr) {
            continue;
        }
        auto was = row.show(before);
        auto is = row.show(after);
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
        // Shown-only rows refuse with their own reason. The secret-set ones also name the key to
        // give instead, e.g. wlan.key_set points to wlan.key.
        return row->shownOnly == kCliShownSecretSet
                   ? SettingRefusal{row->shownOnly, {key, row->secret}}
                   : SettingRefusal{row->shownOnly, {key}};
    }
    // Every writable row in the table has either choices or a check.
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
    // A key counts as secret when its row compares its own bytes for change; this test decides
    // which values refusals mask.
    return row != nullptr && row->changed != nullptr;
}

std::optional<SettingRefusal> SettingsEditor::CheckPairs(const SettingPairs& pairs) {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (auto wrong = CheckSyntax(pairs[i].first, pairs[i].second)) {
            return wrong;
        }
        // Each key is compared with every earlier key after its syntax check, so a bad value is
        // reported before a repeat.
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
    // Sorting by stage applies mode (1), then dns_auto (2), addresses (3), channel, SSID and key
    // (4), credentials (5), phy (6) and the advanced switches (7), in whatever order they were
    // given. stable_sort keeps the given order within a stage, and Row cannot be null because
    // CheckPairs accepted every key.
    SettingPairs ordered = pairs;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        return Row(a.first)->stage < Row(b.first)->stage;
    });
    for (const auto& [key, value] : ordered) {
        if (auto refused = ApplyOne(key, value)) {
            return refused;
        }
    }
    // The advanced switches edit only m_advanced; its result is written into the block's wireless
    // word once, after all pairs are applied.
    if (m_advanced) {
        m_pages.data().store.wlanWord = m_advanced->Apply(m_pages.data().store.wlanWord);
    }
    return std::nullopt;
}

std::optional<SettingRefusal> SettingsEditor::ApplyOne(const std::string& key,
                                                       const std::string& value) {
    // This check also makes the Row dereference below rely on a known key.
    if (auto wrong = CheckSyntax(key, value)) {
        return wrong;
    }
    const KeyRow& row = *Row(key);
    // Wireless keys are refused outright for a block without wireless records.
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
            // The network page disables the radios while it is locked for Soft AP, so that
            // topology is named as the condition.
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
                // Either the wireless LAN being off or 802.1X being off locks the credentials; the
                // refusal names whichever applies.
                return Locked(key, wlan.shown().enabled ? "wlan.8021x is off" : "wlan.enabled=off");
            }
            break;
        case Page::Advanced:
            if (!wlan.enabled().advanced) {
                return Locked(key, "wlan.enabled=off");
            }
            if (!m_advanced) {
                // Built on first need from the shown topology (0 if none) and the stored wireless
                // word, so later advanced keys in the same Apply share it.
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
    // The DNS field has its own enable and lock message; the other address fields name only DHCP.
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
    // A topology past the word list shows as "?".
    return "wlan.topology=" + (topology < kTopologies.size() ? kTopologies[topology] : "?");
}

std::string SettingsEditor::PhyCondition() const {
    return "wlan.phy=" + kPhys[static_cast<std::size_t>(m_advanced->phy())];
}

std::optional<SettingRefusal> SettingsEditor::ApplyAdvancedFlag(V key, V value, bool open,
                                                                void (WlanAdvanced::*set)(bool)) {
    if (!open) {
        // At 802.11b/g the short slot follows the topology; every other switch, the mode.
        const bool byTopology = set == &WlanAdvanced::SetShortSlot && m_advanced->phy() == 3;
        return Locked(key, byTopology ? TopologyCondition() : PhyCondition());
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
// A messageId of 0 means the page check passed, so there is no refusal.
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
