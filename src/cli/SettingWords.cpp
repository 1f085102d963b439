/*
 * Parses the words of settings set into key/value pairs, from an inline '=' value or a '@' source:
 * a terminal prompt, an environment variable or a file. FromSource picks the source, and Typed
 * asks twice without echo. ReadSettingWords stops at the first refused word and wipes every secret
 * gathered so far. CleanseSecrets wipes only the values whose key SettingsEditor::IsSecret marks.
 */
#include "SettingWords.h"

#include "Secrets.h"
#include "TerminalSecret.h"
#include "common/Cleanse.h"
#include "ui/MessageIds.h"

namespace varnow::cli {
namespace {

constexpr std::string_view kAsk = "ask";
constexpr std::string_view kEnvironment = "env:";
constexpr std::string_view kFile = "file:";

struct Value {
    std::optional<std::string> text;
    std::optional<OutcomeText> problem;
    bool interrupted = false;
};

// The first answer is kept, and the second must be Answered and equal to it. Every refusal or
// interrupt wipes both answers before returning.
Value Typed(const CommandContext& context, const std::string& key) {
    using Status = platform::TerminalAnswer::Status;
    platform::TerminalAnswer first =
        platform::ReadSecretFromTerminal(context.Text(kCliSettingPrompt, {key}));
    if (first.status == Status::Interrupted) {
        return {std::nullopt, std::nullopt, true};
    }
    if (first.status == Status::NoTerminal) {
        return {std::nullopt, OutcomeText{kCliSettingNoTerminal, {key, key, key}}};
    }
    platform::TerminalAnswer again =
        platform::ReadSecretFromTerminal(context.Text(kCliSettingRetypePrompt, {key}));
    // The match is taken first because the retyped text is wiped right after, whatever its status.
    const bool same = again.status == Status::Answered && again.text == first.text;
    Cleanse(again.text);
    if (again.status == Status::Interrupted) {
        Cleanse(first.text);
        return {std::nullopt, std::nullopt, true};
    }
    if (!same) {
        Cleanse(first.text);
        return {std::nullopt, OutcomeText{kCliSettingTypedTwiceDiffers, {key}}};
    }
    return {std::move(first.text), std::nullopt};
}

Value FromSource(const CommandContext& context, const std::string& key, const std::string& source) {
    if (source == kAsk) {
        return Typed(context, key);
    }
    SecretSource from;
    // A bare prefix such as `env:` or `file:` with nothing after it falls to the unknown-source
    // refusal.
    if (source.starts_with(kEnvironment) && source.size() > kEnvironment.size()) {
        from.variable = source.substr(kEnvironment.size());
    } else if (source.starts_with(kFile) && source.size() > kFile.size()) {
        from.file = source.substr(kFile.size());
    } else {
        // The source is shown as written, with its '@' put back.
        return {std::nullopt, OutcomeText{kCliSettingSourceUnknown, {key, "@" + source}}};
    }
    // No environment fallback is passed, so only the named variable or file can supply the value.
    SecretRead read = ReadSecret(from, std::nullopt);
    return {std::move(read.secret), std::move(read.problem)};
}

}  // namespace

SettingWords ReadSettingWords(const std::vector<std::string>& words,
                              const CommandContext& context) {
    SettingWords result;
    // A word that is not taken ends the reading: what was read before it is wiped.
    const auto giveUp = [&result](std::optional<OutcomeText> why, bool interrupted = false) {
        // Values read for earlier words are wiped before the list is cleared, so they do not
        // linger.
        CleanseSecrets(result.pairs);
        result.pairs.clear();
        result.problem = std::move(why);
        result.interrupted = interrupted;
        return std::move(result);
    };
    for (const std::string& word : words) {
        const std::size_t equals = word.find('=');
        const std::size_t at = word.find('@');
        // '@' counts only before any '='. `a=b@c` is the plain value 'b@c', while `a@env:X=Y`
        // names the variable 'X=Y'. With no '=', equals is npos, so any '@' qualifies.
        if (at != std::string::npos && at < equals) {
            const std::string key = word.substr(0, at);
            Value value = FromSource(context, key, word.substr(at + 1));
            if (!value.text) {
                return giveUp(std::move(value.problem), value.interrupted);
            }
            result.pairs.emplace_back(key, std::move(*value.text));
            continue;
        }
        if (equals == std::string::npos) {
            return giveUp(OutcomeText{kCliSettingWithoutValue, {word, word, word}});
        }
        const std::string key = word.substr(0, equals);
        // `KEY=` for a secret key passes, because equals + 1 equals the size and the value is
        // empty; any non-empty inline value is refused.
        if (SettingsEditor::IsSecret(key) && equals + 1 < word.size()) {
            return giveUp(OutcomeText{kCliSecretInArguments, {key, key, key, key}});
        }
        result.pairs.emplace_back(key, word.substr(equals + 1));
    }
    return result;
}

void CleanseSecrets(SettingPairs& pairs) {
    for (auto& [key, value] : pairs) {
        if (SettingsEditor::IsSecret(key)) {
            Cleanse(value);
        }
    }
}

}  // namespace varnow::cli
