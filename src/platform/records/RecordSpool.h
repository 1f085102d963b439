#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "records/ProductionRecord.h"

namespace varnow::platform {

// Records that could not be stored while the database was away: one JSON line each, in a
// file that is its user's alone, synced after every record. Each names the database it was
// meant for (its address without secrets), and is sent there only, once it is back; a record
// sent is taken out, one that is not stays.
class RecordSpool {
public:
    // Far more records than any line writes before the database is back.
    static constexpr std::uintmax_t kLargestFile = 64u << 20;

    explicit RecordSpool(std::filesystem::path file) : m_file(std::move(file)) {}

    const std::filesystem::path& file() const { return m_file; }
    // False with the reason when the record could not be kept.
    bool Append(const ProductionRecord& record, const std::string& database, std::string& problem);

    struct Sent {
        int sent = 0;
        int left = 0;               // not sent (the database went away again): still in the spool
        int damaged = 0;            // lines that are no record (kept, never sent)
        int elsewhere = 0;          // records meant for another database (kept, not sent here)
        std::string otherDatabase;  // the first of those databases
        std::string problem;
        bool unusable = false;  // the spool is no regular file, or too large: nothing was read
    };
    // Why the spool's file may not be read or written (a device, a pipe, a folder, a file past
    // kLargestFile); empty when it may, or when there is none.
    std::string Unusable() const;
    // Gives every record spooled for `database` (and every one from before spools named
    // theirs) to `send` (true: stored) and keeps the rest.
    Sent Send(const std::string& database,
              const std::function<bool(const ProductionRecord&, std::string&)>& send);
    int Count() const;

private:
    std::filesystem::path m_file;
};

}  // namespace varnow::platform
