#include "session/Outcome.h"

namespace varnow {

std::string CommandName(const std::string& text, Secrecy secrecy) {
    const auto first = text.find_first_not_of('\r');
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of('\r');
    const std::string name = text.substr(first, last - first + 1);
    if (secrecy != Secrecy::Arguments) {
        return name;
    }
    // Secret arguments (derived from a password): people read the command by its name alone.
    const auto space = name.find(' ');
    const auto second = space == std::string::npos ? space : name.find(' ', space + 1);
    return name.substr(0, second);
}

}  // namespace varnow
