/*
 * Builds the command line with CLI11, parses it and runs the chosen command. Define registers the
 * global options and each command from AllCommands under its group, and records in byApp which
 * CLI11 app belongs to which command. Chosen walks the parsed subcommands back to that command.
 * RunCli localises the help before parsing, refuses a password written on the command line, and
 * turns parse errors into one-line messages. It then builds the output and context and checks the
 * port count and the trace file before calling Execute. HelpWithoutKorean builds the same tree
 * only to list the untranslated help.
 */
#include "CliApp.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <map>

#include "ExitStatus.h"
#include "HelpText.h"
#include "PrivateFiles.h"
#include "Report.h"
#include "Secrets.h"
#include "Subcommand.h"
#include "files/Utf8Path.h"
#include "ui/MessageIds.h"

namespace varnow::cli {
namespace {

// Everything parsing fills: the options bound to CLI11, the raw --lang value, the commands, owned
// here, and a map from each command's CLI11 app to it. The map's pointers stay valid only while
// commands lives.
struct Parsed {
    CliOptions options;
    std::string language;
    std::vector<std::unique_ptr<Subcommand>> commands;
    std::map<CLI::App*, Subcommand*> byApp;
};

// What each group of commands is for (its help adds the commands it holds; a group without
// an entry here stops the program at its first start, so that none is missed).
const std::map<std::string, std::string>& GroupDescriptions() {
    static const std::map<std::string, std::string> descriptions{
        {"settings", "the board's settings"},
        {"password", "the board's administrator password"},
        {"cert", "the board's TLS certificate and key"},
        {"records", "the production records"},
        {"plan", "settings plans kept in the records"},
        {"read", "ask the board for one of its values"},
    };
    return descriptions;
}

// The group a command sits in, made when the first of its commands is defined.
CLI::App* GroupOf(CLI::App& app, const std::vector<std::string>& path) {
    // All path words but the last are groups: {"cert","make"} walks into "cert", making it on
    // first use, and returns it, while {"station"} returns app itself.
    CLI::App* parent = &app;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        CLI::App* group = nullptr;
        try {
            // get_subcommand throws OptionNotFound for a name not added yet, which is how a new
            // group is found; at() then throws for a group missing from GroupDescriptions.
            group = parent->get_subcommand(path[i]);
        } catch (const CLI::OptionNotFound&) {
            group = parent->add_subcommand(path[i], GroupDescriptions().at(path[i]));
            // A group needs exactly one command under it, and fallthrough lets options of the
            // parent follow the group's word.
            group->require_subcommand(1);
            group->fallthrough();
        }
        parent = group;
    }
    return parent;
}

void Define(CLI::App& app, Parsed& parsed) {
    // --port may be repeated, one value each, and every value is kept; RunCli lets only the
    // station command have more than one.
    app.add_option("-p,--port", parsed.options.ports,
                   "the board's port: ttyACM0, COM3, a path, a /dev/serial/by-id or by-path link, "
                   "usb:SERIAL or usb-path:PATH; default: the only board port found")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    auto* simulate = app.add_flag("--simulate", parsed.options.simulate,
                                  "use a simulated board inside this program");
    // --port and --simulate exclude each other, so a simulated board never takes a real port name.
    app.get_option("--port")->excludes(simulate);
    SecretSource& password = parsed.options.password;
    auto* ask = app.add_flag("--password", password.ask,
                             "ask for the board's administrator password on the terminal "
                             "(without echo) when the board asks for one; the default without "
                             "the options below or $VARNOW_PASSWORD");
    auto* variable = app.add_option("--password-env", password.variable,
                                    "the board's password is in this environment variable");
    auto* file = app.add_option("--password-file", password.file,
                                "the board's password is the first line of this file");
    // The three password sources exclude one another in pairs; with none of them, the help names
    // $VARNOW_PASSWORD as the fallback.
    ask->excludes(variable)->excludes(file);
    variable->excludes(file);
    app.add_option("--records", parsed.options.records,
                   "the production records: an SQLite file, or a PostgreSQL server as "
                   "postgresql://user@host:port/database; default: $VARNOW_RECORDS, else "
                   "records.sqlite in the data folder");
    app.add_option("--trace", parsed.options.traceFile,
                   "record every byte written and received, with times, in this file");
    app.add_option("--lang", parsed.language, "language of the messages: en or ko")
        ->check(CLI::IsMember({"en", "ko"}));
    app.add_flag("--json", parsed.options.json,
                 "one JSON object per line for every event, and a final result object");
    app.set_version_flag("--version", std::string("varnow-cli ") + kCliVersion);
    app.require_subcommand(1);
    for (const auto& command : parsed.commands) {
        const std::vector<std::string> path = command->Path();
        CLI::App* sub = GroupOf(app, path)->add_subcommand(path.back(), command->Description());
        // fallthrough lets global options appear after the command's word as well as before it.
        sub->fallthrough();
        command->Define(*sub);
        // Each command is registered under its leaf app, which is how Chosen and Localized find
        // it.
        parsed.byApp[sub] = command.get();
    }
}

// The help in `language`; a command's details (keys and forms, the same in every language)
// follow its translated description. What lacks its Korean, listed.
std::vector<std::string> Localized(CLI::App& app, const Parsed& parsed, Language language) {
    std::vector<std::string> missing = LocalizeHelp(app, language);
    for (const auto& [sub, command] : parsed.byApp) {
        // Details are appended after the translation, so they stay the same in every language; a
        // command with no details keeps its description alone.
        if (const std::string details = command->Details(); !details.empty()) {
            sub->description(sub->get_description() + " (" + details + ")");
        }
    }
    return missing;
}

Subcommand* Chosen(const CLI::App& app, const Parsed& parsed) {
    // Depth-first over the parsed subcommands: the first app found in byApp is the command, and a
    // group is searched inside.
    for (CLI::App* sub : app.get_subcommands()) {
        const auto found = parsed.byApp.find(sub);
        if (found != parsed.byApp.end()) {
            return found->second;
        }
        if (Subcommand* inner = Chosen(*sub, parsed)) {
            return inner;
        }
    }
    return nullptr;
}

// One line for a mistake, in CLI11's words, with a pointer to the help of the command it was
// made in; in Korean, CLI11's words follow a Korean line.
int UsageError(const CLI::App& app, const CLI::ParseError& error, std::ostream& err,
               Language language) {
    std::string where = "varnow-cli";
    // The path follows the first parsed subcommand at each level, so a mistake in "cert make"
    // points to "varnow-cli cert make --help".
    for (const CLI::App* sub = &app; sub != nullptr;) {
        const auto parsed = sub->get_subcommands();
        sub = parsed.empty() ? nullptr : parsed.front();
        if (sub != nullptr) {
            where += " " + sub->get_name();
        }
    }
    if (language == Language::Korean) {
        err << "error: 명령줄이 잘못되었습니다: " << error.what() << " (" << where
            << " --help 참조)" << std::endl;
    } else {
        err << "error: " << error.what() << " (see " << where << " --help)" << std::endl;
    }
    return kExitUsage;
}

// The words that may follow a flag on the command line: the commands and their groups.
std::vector<std::string> CommandWords(const Parsed& parsed) {
    // Every word of every path is listed, duplicates included ("cert" once per cert command).
    std::vector<std::string> words;
    for (const auto& command : parsed.commands) {
        for (const std::string& word : command->Path()) {
            words.push_back(word);
        }
    }
    return words;
}

constexpr const char* kCliDescription =
    "Varno Writer's command line: writes images and firmware into Varno boards.";

// The trace file is made (for its user alone) before anything is done, so that a bad path
// costs nothing.
std::optional<std::string> TraceUnwritable(const std::string& path) {
    // An empty path means no trace; otherwise the file is prepared at once, and a nonempty problem
    // text becomes the refusal's reason.
    if (path.empty()) {
        return std::nullopt;
    }
    if (const std::string problem = platform::PreparePrivateFile(PathFromUtf8(path), true);
        !problem.empty()) {
        return problem;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> HelpWithoutKorean() {
    CLI::App app{kCliDescription, "varnow-cli"};
    Parsed parsed;
    parsed.commands = AllCommands();
    Define(app, parsed);
    return Localized(app, parsed, Language::Korean);
}

int RunCli(int argc, const char* const* argv, CliEnvironment& environment) {
    CLI::App app{kCliDescription, "varnow-cli"};
    Parsed parsed;
    // The environment's values are set before Define binds the options, so parsing fills only the
    // fields bound to CLI11.
    parsed.options.passwordFromEnvironment = environment.password;
    parsed.options.newPasswordFromEnvironment = environment.newPassword;
    parsed.options.dataFolder = environment.dataFolder;
    parsed.options.devices = environment.devices;
    parsed.commands = AllCommands();
    Define(app, parsed);
    // The help is made in the language asked for before the command line is parsed.
    const Language language =
        LanguageOnCommandLine(argc, argv).value_or(environment.systemLanguage);
    // The language is taken from a scan of argv before parsing, so even a parse error's help can
    // be localised.
    Localized(app, parsed, language);
    // A password written on the command line is refused unread: every user can see it there.
    if (PasswordOnCommandLine(argc, argv, CommandWords(parsed))) {
        const StringTable strings = StringTable::BuiltIn();
        environment.err << "error: " << strings.Text(kCliPasswordOnCommandLine, language)
                        << std::endl;
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // Help and version leave through app.exit, which writes them to the right stream and
        // returns CLI11's status.
        return app.exit(help, environment.out, environment.err);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help, environment.out, environment.err);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version, environment.out, environment.err);
    } catch (const CLI::RequiredError& error) {
        // Without a command, say which word was taken for one, if any.
        if (Chosen(app, parsed) == nullptr) {
            const std::vector<std::string> rest = app.remaining();
            const std::string what = !rest.empty() && !rest.front().starts_with("-")
                                         ? "unknown command " + rest.front()
                                         : "a command is required";
            environment.err << "error: " << what << " (see varnow-cli --help)" << std::endl;
            return kExitUsage;
        }
        return UsageError(app, error, environment.err, language);
    } catch (const CLI::ParseError& error) {
        return UsageError(app, error, environment.err, language);
    }
    CliOptions& options = parsed.options;
    // Without --lang the system language applies; "ko" gives Korean, and any other value (only
    // "en" passes the check) English.
    options.language = parsed.language.empty()   ? environment.systemLanguage
                       : parsed.language == "ko" ? Language::Korean
                                                 : Language::English;
    const StringTable strings = StringTable::BuiltIn();
    CliOutput output(environment.out, environment.err, options.json, environment.terminal,
                     environment.columns);
    CommandContext context{options, output, strings,
                           [&](const std::string& port, std::optional<std::string> password) {
                               return environment.openBoard(options, output, port,
                                                            std::move(password));
                           },
                           [&] { return environment.listPorts(options); }};
    Subcommand* command = Chosen(app, parsed);
    // Only the first --port becomes the command's port; the full list stays in options.ports.
    options.port = options.ports.empty() ? std::string() : options.ports.front();
    // A --records value wins over $VARNOW_RECORDS.
    if (options.records.empty() && environment.records) {
        options.records = *environment.records;
    }
    // Only the station command takes several ports; any other command given more than one is
    // refused as a usage error.
    const bool station =
        command != nullptr && command->Path() == std::vector<std::string>{"station"};
    if (options.ports.size() > 1 && !station) {
        return Finish(context, kExitUsage, "refused", {}, OutcomeText{kCliOnePort, {}});
    }
    if (const auto reason = TraceUnwritable(options.traceFile)) {
        return Finish(context, kExitUsage, "refused", {},
                      OutcomeText{kCliTraceUnwritable, {options.traceFile, *reason}});
    }
    // When no command was chosen, the status is kExitUsage.
    return command != nullptr ? command->Execute(context) : kExitUsage;
}

}  // namespace varnow::cli
