#pragma once

#include <string>

#include "TerminalSecret.h"

namespace varnow::platform::terminal {

// Asks on the terminal (the console on Windows), with or without echo; each system has its
// own. No terminal: NoTerminal, and nothing is shown.
TerminalAnswer Ask(const std::string& prompt, bool echo);

}  // namespace varnow::platform::terminal
