#pragma once

#include <optional>
#include <string>

#include "Subcommand.h"
#include "records/ProductionRecord.h"

namespace varnow::cli {

// The records of board writes, as a listing for people, JSON or CSV; filtered by time, board
// and outcome.
class RecordsListCommand : public Subcommand {
public:
    std::vector<std::string> Path() const override { return {"records", "list"}; }
    std::string Description() const override {
        return "list the records of board writes (--since and --until a time, --mcu ID, "
               "--outcome, --station NAME, --plan NAME, --latest; --csv for a spreadsheet)";
    }
    void Define(CLI::App& command) override;
    int Execute(CommandContext& context) override;

private:
    std::string m_since;
    std::string m_until;
    std::string m_mcu;
    std::string m_outcome;
    std::string m_station;
    std::string m_plan;
    bool m_latest = false;
    bool m_csv = false;
};

// One board's history: every write recorded for its MCU id.
class RecordsShowCommand : public Subcommand {
public:
    std::vector<std::string> Path() const override { return {"records", "show"}; }
    std::string Description() const override {
        return "show every record of one board, by its MCU id";
    }
    void Define(CLI::App& command) override;
    int Execute(CommandContext& context) override;

private:
    std::string m_mcu;
};

// Every record into a new CSV file.
class RecordsExportCommand : public Subcommand {
public:
    std::vector<std::string> Path() const override { return {"records", "export"}; }
    std::string Description() const override {
        return "write every record into a new CSV file (--csv FILE)";
    }
    void Define(CLI::App& command) override;
    int Execute(CommandContext& context) override;

private:
    std::string m_file;
};

// Sends the records kept in a spool while the database was away.
class RecordsSyncCommand : public Subcommand {
public:
    std::vector<std::string> Path() const override { return {"records", "sync"}; }
    std::string Description() const override {
        return "send the records a station or command kept in its spool while the database was "
               "away (--spool FILE; default: the data folder's)";
    }
    void Define(CLI::App& command) override;
    int Execute(CommandContext& context) override;

private:
    std::optional<std::string> m_spool;
};

// The records the filter asks for; nullopt with the command ended (`status` says how).
std::optional<std::vector<ProductionRecord>> QueryRecords(CommandContext& context,
                                                          const RecordFilter& filter, int& status);

// The options that choose records: --since and --until; --station and --plan.
void DefineTimeOptions(CLI::App& command, std::string& since, std::string& until);
void DefineSourceOptions(CLI::App& command, std::string& station, std::string& plan);

// Puts --since and --until into the filter; the command's end when one is no time.
std::optional<int> FilterByTimes(CommandContext& context, const std::string& since,
                                 const std::string& until, RecordFilter& filter);

// The time a --since or --until value stands for, as records store times (UTC); nullopt when it
// is no time. "today" and a date stand for a local day: its start, or for --until its end.
enum class TimeBound { Since, Until };
std::optional<std::string> RecordTime(const std::string& text, TimeBound bound);

}  // namespace varnow::cli
