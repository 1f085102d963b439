/*
 * Opens the records database with the Made schema, so the records are made when the store lacks
 * them. It then notes where they are ready and finishes with the status ready and the database's
 * display address.
 */
#include "RecordsInitCommand.h"

#include "RecordsAccess.h"
#include "Report.h"

namespace varnow::cli {

int RecordsInitCommand::Execute(CommandContext& context) {
    int status = kExitSuccess;
    const auto keeper = OpenRecords(context, status, {}, platform::RecordStore::Schema::Made);
    if (!keeper) {
        return status;
    }
    const std::string where = keeper->address().Display();
    context.output.Note(context.Text(kCliRecordsReady, {where}));
    return Finish(context, kExitSuccess, "ready", {{"records", Json(where)}}, std::nullopt);
}

}  // namespace varnow::cli
