/*
 * Runs the command-line program in-process by calling cli::RunCli with a built argv and a
 * CliEnvironment whose output goes into string buffers. When a command needs a board, the
 * environment's opener builds a VirtualBoardAccess on a simulated board. Every call shares the
 * runner's TempFolder, strings, language and port list, so files and records persist between calls
 * in one test. Environment variables come from a map passed per call, not from the process.
 */
#pragma once

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CliApp.h"
#include "cli/VirtualBoardAccess.h"
#include "support/TempFolder.h"

namespace varnow::testing {

// Runs varnow-cli as its users do, against a simulated board in virtual time.
class CliRunner {
public:
    // virtualMs and boardOpened stay 0 and false when the command never opened a board.
    struct CliResult {
        int status;
        std::string out;
        std::string err;
        std::uint64_t virtualMs;  // when the command let the board go
        bool boardOpened;
    };

    // `prepare` sets the board up before the command connects; the board's own state after the
    // command can be looked at with VirtualBoardAccess::AtEnd.
    CliResult Cli(std::vector<std::string> arguments,
                  const std::function<void(VirtualBoardAccess&)>& prepare = {},
                  std::map<std::string, std::string> variables = {}) {
        // These buffers are fresh for each call, so they hold only this command's text.
        std::ostringstream out;
        std::ostringstream err;
        std::uint64_t virtualMs = 0;
        bool opened = false;
        // Only the three names read here are taken from `variables`; any other key is ignored.
        cli::CliEnvironment environment{
            .out = out,
            .err = err,
            .password = Variable(variables, "VARNOW_PASSWORD"),
            .newPassword = Variable(variables, "VARNOW_NEW_PASSWORD"),
            .records = Variable(variables, "VARNOW_RECORDS"),
            .dataFolder = folder.path() / "data",
            .systemLanguage = systemLanguage,
            .openBoard =
                [&](const cli::CliOptions&, cli::CliOutput& output, const std::string&,
                    std::optional<std::string> password) -> std::unique_ptr<cli::BoardAccess> {
                // virtualMs is filled in by the access's destructor through NoteEndIn, so it holds
                // the virtual time at which the command released the board.
                opened = true;
                auto access = std::make_unique<VirtualBoardAccess>(output, strings, password,
                                                                   folder.path() / "data");
                // This is set before prepare runs, so prepare can still override it.
                access->board().config().latencyMs = 1;
                access->NoteEndIn(&virtualMs);
                if (prepare) {
                    prepare(*access);
                }
                return access;
            },
            .listPorts = [this](const cli::CliOptions&) { return ports; },
        };
        // argv[0] is the program name, as a shell passes it. The c_str pointers stay valid because
        // `arguments` outlives the call.
        std::vector<const char*> argv{"varnow-cli"};
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        const int status = cli::RunCli(static_cast<int>(argv.size()), argv.data(), environment);
        return CliResult{status, out.str(), err.str(), virtualMs, opened};
    }
    // The last line of standard error.
    static std::string LastLine(const std::string& text) {
        // Trailing newlines are trimmed first, then the text after the last remaining newline is
        // taken. For example, "a\nb\n\n" becomes "a\nb" and then "b". With no newline, npos+1
        // wraps to 0 and the whole text is returned.
        const std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
        return trimmed.substr(trimmed.find_last_of('\n') + 1);
    }
    std::string Package(const Bytes& bytes, const char* name = "image.qvk") {
        return folder.Write(name, bytes).string();
    }

    StringTable strings = StringTable::BuiltIn();
    TempFolder folder;
    Language systemLanguage = Language::English;  // the locale's
    // The board ports the machine has.
    std::vector<PortInfo> ports{{VirtualBoardAccess::kPort, "simulated", true, "ttyACM7"}};

private:
    // A name that is absent gives nullopt, so the command sees the variable as unset rather than
    // empty.
    static std::optional<std::string> Variable(const std::map<std::string, std::string>& variables,
                                               const std::string& name) {
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

}  // namespace varnow::testing
