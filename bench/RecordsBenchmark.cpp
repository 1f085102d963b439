// What the production records add to one board: the station draws the board's plan row and
// stores its record, each in its own transaction. Times per board, over a run of boards, in
// the SQLite file and (given an address) on a PostgreSQL server.
// Usage: records-benchmark [--boards N] [postgresql://...]
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "RecordKeeper.h"
#include "RecordStore.h"
#include "records/RecordsAddress.h"

namespace {

using namespace varnow;
using namespace varnow::platform;

// Board 3 gives 0xbe03, printed as hex and padded with zeros to 40 digits, so each board in a run
// has its own id.
std::string McuId(int board) {
    char id[48];
    std::snprintf(id, sizeof id, "%040x", 0xbe00 + board);
    return id;
}

SettingsPlan PlanOf(int boards) {
    std::string text = "wlan.ssid,wlan.key,ipv4.address\n";
    for (int i = 0; i < boards; ++i) {
        text += "line-" + std::to_string(i) + ",wifi key " + std::to_string(i) + ",10.0." +
                std::to_string(i / 250) + "." + std::to_string(i % 250 + 1) + "\n";
    }
    std::string problem;
    return std::move(*SettingsPlan::Parse(AsBytes(text), problem, true));
}

// Milliseconds per board: draw + record; false when the database could not be used.
bool Measure(const char* name, const RecordsAddress& address, int boards,
             const std::string& spool) {
    // The clock runs across both the keeper's construction and Open, so the Open column counts
    // both.
    QElapsedTimer clock;
    clock.start();
    RecordKeeper keeper(address, spool);
    if (!keeper.Open()) {
        std::fprintf(stderr, "%s: %s\n", name, keeper.problem().c_str());
        return false;
    }
    const double openMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // The pid and the current millisecond make the plan name new on every run, so repeated runs
    // against one PostgreSQL server never draw from an earlier plan's rows.
    const std::string plan = "bench-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
                             std::to_string(QDateTime::currentMSecsSinceEpoch());
    std::string problem;
    if (!keeper.store()->LoadPlan(plan, PlanOf(boards), problem)) {
        std::fprintf(stderr, "%s: %s\n", name, problem.c_str());
        return false;
    }
    std::vector<double> perBoard;
    for (int i = 0; i < boards; ++i) {
        // Each board's time covers only the draw and the record. The check and any message come
        // after the time is taken.
        clock.restart();
        const PlanDraw draw = keeper.store()->Draw(plan, McuId(i), "bench");
        ProductionRecord record;
        record.mcuId = McuId(i);
        record.operation = "station";
        record.outcome = "ok";
        record.result = "verified";
        record.plan = plan;
        record.planLine = draw.line;
        record.settings = {{"wlan.ssid", "x"}, {"wlan.key", "set"}};
        keeper.Record(record);
        perBoard.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        // A draw that yields no row, or a record left in the spool instead of the database, fails
        // the whole measure.
        if (draw.kind != PlanDraw::Kind::Row || keeper.lastSpooled()) {
            std::fprintf(stderr, "%s: board %d was not recorded: %s\n", name, i,
                         keeper.problem().c_str());
            return false;
        }
    }
    // Sorting puts the median at the middle element and the worst at the back. With 200 boards the
    // median is element 100, the upper of the two middle values. Every completed loop pushes one
    // time per board, and main keeps boards at least 1, so the vector is never empty here.
    std::sort(perBoard.begin(), perBoard.end());
    const double mean = std::accumulate(perBoard.begin(), perBoard.end(), 0.0) / boards;
    std::printf("| %s | %.1f ms | %.1f ms | %.1f ms | %.1f ms |\n", name, openMs, mean,
                perBoard[perBoard.size() / 2], perBoard.back());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int boards = 200;
    std::string postgres;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A count that atoi cannot read gives 0, which becomes 1. Any other argument is taken as
        // the PostgreSQL address, and the last one wins.
        if (argument == "--boards" && i + 1 < argc) {
            boards = std::max(1, std::atoi(argv[++i]));
        } else {
            postgres = argument;
        }
    }
    const auto folder = std::filesystem::temp_directory_path() /
                        ("varnow-records-bench-" + std::to_string(application.applicationPid()));
    std::printf("%d boards, each: the plan row drawn and the record stored (two transactions)\n\n",
                boards);
    std::printf("| Database | Open (schema made) | Mean per board | Median | Worst |\n");
    std::printf("| --- | --- | --- | --- | --- |\n");
    RecordsAddress sqlite;
    sqlite.file = folder / "records.sqlite";
    // SQLite is always measured. Because ok comes last in the expression below, the PostgreSQL
    // measure still runs after a SQLite failure, and either failure makes the exit status 1.
    bool ok = Measure("SQLite file", sqlite, boards, (folder / "spool").string());
    if (!postgres.empty()) {
        std::string problem;
        // An address that does not parse prints nothing, but it makes ok false.
        const auto address = ParseRecordsAddress(postgres, {}, problem);
        ok =
            address &&
            Measure("PostgreSQL, local socket", *address, boards, (folder / "pg-spool").string()) &&
            ok;
    }
    // Removes the SQLite file and both spools together.
    std::filesystem::remove_all(folder);
    return ok ? 0 : 1;
}
