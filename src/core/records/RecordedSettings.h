#pragma once

#include <string>
#include <vector>

#include "settings/SettingsEditor.h"

namespace varnow {

// What a record keeps of settings asked for: every key with its value, a secret only as "set"
// (or "deleted" when it was emptied).
SettingPairs RecordedSettings(const SettingPairs& pairs);
// The same for the changes an edit made (a dialog's pages): the new values, secrets as "set".
SettingPairs RecordedChanges(const std::vector<SettingChange>& changes);

inline constexpr const char* kSecretRecordedAs = "set";

}  // namespace varnow
