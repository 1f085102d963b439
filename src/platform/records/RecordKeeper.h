#pragma once

#include <QElapsedTimer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "RecordSpool.h"
#include "RecordStore.h"
#include "records/RecordsAddress.h"
#include "records/WriteRecorder.h"

namespace varnow::platform {

// Keeps the production records of one program run: each record gets its key, time, station
// and user, and goes into the database; while the database cannot be reached it goes into
// the spool instead, and the spool is sent once the database is back.
class RecordKeeper : public WriteRecorder {
public:
    RecordKeeper(RecordsAddress address, std::filesystem::path spool);
    ~RecordKeeper() override;

    // Opens the database (upgraded at first use; made only by `schema` Made, or for the data
    // folder's own file); false with problem() when it cannot be reached or written.
    bool Open(RecordStore::Schema schema = RecordStore::Schema::Required);
    // The database, once open and last seen reachable.
    RecordStore* store() { return m_down ? nullptr : m_store.get(); }
    bool down() const { return m_down; }
    const std::string& problem() const { return m_problem; }
    const RecordsAddress& address() const { return m_address; }
    const RecordSpool& spool() const { return m_spool; }
    // Whether the last record went into the spool rather than the database.
    bool lastSpooled() const { return m_lastSpooled; }

    // Asks the database again after a failure; true when it answers.
    bool Retry();
    // Sends what the spool holds; call with the database open.
    RecordSpool::Sent SendSpool();
    // A store failed (a draw, a query): the database is taken as away until Retry.
    void MarkDown(std::string problem);
    // For a long-running front end: while the database is away, a record asks it again (at
    // most once every `ms`; 0: at every record) and, when it answers, sends the spool before
    // the record. Off until called.
    void RetryEvery(int ms) { m_retryMs = ms; }

    // Fills the record's key, time, station and user; stores or spools it.
    void Record(ProductionRecord record) override;
    // The fields this run fills in, for a record made elsewhere.
    void Stamp(ProductionRecord& record) const;
    // This machine's name and user, as records name them.
    static std::string StationName();
    static std::string UserName();
    // The station the records of this run name: the one given (two stations of a line may
    // share a machine, or its name), else the machine's.
    void SetStation(std::string name) { m_station = std::move(name); }
    std::string station() const { return m_station.empty() ? StationName() : m_station; }

private:
    bool RetryDue();

    RecordsAddress m_address;
    RecordSpool m_spool;
    std::unique_ptr<RecordStore> m_store;
    bool m_down = true;
    bool m_lastSpooled = false;
    std::string m_problem;
    int m_retryMs = -1;
    std::string m_station;
    QElapsedTimer m_sinceRetry;
};

// The spool a front end keeps beside the default database, in the data folder.
std::filesystem::path DefaultSpool(const std::filesystem::path& dataFolder);
std::filesystem::path DefaultRecordsFile(const std::filesystem::path& dataFolder);
// How a spooled record names the database it is meant for: the SQLite file's absolute path,
// or the server's address (never a secret: the address holds none).
std::string SpoolName(const RecordsAddress& address);

}  // namespace varnow::platform
