/*
 * Changes or deletes the board's password in a fixed order. Begin refuses when there is no port,
 * when the board is in ISP mode, or when there is no valid MCU id at connect. It then reads the
 * MCU id again. Only a matching id leads to the password command, which is sent with a restart
 * whose login is answered by m_newLogin. OnRestarted judges what came back. When the board's login
 * state is wrong, or its login was refused or cancelled, TryOldPassword reconnects through
 * m_check, whose login is answered by m_oldLogin. Every path ends in Finish, which stores the
 * outcome and calls End once.
 */
#include "ops/PasswordOperation.h"

#include <utility>

#include "common/Cleanse.h"
#include "common/McuId.h"
#include "link/TimerIds.h"
#include "records/RecordedSettings.h"
#include "settings/PasswordChange.h"
#include "ui/MessageIds.h"

namespace varnow {

// Resetting first means that setting no password clears one set before.
void PasswordOperation::GivenPassword::Set(const std::optional<std::string>& password) {
    m_password.reset();
    if (password) {
        m_password.emplace(*password);
    }
}

void PasswordOperation::GivenPassword::AskLoginPassword(bool again, PasswordAnswer answer) {
    // A password that was refused is not offered again.
    if (again || !m_password) {
        // With no password set, the login is answered with none even on the first ask.
        return answer(std::nullopt);
    }
    answer(m_password->get());
}

// m_check keeps a reference to m_oldLogin, which is declared before it; the passwords are set in
// the body before anything can ask.
PasswordOperation::PasswordOperation(BoardContext& board, PasswordRequest request)
    : Operation(board),
      m_request(std::move(request)),
      m_mcuRead(board.link()),
      m_restart(board),
      m_check(board.link(), messenger(), m_oldLogin) {
    m_newLogin.Set(m_request.newPassword);
    m_oldLogin.Set(m_request.oldPassword);
    m_result.deleting = !m_request.newPassword;
}

PasswordOperation::~PasswordOperation() {
    // Both passwords still held in the request go to Cleanse, whichever of them were given.
    for (std::optional<std::string>* secret : {&m_request.newPassword, &m_request.oldPassword}) {
        if (*secret) {
            Cleanse(**secret);
        }
    }
}

void PasswordOperation::Begin() {
    const SessionRecord& session = link().session();
    if (!link().portOpen()) {
        messenger().Show(kMsgOpenComPort, MessageStyle::Warning);
        return Finish(PasswordOutcome::NoBoard);
    }
    if (session.isp) {
        messenger().Show(kMsgIspModeRefusal, MessageStyle::Warning);
        return Finish(PasswordOutcome::IspMode);
    }
    // No message is shown here; the outcome's own text tells why nothing was done.
    if (!IsMcuId(session.mcuId)) {
        return Finish(PasswordOutcome::NoMcuId);
    }
    // The key is salted with the MCU id: read it once more, and only when both reads agree is
    // a key made from it.
    m_mcuRead.Start([this](const Outcome<McuIdOutcome>& read, const std::string& id) {
        OnMcuIdRead(read, id);
    });
}

void PasswordOperation::OnMcuIdRead(const Outcome<McuIdOutcome>& read, const std::string& id) {
    // A missing or unreadable id is treated like one that differs: nothing is sent.
    switch (read.code) {
        case McuIdOutcome::Read:
            break;
        case McuIdOutcome::TimedOut:
            return Finish(PasswordOutcome::TimedOut, read.command);
        case McuIdOutcome::PortLost:
            return Finish(PasswordOutcome::BoardLost);
        case McuIdOutcome::None:
        case McuIdOutcome::Unreadable:
            return Finish(PasswordOutcome::McuIdUnsure, read.command);
    }
    // A second read that disagrees with the connect's id stops the change, with "get id mcu" as
    // the command.
    if (id != link().session().mcuId) {
        return Finish(PasswordOutcome::McuIdUnsure, "get id mcu");
    }
    // The command is built from the id just read, which equals the connect's id here.
    std::string command = PasswordChange::Command(m_request.newPassword, id);
    // The arguments are kept secret, and after the restart the board's login is answered once with
    // the new password.
    m_restart.Start(std::move(command), Secrecy::Arguments, &m_newLogin, m_request.reconnect,
                    [this](const RestartResult& restart) { OnRestarted(restart); });
}

void PasswordOperation::OnRestarted(const RestartResult& restart) {
    m_result.restart = restart;
    const bool deleting = !m_request.newPassword;
    switch (restart.outcome.code) {
        case RestartOutcome::Refused:
            return Finish(PasswordOutcome::Refused, "reboot psk");
        case RestartOutcome::NotBack:
            return Finish(PasswordOutcome::NotBack);
        case RestartOutcome::OtherBoard:
            return Finish(PasswordOutcome::OtherBoard);
        case RestartOutcome::NoBoard:
            return Finish(PasswordOutcome::NoBoard);
        case RestartOutcome::Back:
            if (!m_request.reconnect) {
                return Finish(PasswordOutcome::Restarted);
            }
            // A new password is taken when the board asked for it; a deleted one when the
            // board asked for none.
            if (link().session().login != deleting) {
                return Finish(deleting ? PasswordOutcome::Deleted : PasswordOutcome::Set);
            }
            return TryOldPassword();
        case RestartOutcome::ReconnectFailed: {
            // A restart without a connect result is treated as a lost port, which ends as
            // ReconnectFailed.
            const ConnectOutcome code =
                restart.connect ? restart.connect->code : ConnectOutcome::PortLost;
            if (code == ConnectOutcome::LoginRefused || code == ConnectOutcome::LoginCancelled) {
                return TryOldPassword();
            }
            return Finish(PasswordOutcome::ReconnectFailed, restart.outcome.command);
        }
    }
}

void PasswordOperation::TryOldPassword() {
    // The board did not take the new password: see whether it still takes the old one.
    link().Disconnect();
    m_check.Start(link().session().portName, false, [this](const ConnectResult& connect) {
        // The old password counts as taken only when the board is identified and asks for a
        // password exactly when an old one was given.
        const bool takesOld = connect.code == ConnectOutcome::Identified &&
                              link().session().login == m_request.oldPassword.has_value();
        // A refused or cancelled login, or an identified board whose login state does not fit,
        // ends as NeitherTaken; any other connect failure ends as ReconnectFailed with its
        // command.
        if (connect.code != ConnectOutcome::Identified && !takesOld &&
            connect.code != ConnectOutcome::LoginRefused &&
            connect.code != ConnectOutcome::LoginCancelled) {
            return Finish(PasswordOutcome::ReconnectFailed, connect.command);
        }
        Finish(takesOld ? PasswordOutcome::OldStillTaken : PasswordOutcome::NeitherTaken);
    });
}

void PasswordOperation::Finish(PasswordOutcome outcome, std::string command) {
    m_result.outcome = Outcome<PasswordOutcome>{outcome, std::move(command)};
    End();
}

std::optional<RecordedWrite> PasswordOperation::recordedAs() const {
    // A password change goes on record with no package.
    return RecordedWrite{"password", "password", {}};
}

void PasswordOperation::FillRecord(ProductionRecord& record) const {
    // The password itself never reaches the record: it is written either as "deleted" or as
    // kSecretRecordedAs.
    record.settings = {{"admin.password", deleting() ? "deleted" : kSecretRecordedAs}};
}

}  // namespace varnow
