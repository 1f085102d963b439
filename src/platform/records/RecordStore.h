#pragma once

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records/ProductionRecord.h"
#include "records/RecordColumns.h"
#include "records/RecordsAddress.h"
#include "station/SettingsPlan.h"

namespace varnow::platform {

// A row a station drew from a plan for one board.
struct PlanDraw {
    enum class Kind {
        Row,          // the board's row (bound to it now, or before)
        NoRow,        // no row is left for this board
        UsedAlready,  // the board verified with its row before: it gets no second one
        NoPlan,       // no plan of that name
        Failed,       // the database could not be asked: nothing drawn
    };
    Kind kind = Kind::Failed;
    int line = 0;
    SettingPairs pairs;
    std::string problem;  // Failed: why
};

// How a plan's rows stand.
struct PlanState {
    struct Row {
        int line = 0;
        std::string state;  // free, bound or used
        std::string mcuId;  // the board it is for, or bound to
        std::string station;
    };
    int free = 0;
    int bound = 0;
    int used = 0;
    std::vector<Row> rows;
};

// The production records and settings plans in one database, SQLite or PostgreSQL, through
// Qt SQL. The schema carries its version and is made or upgraded when the store opens. Every
// change is one transaction: a record is never half written. Use a store on the thread that
// opened it.
class RecordStore {
public:
    // The last version a record column came with (2: the firmware the board runs after a
    // write); a change of the plans' tables would take a version and an upgrade step of its own.
    static constexpr int kSchemaVersion = RecordSchemaVersion();

    // Whether opening may make the schema: only records init does, and the first use of the
    // data folder's own file. A database named by mistake is never given one silently.
    enum class Schema { Required, Made };

    // Opens the database, upgrades its schema (or makes it, as `schema` allows) and checks
    // that it can be written; nullptr with the reason when it cannot.
    static std::unique_ptr<RecordStore> Open(const RecordsAddress& address, std::string& problem,
                                             Schema schema = Schema::Required);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    const RecordsAddress& address() const { return m_address; }

    // Stores a record (one already stored under its key is left as it is); a station's record
    // that verified marks its plan row used in the same transaction.
    bool Add(const ProductionRecord& record, std::string& problem);
    std::optional<std::vector<ProductionRecord>> List(const RecordFilter& filter,
                                                      std::string& problem);
    // The first record of a write of this image into this board that verified, if any.
    std::optional<ProductionRecord> WrittenWith(const std::string& mcuId,
                                                const std::string& imageSha1, std::string& problem,
                                                bool& failed);

    // Loads a checked plan under a new name; false with the reason (a name taken, ...).
    bool LoadPlan(const std::string& name, const SettingsPlan& plan, std::string& problem);
    // The row bound to this board, else the next free one, bound to it now: atomic across
    // stations. `bind` false (a dry run) only tells which row it would be: nothing changes.
    PlanDraw Draw(const std::string& plan, const std::string& mcuId, const std::string& station,
                  bool bind = true);
    std::optional<PlanState> Plan(const std::string& name, std::string& problem);

    // Asks the server once more after a failure (a connection that broke is opened again).
    bool Reachable(std::string& problem);

private:
    RecordStore(RecordsAddress address, QString connection, Schema schema);
    bool Prepare(std::string& problem);
    bool postgres() const { return m_address.kind == RecordsAddress::Kind::PostgreSQL; }

    RecordsAddress m_address;
    QString m_connection;
    bool m_makesSchema = false;
};

}  // namespace varnow::platform
