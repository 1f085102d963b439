/*
 * Translates the help of a CLI11 command tree from the shared string table, pairing each English
 * text with the Korean stored under the same id. LocalizeHelp walks the tree once through
 * Localize. It gives every command the same HelpFormatter and collects descriptions that have no
 * Korean, then registers the Korean labels on that formatter. Both lookup maps are built on first
 * use and kept for the rest of the process. LanguageOnCommandLine and LanguageOfLocale choose the
 * language before any of this runs.
 */
#include "HelpText.h"

#include <CLI/CLI.hpp>
#include <map>
#include <memory>

#include "ExitStatus.h"
#include "HelpFormatter.h"

namespace varnow::cli {
namespace {

// Where the help's texts are in the string table.
// Descriptions: 1001-1099, and 1200-1399 once those were taken.
constexpr std::pair<int, int> kDescriptionRanges[] = {{1001, 1099}, {1200, 1399}};
constexpr int kCommandFooter = 1100;
constexpr int kFirstLabel = 1101;
constexpr int kLastLabel = 1119;

// The Korean of the help's English texts in one id range of the string table.
std::map<std::string, std::string> KoreanOf(int first, int last) {
    const StringTable& strings = StringTable::Shared();
    std::map<std::string, std::string> korean;
    for (const int id : strings.Ids()) {
        if (id >= first && id <= last) {
            korean[strings.Text(id, Language::English)] = strings.Text(id, Language::Korean);
        }
    }
    return korean;
}

const std::map<std::string, std::string>& KoreanDescriptions() {
    static const std::map<std::string, std::string> korean = [] {
        std::map<std::string, std::string> all;
        for (const auto& [first, last] : kDescriptionRanges) {
            // merge leaves behind any key the map already holds, so when both ranges contain the
            // same English text, the first range's Korean is kept.
            all.merge(KoreanOf(first, last));
        }
        return all;
    }();
    return korean;
}

// CLI11's headings and group names.
const std::map<std::string, std::string>& KoreanLabels() {
    static const std::map<std::string, std::string> korean = KoreanOf(kFirstLabel, kLastLabel);
    return korean;
}

// A description in `language`; a description without its Korean is kept in `missing`.
std::string Translated(const std::string& text, Language language,
                       std::vector<std::string>& missing) {
    // English help and empty descriptions pass through unchanged and are never counted as missing.
    if (language != Language::Korean || text.empty()) {
        return text;
    }
    const auto found = KoreanDescriptions().find(text);
    if (found == KoreanDescriptions().end()) {
        missing.push_back(text);
        return text;
    }
    return found->second;
}

void Localize(CLI::App& app, Language language, bool top,
              const std::shared_ptr<HelpFormatter>& formatter, std::vector<std::string>& missing) {
    const auto group = [&](const std::string& name) {
        const auto found = KoreanLabels().find(name);
        // A group name or heading with no Korean entry stays as it was given.
        return language == Language::Korean && found != KoreanLabels().end() ? found->second : name;
    };
    app.formatter(formatter);
    app.description(Translated(app.get_description(), language, missing));
    for (CLI::Option* option : app.get_options()) {
        option->description(Translated(option->get_description(), language, missing));
        option->group(group(option->get_group()));
    }
    // The top app does not get this footer; LocalizeHelp gives it the exit-status footer instead.
    if (!top) {
        app.footer(StringTable::Shared().Text(kCommandFooter, language));
    }
    // A group's description ends with the commands it holds, as they are named in either
    // language.
    if (!top && !app.get_subcommands({}).empty()) {
        // This runs after the description was translated, so the names are appended to the
        // translated text. With subcommands a and b, "desc" becomes "desc: a, b".
        std::string names;
        for (const CLI::App* sub : app.get_subcommands({})) {
            names += (names.empty() ? "" : ", ") + sub->get_name();
        }
        app.description(app.get_description() + ": " + names);
    }
    for (CLI::App* sub : app.get_subcommands({})) {
        sub->group(group(sub->get_group()));
        // Recursion always passes top as false, so every level below the root gets the command
        // footer and the list of its subcommands.
        Localize(*sub, language, false, formatter, missing);
    }
}

}  // namespace

std::vector<std::string> LocalizeHelp(CLI::App& app, Language language) {
    const auto formatter = std::make_shared<HelpFormatter>(language);
    std::vector<std::string> missing;
    Localize(app, language, true, formatter, missing);
    // Set after Localize and only on the root, so the root's footer is not replaced.
    app.footer(ExitStatusHelp(language));
    if (language == Language::Korean) {
        // Labels are stored on the formatter rather than on the apps; HelpFormatter reads them
        // through get_label when the help is printed.
        for (const auto& [english, korean] : KoreanLabels()) {
            formatter->label(english, korean);
        }
    }
    return missing;
}

Language LanguageOfLocale(const std::string& locale) {
    // Only the prefix is checked: "ko_KR.UTF-8" and "ko" both give Korean, while an empty locale
    // gives English.
    return locale.starts_with("ko") ? Language::Korean : Language::English;
}

std::optional<Language> LanguageOnCommandLine(int argc, const char* const* argv) {
    // A value other than "ko" or "en", or a trailing --lang with nothing after it, does not end
    // the scan, so a later --lang can still decide. The first recognised value wins.
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        std::string_view value;
        if (word == "--lang" && i + 1 < argc) {
            value = argv[i + 1];
        } else if (word.starts_with("--lang=")) {
            // 7 is the length of "--lang=".
            value = word.substr(7);
        } else {
            continue;
        }
        if (value == "ko") {
            return Language::Korean;
        }
        if (value == "en") {
            return Language::English;
        }
    }
    return std::nullopt;
}

}  // namespace varnow::cli
