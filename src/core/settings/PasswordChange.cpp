/*
 * Counts a password in UTF-8 characters for the dialog's length rules, and builds the board's
 * password command: a delete record when no password is given, otherwise a set record made from an
 * admin key derived with a salt from the board's MCU id.
 */
#include "settings/PasswordChange.h"

#include "common/Cleanse.h"
#include "common/Utf8Text.h"
#include "settings/AdminPassword.h"
#include "ui/MessageIds.h"

namespace varnow {

bool PasswordChange::LengthFits(const std::string& password) {
    const std::size_t characters = Utf8Characters(password);
    return characters >= kShortest && characters <= kLongest;
}

int PasswordChange::Check(const std::string& password, const std::string& retyped) {
    // Characters as the dialog counts them, not bytes.
    if (Utf8Characters(password) < kShortest) {
        return kMsgPasswordTooShort;
    }
    if (retyped != password) {
        return kMsgPasswordMismatch;
    }
    return 0;
}

std::string PasswordChange::Command(const std::optional<std::string>& password,
                                    const std::string& mcuId) {
    if (!password) {
        return PasswordCommand(MakeDeletePasswordRecord());
    }
    AdminKey key = DeriveAdminKey(*password, AdminKeySalt(mcuId));
    PasswordRecord record = MakeSetPasswordRecord(key);
    std::string command = PasswordCommand(record);
    // The derived key and the record are wiped once the command text holds them, so the secret is
    // left only in the returned hex.
    Cleanse(std::span(key));
    Cleanse(std::span(record));
    return command;
}

}  // namespace varnow
