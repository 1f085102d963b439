/*
 * Sets or deletes the board's administrator password. Define adds the three ways of giving a new
 * password, only for set. Prepare runs before any board is touched: it obtains and checks the new
 * password and keeps it in m_newPassword. OnBoard copies it into the request, adds the password
 * used at this login, and runs the operation. A secret read along the way is cleansed when a check
 * refuses it or the second prompt is interrupted.
 */
#include "PasswordCommand.h"

#include <CLI/CLI.hpp>

#include "Secrets.h"
#include "TerminalSecret.h"
#include "common/Cleanse.h"
#include "common/Utf8Text.h"
#include "ops/PasswordOperation.h"
#include "session/ResultDescription.h"
#include "settings/PasswordChange.h"

namespace varnow::cli {

void PasswordCommand::Define(CLI::App& command) {
    // delete takes no password options, and Prepare skips its work for it as well.
    if (m_delete) {
        return;
    }
    auto* ask = command.add_flag("--new-password", m_source.ask,
                                 "ask for the new password on the terminal, twice (the default "
                                 "without the options below)");
    auto* variable = command.add_option("--new-password-env", m_source.variable,
                                        "the new password is in this environment variable");
    auto* file = command.add_option("--new-password-file", m_source.file,
                                    "the new password is the first line of this file");
    // Any two of the three sources exclude each other; HelpFormatter shows this after each
    // description.
    ask->excludes(variable)->excludes(file);
    variable->excludes(file);
}

std::optional<int> PasswordCommand::Prepare(CommandContext& context) {
    if (m_delete) {
        return std::nullopt;
    }
    SecretRead given = ReadSecret(m_source, context.options.newPasswordFromEnvironment);
    if (given.problem) {
        return Finish(context, kExitUsage, "no-password", {}, given.problem);
    }
    std::string retyped;
    // A password from the environment or a file counts as its own retype, so only the terminal
    // path asks twice.
    if (given.secret) {
        retyped = *given.secret;
    } else {
        platform::TerminalAnswer typed =
            platform::ReadSecretFromTerminal(context.Text(kCliNewPasswordPrompt));
        if (typed.status == platform::TerminalAnswer::Status::Interrupted) {
            return FinishInterrupted(context, kCliInterrupted, {});
        }
        // A prompt that was not answered, or an empty answer, is a usage error.
        if (typed.status != platform::TerminalAnswer::Status::Answered || typed.text.empty()) {
            return Finish(context, kExitUsage, "no-password", {},
                          OutcomeText{kCliNewPasswordNeeded});
        }
        given.secret = std::move(typed.text);
        platform::TerminalAnswer again =
            platform::ReadSecretFromTerminal(context.Text(kCliRetypePasswordPrompt));
        if (again.status == platform::TerminalAnswer::Status::Interrupted) {
            Cleanse(*given.secret);
            return FinishInterrupted(context, kCliInterrupted, {});
        }
        retyped = std::move(again.text);
    }
    // The retyped copy is cleansed right after the check, whatever the result. Length is counted
    // in UTF-8 characters, not bytes, so a Korean character counts as one.
    const int problem = PasswordChange::Check(*given.secret, retyped);
    Cleanse(retyped);
    const bool tooLong = Utf8Characters(*given.secret) > PasswordChange::kLongest;
    // A problem from Check takes precedence over the too-long refusal.
    if (problem != 0 || tooLong) {
        Cleanse(*given.secret);
        return Finish(context, kExitUsage, "refused", {},
                      OutcomeText{problem != 0 ? problem : kCliPasswordTooLong});
    }
    m_newPassword.emplace(std::move(*given.secret));
    return std::nullopt;
}

int PasswordCommand::OnBoard(CommandContext& context, BoardAccess& board,
                             CliOutput::Fields& fields) {
    PasswordRequest request;
    if (m_newPassword) {
        // The request gets the text, and m_newPassword is reset right after, so the command no
        // longer holds it during the board work.
        request.newPassword = m_newPassword->get();
    }
    // The password the board took at this connect, to tell afterwards which one it takes.
    if (board.session().board().login) {
        request.oldPassword = board.host().lastLoginPassword();
    }
    m_newPassword.reset();
    // A board without a password is told, as the desktop tells it, what one costs if forgotten.
    if (!m_delete && PasswordChange::WarnsFirst(board.session().board().login)) {
        context.output.Message(Message{kCliNoPasswordRestoration,
                                       context.Text(kCliNoPasswordRestoration, {}),
                                       MessageStyle::Warning});
    }
    const auto change = board.Run<PasswordOperation>(std::move(request));
    const ResultDescription described = change->Described();
    return Conclude(context, board, *change, described, fields, [&](CliOutput::Fields& found) {
        // The login field is read after the operation and is reported only when it succeeded.
        if (described.success()) {
            found.push_back({"login", board.session().board().login});
        }
    });
}

}  // namespace varnow::cli
