/*
 * Loads a settings plan into the records database and shows how a stored plan's rows stand. Load
 * reads and checks the CSV before the database is opened, so a refused file ends the command with
 * nothing written; only then is the store asked to keep the plan under its name. Show reads the
 * plan's state, writes one output row for each plan row, and then gives the totals.
 */
#include "RecordsPlanCommand.h"

#include <CLI/CLI.hpp>

#include "RecordsAccess.h"
#include "Report.h"
#include "files/Utf8Path.h"
#include "station/SettingsPlan.h"

namespace varnow::cli {

void RecordsPlanLoadCommand::Define(CLI::App& command) {
    command.add_option("name", m_name, "the plan's name, as station --plan takes it")->required();
    command.add_option("file", m_file, "the CSV file: one row a board")->required();
}

int RecordsPlanLoadCommand::Execute(CommandContext& context) {
    std::string problem;
    // On failure `problem` says why the file was refused, and it goes into the refusal text.
    const std::optional<SettingsPlan> plan =
        SettingsPlan::Load(PathFromUtf8(m_file), problem, true, context.RefusalText());
    if (!plan) {
        return Finish(context, kExitUsage, "refused", {{"file", Json(m_file)}},
                      OutcomeText{kCliPlanRefused, {m_file, problem}});
    }
    int status = kExitSuccess;
    const auto keeper = OpenRecords(context, status);
    if (!keeper) {
        return status;
    }
    // A store that fails to load the plan is reported as not-loaded, with the database-unavailable
    // exit status and the store's problem.
    if (!keeper->store()->LoadPlan(m_name, *plan, problem)) {
        return Finish(context, kExitRecordsUnavailable, "not-loaded", {{"plan", Json(m_name)}},
                      OutcomeText{kCliPlanNotLoaded, {keeper->address().Display(), problem}});
    }
    return Finish(context, kExitSuccess, "loaded",
                  {{"plan", Json(m_name)},
                   {"rows", static_cast<int>(plan->rows())},
                   {"by_mcu_id", plan->keyedByMcuId()}},
                  std::nullopt);
}

void RecordsPlanShowCommand::Define(CLI::App& command) {
    command.add_option("name", m_name, "the plan's name")->required();
}

int RecordsPlanShowCommand::Execute(CommandContext& context) {
    int status = kExitSuccess;
    const auto keeper = OpenRecords(context, status);
    if (!keeper) {
        return status;
    }
    std::string problem;
    const std::optional<platform::PlanState> plan = keeper->store()->Plan(m_name, problem);
    // Any nullopt from Plan is reported as no such plan in that database, a usage refusal.
    if (!plan) {
        return Finish(context, kExitUsage, "no-plan", {{"plan", Json(m_name)}},
                      OutcomeText{kCliNoPlan, {m_name, keeper->address().Display()}});
    }
    for (const platform::PlanState::Row& row : plan->rows) {
        context.output.Row("row", {{"line", row.line},
                                   {"state", Json(row.state)},
                                   {"mcu_id", Json(row.mcuId)},
                                   {"station", Json(row.station)}});
    }
    // The totals are taken from the PlanState as the store gives them, not counted from the rows
    // printed above.
    return Finish(context, kExitSuccess, "shown",
                  {{"plan", Json(m_name)},
                   {"free", plan->free},
                   {"bound", plan->bound},
                   {"used", plan->used}},
                  std::nullopt);
}

}  // namespace varnow::cli
