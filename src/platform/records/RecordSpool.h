#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "records/ProductionRecord.h"

namespace varnow::platform {

// Records that could not be stored while the database was away: one JSON line each, in a
// file that is its user's alone, synced after every record. They are sent once the database
// is back; a record sent is taken out, one that is not stays.
class RecordSpool {
public:
    explicit RecordSpool(std::filesystem::path file) : m_file(std::move(file)) {}

    const std::filesystem::path& file() const { return m_file; }
    // False with the reason when the record could not be kept.
    bool Append(const ProductionRecord& record, std::string& problem);

    struct Sent {
        int sent = 0;
        int left = 0;     // not sent (the database went away again): still in the spool
        int damaged = 0;  // lines that are no record (kept, never sent)
        std::string problem;
    };
    // Gives every spooled record to `send` (true: stored) and keeps the rest.
    Sent Send(const std::function<bool(const ProductionRecord&, std::string&)>& send);
    int Count() const;

private:
    std::filesystem::path m_file;
};

}  // namespace varnow::platform
