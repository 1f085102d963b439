/*
 * Reads and checks the text values that settings take: on/off words, choices from word lists,
 * dotted IPv4 addresses and channels. Each check returns nullopt when the value is sound, and
 * otherwise a SettingRefusal whose text names the expected form. The word lists work by position,
 * so a matched word's index is what callers pass on as the selection. Refusals show a secret key's
 * value as "..." instead of the text given.
 */
#include "settings/SettingForms.h"

#include <algorithm>
#include <charconv>

#include "settings/AddressText.h"
#include "settings/FieldText.h"
#include "settings/SettingsEditor.h"
#include "ui/MessageIds.h"

namespace varnow {

// Order matters: Choice returns a word's position and callers use it as the selection, e.g. "dhcp"
// gives 1.
const std::vector<std::string> kModes{"static", "dhcp"};
const std::vector<std::string> kTopologies{"adhoc", "infrastructure", "softap"};
const std::vector<std::string> kDot1x{"off", "eap-tls", "eap-ttls", "peap"};
const std::vector<std::string> kPhys{"none", "802.11", "802.11b", "802.11b/g"};

namespace {

std::string Joined(const std::vector<std::string>& choices) {
    std::string text;
    for (const std::string& choice : choices) {
        // The separator goes only between items: {"a", "b"} gives "a, b", and an empty list gives
        // an empty string.
        text += (text.empty() ? "" : ", ") + choice;
    }
    return text;
}

// Secrets are never repeated back, not even wrong ones.
// A value not of the key's form: the text names the form, in the reader's language, and
// never repeats a secret.
SettingRefusal ValueError(int form, const std::string& key, const std::string& given,
                          const std::string& choices = {}) {
    // IsSecret asks the key table, so the key rows decide which values are masked.
    const std::string shown = SettingsEditor::IsSecret(key) ? "..." : given;
    return choices.empty() ? SettingRefusal{form, {key, shown}}
                           : SettingRefusal{form, {key, choices, shown}};
}

}  // namespace

std::optional<bool> OnOff(const std::string& value) {
    if (value == "on" || value == "yes" || value == "true" || value == "1")
        return true;
    if (value == "off" || value == "no" || value == "false" || value == "0")
        return false;
    return std::nullopt;
}

std::optional<int> Choice(const std::string& value, const std::vector<std::string>& choices) {
    const auto found = std::find(choices.begin(), choices.end(), value);
    // Matching is exact and case-sensitive, so "DHCP" is refused; the result is the index of the
    // first match.
    return found == choices.end() ? std::nullopt
                                  : std::optional<int>(static_cast<int>(found - choices.begin()));
}

std::optional<Ipv4Address> Ipv4(const std::string& value) {
    return ParseDottedQuad(value);
}

std::optional<int> Channel(const std::string& value) {
    if (value == "auto") {
        return 0;
    }
    int channel = -1;
    // The whole text must be consumed, so "6x", " 6" and "+6" fail. The range is 0 to 13, and "0"
    // gives the same 0 as "auto".
    const auto [next, error] = std::from_chars(value.data(), value.data() + value.size(), channel);
    if (error != std::errc() || next != value.data() + value.size() || channel < 0 ||
        channel > 13) {
        return std::nullopt;
    }
    return channel;
}

SettingRefusal Locked(const std::string& key, const std::string& condition) {
    return SettingRefusal{kCliSettingLocked, {key, condition}};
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
    // A parsed address gets one more check by key: a mask must have contiguous one bits, and an
    // address or gateway must be a host's. These refusals show the address re-formatted, not as
    // typed; text that did not parse falls to the generic form refusal below.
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
    // The too-long refusal takes its values from TooLongArgs; the control-character refusal
    // carries none.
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

std::string Hint(const std::vector<std::string>& choices) {
    std::string hint;
    for (const std::string& choice : choices) {
        // Help text separates the choices with "|", unlike Joined's comma list in refusals.
        hint += (hint.empty() ? "" : "|") + choice;
    }
    return hint;
}

}  // namespace varnow
