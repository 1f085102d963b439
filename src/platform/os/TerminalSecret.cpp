/*
 * Both questions go through the system's terminal::Ask; the yes-or-no form lower-cases the reply
 * byte by byte, so "Yes" becomes "yes".
 */
#include "TerminalSecret.h"

#include <cctype>

#include "TerminalAsk.h"

namespace varnow::platform {

TerminalAnswer ReadSecretFromTerminal(const std::string& prompt) {
    return terminal::Ask(prompt, false);
}

TerminalAnswer AskOnTerminal(const std::string& question) {
    TerminalAnswer answer = terminal::Ask(question, true);
    for (char& c : answer.text) {
        // The cast keeps tolower defined for bytes above 127.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return answer;
}

}  // namespace varnow::platform
