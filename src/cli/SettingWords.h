#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Subcommand.h"
#include "session/ResultDescription.h"
#include "settings/SettingsEditor.h"

namespace varnow::cli {

// What the words of settings set came to: every pair, or why none is taken.
struct SettingWords {
    SettingPairs pairs;
    std::optional<OutcomeText> problem;
    bool interrupted = false;  // Ctrl-C at a prompt
};

// settings set's words: KEY=VALUE, or a value from elsewhere: KEY@ask (typed twice on the
// terminal without echo), KEY@env:VARIABLE, KEY@file:PATH (its first line). A secret key
// (wlan.key, wlan.password) takes a value only from elsewhere, or the empty one (KEY=): on the
// command line every user of the machine could read it. A word without a value is refused,
// never taken as an empty one. Secrets read for a refused word are wiped.
SettingWords ReadSettingWords(const std::vector<std::string>& words, const CommandContext& context);

// Wipes the secret values of `pairs` once they are no longer needed.
void CleanseSecrets(SettingPairs& pairs);

}  // namespace varnow::cli
