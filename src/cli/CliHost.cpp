/*
 * Serves the core's host calls on the command line. Progress states become ProgressLine values
 * with a step name for CliOutput, operation messages go straight to its Message, and login
 * passwords come from the given password or a hidden terminal prompt. While a progress line has no
 * total, a 100 ms QTimer repaints the last such line so its spinner keeps turning. Lines with a
 * total, firmware window steps and closed progress stop the timer. Each password handed to a login
 * is kept in a Cleansed holder, so lastLoginPassword can report it afterwards.
 */
#include "CliHost.h"

#include <QCoreApplication>

#include "TerminalSecret.h"
#include "common/Cleanse.h"
#include "settings/PasswordChange.h"
#include "ui/MessageIds.h"

namespace varnow::cli {

CliHost::CliHost(CliOutput& output, const StringTable& strings, Language language,
                 std::optional<std::string> password)
    : m_output(output), m_strings(strings), m_language(language) {
    if (password) {
        // The given password moves into a Cleansed holder and the caller's copy is left
        // moved-from.
        m_password.emplace(std::move(*password));
    }
    // The timer repaints m_spinning, so it only ever shows what ShowProgress last stored there.
    QObject::connect(&m_spin, &QTimer::timeout, [this] { m_output.Progress(m_spinning); });
}

// Nothing is asked of the user here: every message is printed and answered Ok.
MessageResult CliHost::ShowMessage(const Message& message) {
    m_output.Message(message);
    return MessageResult::Ok;
}

void CliHost::ShowProgress(const ProgressState& state) {
    // Starts as a working line with the state's counts. The total is kept only when a bar is
    // shown, so a zero total marks a spinner line further down.
    ProgressLine line{state.text, "working", state.current, state.showBar ? state.total : 0,
                      state.payload};
    switch (state.step) {
        case ProgressStep::Working:
            line.step = state.mode == ProgressMode::Connect     ? "connecting"
                        : state.mode == ProgressMode::MakingKey ? "making-key"
                                                                : "working";
            break;
        case ProgressStep::Sending:
            line.step = "sending";
            break;
        case ProgressStep::Storing:
            // Storing and verifying replace the whole line with just a text and a step. Storing
            // keeps the state's text only when stepSeconds is not negative.
            line = ProgressLine{state.stepSeconds >= 0 ? state.text : Text(kCliStepStoring),
                                "storing"};
            break;
        case ProgressStep::Verifying:
            line = ProgressLine{Text(kCliStepVerifying), "verifying"};
            break;
    }
    m_output.Progress(line);
    // A line with a total draws its own bar, so the spinner stops. Otherwise the line is
    // remembered for the timer to repaint.
    if (line.total > 0) {
        m_spin.stop();
    } else {
        m_spinning = line;
        // The spinner turns with the application's event loop (none when run in-process).
        if (!m_spin.isActive() && QCoreApplication::instance() != nullptr) {
            m_spin.start(100);
        }
    }
}

void CliHost::FirmwareWindowShown(const FirmwareWindowState& state) {
    FirmwareWindowChanged(state);
}

void CliHost::FirmwareWindowChanged(const FirmwareWindowState& state) {
    // Firmware steps print their own lines, so a spinner left from earlier progress must not
    // repaint over them.
    m_spin.stop();
    switch (state.step) {
        case FirmwareStep::Checking:
        case FirmwareStep::Preparing:
            // The window's growing dots are for the window; a terminal line says it once.
            return m_output.Progress({Text(kCliStepBootLoader), "preparing"});
        case FirmwareStep::Transferring:
            return m_output.Progress(
                {Text(kCliStepWritingFirmware), "writing-firmware", state.sent, state.total});
        case FirmwareStep::Programming:
            return m_output.Progress({Text(kCliStepProgramming), "programming"});
        case FirmwareStep::Restarting:
            return m_output.Progress({Text(kCliStepRestarting), "restarting"});
    }
}

void CliHost::AskLoginPassword(bool again, PasswordAnswer answer) {
    std::optional<std::string> password;
    if (m_password) {
        // A given password is offered once (its length was checked as it was read); asking
        // again means the board refused it.
        if (!m_passwordOffered && !again) {
            m_passwordOffered = true;
            password = m_password->get();
        }
    } else if (m_mayPrompt) {
        password = PromptForPassword();
    }
    // Only a real answer is remembered, so a later empty answer does not erase the last password
    // that was sent.
    if (password) {
        m_lastAnswer.emplace(*password);
    }
    // The callback is always called, with nullopt when there is nothing to offer.
    answer(std::move(password));
}

// A typed password of a length no board takes is said to be so, and asked for again, a few
// times; nothing typed (or Ctrl-C) gives none.
std::optional<std::string> CliHost::PromptForPassword() {
    constexpr int kTries = 3;
    for (int i = 0; i < kTries; ++i) {
        // Any progress line is cleared first, so the prompt is not written into it.
        m_output.EndProgress();
        platform::TerminalAnswer typed = platform::ReadSecretFromTerminal(Text(kCliPasswordPrompt));
        // Ctrl-C wipes what was typed and tells the interrupt handler, if one is set, before
        // giving no password.
        if (typed.status == platform::TerminalAnswer::Status::Interrupted) {
            Cleanse(typed.text);
            if (m_interrupted) {
                m_interrupted();
            }
            return std::nullopt;
        }
        // A failed read or an empty answer ends the prompting without another try.
        if (typed.status != platform::TerminalAnswer::Status::Answered || typed.text.empty()) {
            Cleanse(typed.text);
            return std::nullopt;
        }
        // A length LengthFits refuses is wiped and warned about, and the loop asks again.
        if (PasswordChange::LengthFits(typed.text)) {
            return std::move(typed.text);
        }
        Cleanse(typed.text);
        m_output.Message(
            Message{kMsgPasswordTooShort, Text(kMsgPasswordTooShort), MessageStyle::Warning});
    }
    // After three refused lengths, no password is given.
    return std::nullopt;
}

}  // namespace varnow::cli
