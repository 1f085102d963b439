#pragma once

#include <string>
#include <vector>

#include "session/ResultDescription.h"
#include "ui/StringTable.h"

namespace varnow::cli {

// Where the exit statuses' meanings are in the string table: at this id plus the status.
inline constexpr int kFirstExitStatusMeaning = 2000;
// The heading of their table.
inline constexpr int kExitStatusHeading = 1199;

// What each exit status means, in English: --help prints it and the README copies it.
struct ExitStatusEntry {
    int status;
    std::string meaning;
};
const std::vector<ExitStatusEntry>& ExitStatusTable();
// The table as --help shows it.
std::string ExitStatusHelp(Language language = Language::English);

}  // namespace varnow::cli
