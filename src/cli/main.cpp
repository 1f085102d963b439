// varnow-cli: the command-line front end of Varno Writer.
#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <iostream>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/ioctl.h>
#include <unistd.h>
#elif defined(_WIN32)
#include <io.h>
#include <windows.h>

#include <QStringList>
#include <vector>
#endif

#include "BoardConnection.h"
#include "BoardLines.h"
#include "CliApp.h"
#include "CoreDumps.h"
#include "DeviceWatch.h"
#include "EnvironmentText.h"
#include "HelpText.h"
#include "QtPlatform.h"

namespace {

using namespace varnow;
using namespace varnow::cli;

// File descriptor 2 is stderr. On a platform matched by neither branch, stderr is taken as no
// terminal.
bool ErrorIsTerminal() {
#if defined(__unix__) || defined(__APPLE__)
    return isatty(2) != 0;
#elif defined(_WIN32)
    return ::_isatty(2) != 0;
#else
    return false;
#endif
}

// The terminal's width now, so that the progress line never wraps.
int TerminalColumns() {
#if defined(__unix__) || defined(__APPLE__)
    // A failed query or a zero width falls through to COLUMNS, and then to 80.
    winsize size{};
    if (ioctl(2, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
#elif defined(_WIN32)
    CONSOLE_SCREEN_BUFFER_INFO console{};
    if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &console)) {
        // This is the width of the visible window, not of the console buffer, and it is never less
        // than 20.
        return std::max(20, console.srWindow.Right - console.srWindow.Left + 1);
    }
#endif
    if (const char* columns = std::getenv("COLUMNS")) {
        // atoi gives 0 for a value that is not a number, so the clamp makes it 20.
        return std::max(20, std::atoi(columns));
    }
    return 80;
}

std::optional<std::string> Variable(const char* name) {
    return platform::EnvironmentText(name);
}

}  // namespace

// The locale messages are shown in, as the C library picks it: LC_ALL, LC_MESSAGES, LANG.
std::string MessagesLocale() {
    // The first non-empty variable wins, and an empty one counts as unset. If none is set, the
    // empty string goes to LanguageOfLocale.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const auto value = Variable(name); value && !value->empty()) {
            return *value;
        }
    }
    return {};
}

int main(int argc, char** argv) {
    // This runs first, before the passwords are read from the environment below.
    varnow::platform::ForbidCoreDumps();
    QCoreApplication application(argc, argv);
    const StringTable strings = StringTable::BuiltIn();
    // Every variable is read once, here. The width is passed as a function instead, so each call
    // asks the terminal again and follows a resize.
    CliEnvironment environment{
        .out = std::cout,
        .err = std::cerr,
        .terminal = ErrorIsTerminal(),
        .columns = TerminalColumns,
        .password = Variable("VARNOW_PASSWORD"),
        .newPassword = Variable("VARNOW_NEW_PASSWORD"),
        .records = Variable("VARNOW_RECORDS"),
        .dataFolder = platform::QtPlatform::UserDataFolder(),
        .devices = std::make_shared<platform::DeviceWatch>(),
        .systemLanguage = LanguageOfLocale(MessagesLocale()),
        .openBoard = [&strings](
                         const CliOptions& options, CliOutput& output, const std::string& port,
                         std::optional<std::string> password) -> std::unique_ptr<BoardAccess> {
            // strings is captured by reference. It lives until main returns, so it outlasts
            // RunCli.
            return std::make_unique<BoardConnection>(options, output, strings, port,
                                                     std::move(password));
        },
        .listPorts = [](const CliOptions& options) { return app::BoardPortsFor(options.simulate); },
    };
#ifdef _WIN32
    // The words as typed: Windows hands argv over in the ANSI code page, Qt has them whole.
    std::vector<std::string> words;
    for (const QString& word : QCoreApplication::arguments()) {
        words.push_back(word.toStdString());
    }
    // utf8 is filled only after words is complete. A push_back into words may move its strings,
    // and that would leave earlier c_str pointers dangling. words must also stay alive while
    // RunCli runs.
    std::vector<const char*> utf8;
    for (const std::string& word : words) {
        utf8.push_back(word.c_str());
    }
    return RunCli(static_cast<int>(utf8.size()), utf8.data(), environment);
#else
    return RunCli(argc, argv, environment);
#endif
}
