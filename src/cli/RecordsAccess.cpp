/*
 * Turns the command's options into a record keeper. RecordsOf parses the records address and picks
 * the spool, OpenRecords also opens the store with a schema, and CliRecorder ties a keeper to the
 * command's notes. Each failure ends the command through Finish and hands back nullptr, leaving
 * the exit status in the caller's `status`.
 */
#include "RecordsAccess.h"

#include "Report.h"

namespace varnow::cli {

std::unique_ptr<platform::RecordKeeper> RecordsOf(CommandContext& context, int& status,
                                                  std::filesystem::path spool) {
    std::string problem;
    const std::optional<RecordsAddress> address = ParseRecordsAddress(
        context.options.records, platform::DefaultRecordsFile(context.options.dataFolder), problem);
    if (!address) {
        status = Finish(context, kExitUsage, "refused", {},
                        OutcomeText{kCliRecordsAddressRefused, {context.options.records, problem}});
        return nullptr;
    }
    if (address->TlsOptional()) {
        context.output.Note(context.Text(kRecordsTlsOptional, {address->TlsMode()}));
    }
    // An empty spool path, the default argument, means the data folder's spool.
    if (spool.empty()) {
        spool = platform::DefaultSpool(context.options.dataFolder);
    }
    return std::make_unique<platform::RecordKeeper>(*address, spool);
}

std::unique_ptr<platform::RecordKeeper> OpenRecords(CommandContext& context, int& status,
                                                    std::filesystem::path spool,
                                                    platform::RecordStore::Schema schema) {
    auto keeper = RecordsOf(context, status, std::move(spool));
    // A null keeper has already ended the command with its status set, so it passes straight
    // through; Open is only tried on a real keeper.
    if (!keeper || keeper->Open(schema)) {
        return keeper;
    }
    const std::string where = keeper->address().Display();
    status =
        Finish(context, kExitRecordsUnavailable, "records-unavailable", {{"records", Json(where)}},
               OutcomeText{kCliRecordsUnavailable, {where, keeper->problem()}});
    return nullptr;
}

platform::TellingRecorder CliRecorder(CommandContext& context, platform::RecordKeeper& keeper) {
    return platform::TellingRecorder(
        keeper, kCliRecordSpooled, [&context](const OutcomeText& text) {
            context.output.Note(context.Text(text.stringId, text.args));
        });
}

}  // namespace varnow::cli
