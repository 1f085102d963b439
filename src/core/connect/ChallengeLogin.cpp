/*
 * Runs the board's challenge login as a chain of commands. "auth chap admin" brings a "413 "
 * challenge line; "get id mcu" then reads the id that salts the key; the user is asked for the
 * password; and the answer goes back as an auth hash command. On that answer's reply, "410 " ends
 * the login and "504 " warns of a mismatch and asks again. Every end passes through Finish, which
 * drops the open question and calls the done callback. session.mcuId, set here, is read again when
 * the key is derived.
 */
#include "connect/ChallengeLogin.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "common/Cleanse.h"
#include "common/McuId.h"
#include "connect/IdentificationStep.h"
#include "link/TimerIds.h"
#include "settings/AdminPassword.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

// "413 " and the board's 16 challenge bytes in 32 hexadecimal digits.
bool IsChallenge(std::string_view line) {
    // The caller has already matched "413 ", so the line has at least four characters and
    // substr(4) cannot throw.
    const std::string_view hex = line.substr(4);
    return hex.size() == 32 && std::all_of(hex.begin(), hex.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

}  // namespace

ChallengeLogin::ChallengeLogin(BoardLink& link, Messenger& messenger, Questions& questions)
    : Chain(link), m_messenger(messenger), m_questions(questions) {}

void ChallengeLogin::Start(Done done) {
    m_done = std::move(done);
    m_refused = false;
    // Reset here, so each login may ask once for a new challenge.
    m_challengeAskedAgain = false;
    m_question.reset();
    SendLoginCommand("auth chap admin\r", Secrecy::Reply);
    m_link.session().login = true;
}

void ChallengeLogin::SendLoginCommand(std::string text, Secrecy secrecy) {
    Send(Command{
        .text = std::move(text),
        .timeout = 1s,
        .secrecy = secrecy,
        .lines = Lines::Both,
        .onReply = [this](const ReplyLine& line) { return OnLoginLine(line); },
    });
}

void ChallengeLogin::OnTimedOut(const std::string& command) {
    m_link.channel().ClearLine();
    // A time-out of the id read is reported through FailIdentification; a time-out of any other
    // step disconnects. Both end as TimedOut, carrying the command's text.
    if (command == "get id mcu") {
        FailIdentification(m_link, m_messenger);
    } else {
        m_link.CancelProgressAndDisconnect();
        m_link.Disconnect();
    }
    Finish(LoginOutcome::TimedOut, command);
}

void ChallengeLogin::OnPortLost() {
    Finish(LoginOutcome::PortLost);
}

Reply ChallengeLogin::OnLoginLine(const ReplyLine& line) {
    if (line.StartsWith("auth admin")) {
        return Reply::Pending;  // the board's echo
    }
    if (line.StartsWith("413 ")) {
        if (!IsChallenge(line.text)) {
            // A challenge damaged on its way would make the right password look refused:
            // the board is asked for a new one, once.
            if (std::exchange(m_challengeAskedAgain, true)) {
                Finish(LoginOutcome::TimedOut, "auth chap admin");
                return Reply::Done;
            }
            SendLoginCommand("auth chap admin\r", Secrecy::Reply);
            return Reply::Pending;
        }
        // The whole line is kept; ParseChallenge reads it only once the password has been given.
        m_challengeLine = line.text;
        SendGetIdMcu();
    } else if (line.StartsWith("410 ")) {
        Finish(LoginOutcome::LoggedIn);
        return Reply::Done;
    } else if (line.StartsWith("504 ")) {
        // Remembering the refusal makes the next question a retry, and makes a later cancel end as
        // Refused instead of Cancelled.
        m_refused = true;
        m_messenger.Show(kMsgPasswordMismatch, MessageStyle::Warning);
        PasswordStep();
        return Reply::Done;
    }
    return Reply::Pending;
}

// The MCU id salts the admin key. The board may still echo (unframed) or already frame.
void ChallengeLogin::SendGetIdMcu() {
    m_mcuLine.clear();
    Send(Command{
        .text = "get id mcu\r",
        .timeout = 1s,
        .lines = Lines::Both,
        .onReply = [this](const ReplyLine& line) { return OnMcuLine(line); },
    });
}

Reply ChallengeLogin::OnMcuLine(const ReplyLine& line) {
    // Empty framed lines are skipped. Each other line before "410 " replaces the stored id text,
    // so the last one wins.
    if (line.framed && line.empty()) {
        return Reply::Pending;
    }
    if (!line.framed && line.StartsWith("get id mcu")) {
        return Reply::Pending;  // the board's echo
    }
    // Only a framed "501 " means the board has no id; an unframed one would be stored as id text.
    m_noMcuId = line.framed && line.StartsWith("501 ");
    if (!line.StartsWith("410 ") && !m_noMcuId) {
        m_mcuLine = line.text;
        return Reply::Pending;
    }
    // A board without an MCU id says "501 " and salts with nothing; an id it gives must be
    // whole, or the key derived from it would be another.
    if (!m_noMcuId && !IsMcuId(m_mcuLine)) {
        m_link.CancelProgressAndDisconnect();
        m_link.Disconnect();
        m_messenger.Show(kMsgMcuIdUnreadable, MessageStyle::Warning, {m_mcuLine});
        Finish(LoginOutcome::IdentityUnreadable, "get id mcu");
        return Reply::Done;
    }
    // Answer passes this value to AdminKeySalt, so the id must be set before the password step.
    m_link.session().mcuId = m_noMcuId ? std::string() : m_mcuLine;
    PasswordStep();
    return Reply::Done;
}

void ChallengeLogin::PasswordStep() {
    // Each question gets a fresh token, and m_question is its only owner. Resetting m_question (in
    // Answer or Finish) expires the weak pointer, so a late answer is not used.
    auto question = std::make_shared<int>(0);
    m_question = question;
    const std::weak_ptr<int> asked = question;
    m_questions.AskLoginPassword(m_refused, [this, asked](std::optional<std::string> password) {
        if (!asked.expired() && m_done) {
            Answer(std::move(password));
        } else if (password) {
            Cleanse(*password);
        }
    });
}

void ChallengeLogin::Answer(std::optional<std::string> password) {
    m_question.reset();
    if (!password) {
        m_link.Disconnect();
        // A refusal earlier in this login turns the cancel into Refused.
        return Finish(m_refused ? LoginOutcome::Refused : LoginOutcome::Cancelled);
    }
    if (!m_link.portOpen()) {
        Cleanse(*password);
        return Finish(LoginOutcome::PortLost);
    }
    const LoginChallenge challenge = ParseChallenge(m_challengeLine);
    AdminKey key = DeriveAdminKey(*password, AdminKeySalt(m_link.session().mcuId));
    // The password and then the key are wiped as soon as they have served; only the digest command
    // leaves this method.
    Cleanse(*password);
    const std::string answer = AuthHashCommand(LoginDigest(challenge, key));
    Cleanse(key.data(), key.size());
    // The reply to this answer comes back to OnLoginLine, where "410 " logs in and "504 " asks
    // again.
    SendLoginCommand(answer, Secrecy::Arguments);
}

void ChallengeLogin::Finish(LoginOutcome outcome, std::string command) {
    m_question.reset();
    LoginResult result{outcome, std::move(command)};
    if (outcome == LoginOutcome::IdentityUnreadable) {
        // reason carries the damaged id text, so the connect outcome can show it.
        result.reason = m_mcuLine;
    }
    m_done(result);
}

}  // namespace varnow
