/*
 * Turns a secret given as a named variable, a file or the environment's own value into a
 * SecretRead, zeroing the copies it makes on the way. ReadBoardPassword runs ReadSecret and adds a
 * length check. PasswordOnCommandLine scans the raw argv for a password written inline.
 */
#include "Secrets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "EnvironmentText.h"
#include "FileOrPipe.h"
#include "common/Cleanse.h"
#include "files/Utf8Path.h"
#include "settings/PasswordChange.h"
#include "ui/MessageIds.h"

namespace varnow::cli {
namespace {

// A file that fills this limit with no line break never showed where its first line ends.
constexpr std::size_t kLongestSecretFile = 4096;

SecretRead FromFile(const std::string& path) {
    UserFile file = platform::ReadFileOrPipe(PathFromUtf8(path), kLongestSecretFile);
    if (!file.ok()) {
        return {std::nullopt, OutcomeText{kMsgFileUnreadable, {path, file.problem}}};
    }
    std::string text(file.bytes.begin(), file.bytes.end());
    std::fill(file.bytes.begin(), file.bytes.end(), 0);
    const std::size_t end = text.find_first_of("\r\n");
    // Example: 4096 bytes with no CR or LF are refused, while a 100-byte file with no break is
    // taken whole.
    if (end == std::string::npos && text.size() == kLongestSecretFile) {
        std::fill(text.begin(), text.end(), '\0');
        return {std::nullopt,
                OutcomeText{kMsgFileUnreadable, {path, "its first line is too long"}}};
    }
    // With end at npos, substr keeps the whole text. CR or LF ends the line, so a CRLF file leaves
    // no trailing CR.
    std::string secret = text.substr(0, end);
    std::fill(text.begin(), text.end(), '\0');
    if (secret.empty()) {
        return {std::nullopt, OutcomeText{kMsgFileUnreadable, {path, "it is empty"}}};
    }
    return {std::move(secret), std::nullopt};
}

}  // namespace

// A named variable wins, then a file, then the environment value unless ask was requested. Only a
// named variable that is unset is a problem; an absent or empty environment value gives nothing.
SecretRead ReadSecret(const SecretSource& source, const std::optional<std::string>& environment) {
    if (source.variable) {
        std::optional<std::string> value = platform::EnvironmentText(*source.variable);
        if (!value) {
            return {std::nullopt, OutcomeText{kCliVariableNotSet, {*source.variable}}};
        }
        return {std::move(value), std::nullopt};
    }
    if (source.file) {
        return FromFile(*source.file);
    }
    if (environment && !environment->empty() && !source.ask) {
        return {environment, std::nullopt};
    }
    return {};
}

SecretRead ReadBoardPassword(const SecretSource& source,
                             const std::optional<std::string>& environment) {
    SecretRead read = ReadSecret(source, environment);
    // A value of the wrong length is wiped before the refusal, so the caller never holds it.
    if (read.secret && !PasswordChange::LengthFits(*read.secret)) {
        Cleanse(*read.secret);
        return {std::nullopt, OutcomeText{kMsgPasswordTooShort, {}}};
    }
    return read;
}

bool PasswordOnCommandLine(int argc, const char* const* argv,
                           const std::vector<std::string>& commands) {
    // argv[0] is skipped. `--password=X` counts, and so does `--password X`, unless X starts with
    // '-' or is a command word. Example: `--password show` with show in commands is not counted.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        for (const std::string_view flag : {"--password", "--new-password"}) {
            if (argument.starts_with(flag) && argument.size() > flag.size() &&
                argument[flag.size()] == '=') {
                return true;
            }
            if (argument == flag && i + 1 < argc) {
                const std::string_view next = argv[i + 1];
                const bool word =
                    std::find(commands.begin(), commands.end(), next) != commands.end();
                if (!next.starts_with("-") && !word) {
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace varnow::cli
