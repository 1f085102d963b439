#pragma once

#include <optional>
#include <string>

#include "Subcommand.h"

namespace varnow::cli {

// The records of board writes, as a listing for people, JSON or CSV; filtered by time, board
// and outcome.
class RecordsListCommand : public Subcommand {
public:
    std::vector<std::string> Path() const override { return {"records", "list"}; }
    std::string Description() const override {
        return "list the records of board writes (--since DATE, --mcu ID, --outcome ok|failed; "
               "--csv for a spreadsheet)";
    }
    void Define(CLI::App& command) override;
    int Execute(CommandContext& context) override;

private:
    std::string m_since;
    std::string m_mcu;
    std::string m_outcome;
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

// The time a --since value stands for, as records store times; nullopt when it is no date.
std::optional<std::string> SinceTime(const std::string& text);

}  // namespace varnow::cli
