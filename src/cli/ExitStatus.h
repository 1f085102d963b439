#pragma once

#include <string>
#include <vector>

#include "session/ResultDescription.h"
#include "ui/StringTable.h"

namespace varnow::cli {

// What each exit status means: --help prints it and the README copies it.
struct ExitStatusEntry {
    int status;
    const char* meaning;
};
const std::vector<ExitStatusEntry>& ExitStatusTable();
// The table as --help shows it.
std::string ExitStatusHelp(Language language = Language::English);

}  // namespace varnow::cli
