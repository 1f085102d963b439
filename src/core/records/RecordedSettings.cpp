/*
 * Makes the copies of settings that go into a production record, keeping every key in order but
 * replacing the value of each key SettingsEditor::IsSecret names with a fixed word.
 */
#include "records/RecordedSettings.h"

namespace varnow {
namespace {

// Turns a typed value into record text: a string as it is, a whole number in decimal, and a
// boolean as "on" or "off".
std::string ValueText(const SettingValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<long long>(&value)) {
        return std::to_string(*number);
    }
    return std::get<bool>(value) ? "on" : "off";
}

}  // namespace

// Keeps the input's order and any repeated keys. An emptied secret is recorded as "deleted" and
// any other secret as "set".
SettingPairs RecordedSettings(const SettingPairs& pairs) {
    SettingPairs recorded;
    for (const auto& [key, value] : pairs) {
        if (SettingsEditor::IsSecret(key)) {
            recorded.emplace_back(key, value.empty() ? "deleted" : kSecretRecordedAs);
        } else {
            recorded.emplace_back(key, value);
        }
    }
    return recorded;
}

SettingPairs RecordedChanges(const std::vector<SettingChange>& changes) {
    SettingPairs recorded;
    for (const SettingChange& change : changes) {
        recorded.emplace_back(change.key, change.to && !SettingsEditor::IsSecret(change.key)
                                              ? ValueText(*change.to)
                                              : std::string(kSecretRecordedAs));
    }
    return recorded;
}

}  // namespace varnow
