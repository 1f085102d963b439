#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <variant>

#include "settings/SettingPairs.h"
#include "settings/SettingsPages.h"
#include "settings/WlanAdvanced.h"
#include "settings/WlanPage.h"

namespace varnow {

// A setting's value as read: a text, a number, or on/off.
using SettingValue = std::variant<std::string, long long, bool>;
struct ShownSetting {
    std::string key;
    SettingValue value;
};
using ShownSettings = std::vector<ShownSetting>;

// A setting an edit changes. A secret's values are never given: only that it changed.
struct SettingChange {
    std::string key;
    std::optional<SettingValue> from, to;  // nullopt for a secret
};

// Why a setting is refused: the text's id and its values.
struct SettingRefusal {
    int stringId = 0;
    std::vector<std::string> args;
};

// The board's settings by name (the command line's keys, the JSON keys and a settings plan's
// columns): they are shown by these names and changed through the very page rules of the
// desktop tool, so that a value the Settings dialog would not take is refused here as well.
class SettingsEditor {
public:
    explicit SettingsEditor(EnvironmentData data);

    // The values in the order people read them. Secrets are never shown: only whether they
    // are set.
    static ShownSettings Show(const EnvironmentData& data);
    // Whether a key's value is a secret (a Wi-Fi key, an 802.1X password): never shown.
    static bool IsSecret(const std::string& key);
    // What an edit changes, in the order of Show; secrets only by name.
    static std::vector<SettingChange> Changes(const EnvironmentData& before,
                                              const EnvironmentData& after);
    // Whether `settings set` and a settings plan may give the key (not one shown only).
    static bool IsWritable(const std::string& key);
    // Those keys, in the order people read them.
    static std::vector<std::string> WritableKeys();
    // A key and its value's form, checked before the board is touched.
    static std::optional<SettingRefusal> CheckSyntax(const std::string& key,
                                                     const std::string& value);
    // Every pair's form, and each key at most once.
    static std::optional<SettingRefusal> CheckPairs(const SettingPairs& pairs);

    // Applies the pairs as a user would work the pages (the wireless LAN's state first, then
    // the IPv4 mode, then the fields); the first refusal, if any.
    std::optional<SettingRefusal> Apply(const SettingPairs& pairs);
    // Write's checks and the store filled from the pages: the page's refusal, if any.
    std::optional<SettingRefusal> Collect();
    // Write's checks alone: the refusal Collect would give, with nothing stored.
    std::optional<SettingRefusal> Check() const;

    EnvironmentData& data() { return m_pages.data(); }

    // How `settings set` takes the keys, for its help: "ipv4.mode=static|dhcp, ipv4.address, ...".
    static std::string GivenKeys();

private:
    using Refusal = std::optional<SettingRefusal>;
    using V = const std::string&;
    // The page that takes a key, whose locks are checked before the key's own.
    enum class Page { ShownOnly, Network, WlanSwitch, Wlan, Credentials, Advanced };
    // Everything about one key, in the order people read them.
    struct KeyRow {
        const char* key;
        // Its value in a settings block; nullopt where the block has none to show.
        std::optional<SettingValue> (*show)(const EnvironmentData&) = nullptr;
        Page page = Page::ShownOnly;
        // The order in which the pages take the keys given: what locks others comes first.
        int stage = 0;
        // Its value's form: one of `choices`, else what `check` takes; `hint` for the help.
        const std::vector<std::string>* choices = nullptr;
        Refusal (*check)(V key, V value) = nullptr;
        const char* hint = nullptr;
        // What giving it does on its page, once the page's locks let it.
        Refusal (*apply)(SettingsEditor&, V key, V value) = nullptr;
        // A key shown only: why it cannot be given, and the secret it tells of.
        int shownOnly = 0;
        const char* secret = nullptr;
        // A secret (never shown, never repeated): whether it changed between two blocks.
        bool (*changed)(const EnvironmentData& before, const EnvironmentData& after) = nullptr;
    };
    static const std::vector<KeyRow>& Keys();
    template <auto Field, int Id>
    static KeyRow Ipv4Row(const char* key);
    template <std::uint32_t Bit, bool WlanAdvanced::Enabled::*Open, void (WlanAdvanced::*Set)(bool)>
    static KeyRow AdvancedFlagRow(const char* key);
    static const KeyRow* Row(const std::string& key);
    static bool Wireless(const KeyRow& row);

    Refusal ApplyOne(const std::string& key, const std::string& value);
    Refusal PageLock(Page page, const std::string& key);
    Refusal TypeAddress(V key, V value, int field);
    Refusal ApplyCredentials(V key, V value);
    Refusal ApplyAdvancedFlag(V key, V value, bool open, void (WlanAdvanced::*set)(bool));
    std::string TopologyCondition();
    std::string PhyCondition() const;

    SettingsPages m_pages;
    std::optional<WlanAdvanced> m_advanced;
};

}  // namespace varnow
