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
    if (spool.empty()) {
        spool = platform::DefaultSpool(context.options.dataFolder);
    }
    return std::make_unique<platform::RecordKeeper>(*address, spool);
}

std::optional<int> RefuseUnopened(CommandContext& context, platform::RecordKeeper& keeper) {
    if (keeper.Open()) {
        return std::nullopt;
    }
    return Finish(
        context, kExitRecordsUnavailable, "records-unavailable",
        {{"records", Json(keeper.address().Display())}},
        OutcomeText{kCliRecordsUnavailable, {keeper.address().Display(), keeper.problem()}});
}

void CliRecorder::Record(ProductionRecord record) {
    m_keeper.Record(std::move(record));
    if (m_keeper.lastSpooled()) {
        m_context.output.Note(m_context.Text(
            kCliRecordSpooled,
            {m_keeper.address().Display(), m_keeper.problem(), m_keeper.spool().file().string()}));
    }
}

}  // namespace varnow::cli
