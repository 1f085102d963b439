/*
 * Lists exit statuses from the string table: each id from kFirstExitStatusMeaning up to 255 past
 * it is one status, with its English text. The table is built once on first use, and the help text
 * reads each meaning again in the asked language.
 */
#include "ExitStatus.h"

#include <cstdio>

namespace varnow::cli {

std::string ExitStatusHelp(Language language) {
    const StringTable& strings = StringTable::Shared();
    std::string text = strings.Text(kExitStatusHeading, language);
    for (const ExitStatusEntry& entry : ExitStatusTable()) {
        char line[16];
        // Each status is right-aligned in three columns on its own line, as "\n  3  ".
        std::snprintf(line, sizeof line, "\n%3d  ", entry.status);
        text += line + strings.Text(kFirstExitStatusMeaning + entry.status, language);
    }
    return text;
}

const std::vector<ExitStatusEntry>& ExitStatusTable() {
    static const std::vector<ExitStatusEntry> table = [] {
        const StringTable& strings = StringTable::Shared();
        std::vector<ExitStatusEntry> entries;
        for (const int id : strings.Ids()) {
            // The 256 ids cover the exit codes 0 to 255.
            if (id >= kFirstExitStatusMeaning && id < kFirstExitStatusMeaning + 256) {
                entries.push_back(
                    {id - kFirstExitStatusMeaning, strings.Text(id, Language::English)});
            }
        }
        return entries;
    }();
    return table;
}

}  // namespace varnow::cli
