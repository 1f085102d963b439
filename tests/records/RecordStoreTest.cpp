// The records database (SQLite here; the shared server runs the same statements, tested end to
// end): records stored once and found by time, board and outcome; a plan's rows drawn one to a
// board, kept for a board that failed and used only by one that verified; records kept in the
// spool while the database is away and sent once it is back.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <fstream>
#include <iterator>

#include "RecordJson.h"
#include "RecordKeeper.h"
#include "RecordStore.h"
#include "records/RecordCsv.h"
#include "support/TempFolder.h"

namespace varnow::platform {
namespace {

const std::string kIdA = "00000000000000000000000000000000000000aa";
const std::string kIdB = "00000000000000000000000000000000000000bb";
const std::string kIdC = "00000000000000000000000000000000000000cc";

class RecordStoreTest : public ::testing::Test {
protected:
    // A file-based address under the temp folder; tests that need a named database clear
    // defaultFile, which makes Open refuse a file that has not been set up.
    RecordsAddress File(const std::string& name = "records.sqlite") {
        RecordsAddress address;
        address.file = m_folder.path() / "VarnoW" / name;
        address.defaultFile = true;  // made at its first use, as the data folder's own file is
        return address;
    }
    std::unique_ptr<RecordStore> Open() {
        std::string problem;
        auto store = RecordStore::Open(File(), problem);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void; callers assert on the pointer.
        EXPECT_NE(store, nullptr) << problem;
        return store;
    }
    // Fixes every other field to one value, so records differ only by key, board, time and
    // outcome, and equality checks cover all fields.
    static ProductionRecord Record(const std::string& key, const std::string& mcu,
                                   const std::string& time, const std::string& outcome) {
        ProductionRecord record;
        record.key = key;
        record.mcuId = mcu;
        record.time = time;
        record.outcome = outcome;
        record.operation = "upload";
        record.firmware = "upgraded";
        record.firmwareName = "VARNO-FW 3.2.1";
        record.settings = {{"wlan.ssid", "line"}, {"wlan.key", "set"}};
        record.seconds = 2.5;
        return record;
    }
    static SettingsPlan Plan(const std::string& text) {
        std::string problem;
        // Plans are comma-separated text: a header of setting names, then one row per board.
        auto plan = SettingsPlan::Parse(AsBytes(text), problem, true);
        EXPECT_TRUE(plan.has_value()) << problem;
        return std::move(*plan);
    }
    std::string FileBytes() {
        std::ifstream file(File().file, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    testing::TempFolder m_folder;
};

TEST_F(RecordStoreTest, ARecordIsStoredOnceAndFoundByTimeBoardAndOutcome) {
    const auto store = Open();
    ASSERT_NE(store, nullptr);
    std::string problem;
    const ProductionRecord first = Record("k1", kIdA, "2026-12-10T08:00:00.000Z", "ok");
    ASSERT_TRUE(store->Add(first, problem)) << problem;
    // Adding the same key again still succeeds, yet the listing below holds k1 only once.
    ASSERT_TRUE(store->Add(first, problem)) << "a record sent twice (a spool) stays one";
    ProductionRecord second = Record("k2", kIdB, "2026-12-11T09:00:00.000Z", "failed");
    second.station = "line-2";
    second.plan = "shift";
    ASSERT_TRUE(store->Add(second, problem));
    ASSERT_TRUE(store->Add(Record("k3", kIdA, "2026-12-12T10:00:00.000Z", "failed"), problem));
    // Stored last, yet earlier than k3: a board's last record goes by time.
    ASSERT_TRUE(
        store->Add(Record("k4", kIdA, "2026-12-11T23:00:00.000Z", "unverifiable"), problem));

    struct Case {
        RecordFilter filter;
        std::vector<std::string> keys;
    };
    // By time the records run k1, k2, k4, k3, which is the order every result keeps. A since bound
    // keeps a record at exactly its time (k2), while one a millisecond later drops it; an until
    // bound drops the record at exactly its time (k4). The day-only bounds keep k2 and k4. latest
    // keeps each board's last record by time: k3 for board A, though k4 was stored after it, and
    // k2 for B. Other filters then apply to those records, so ok with latest finds none.
    const Case cases[] = {
        {{}, {"k1", "k2", "k4", "k3"}},
        {{.since = "2026-12-11T09:00:00.000Z"}, {"k2", "k4", "k3"}},
        {{.since = "2026-12-11T09:00:00.001Z"}, {"k4", "k3"}},
        {{.until = "2026-12-11T23:00:00.000Z"}, {"k1", "k2"}},
        {{.since = "2026-12-11", .until = "2026-12-12"}, {"k2", "k4"}},
        {{.mcuId = kIdA}, {"k1", "k4", "k3"}},
        {{.outcome = "failed"}, {"k2", "k3"}},
        {{.outcome = "unverifiable"}, {"k4"}},
        {{.since = "2026-12-11", .mcuId = kIdA, .outcome = "failed"}, {"k3"}},
        {{.station = "line-2"}, {"k2"}},
        {{.plan = "shift"}, {"k2"}},
        {{.latest = true}, {"k2", "k3"}},
        {{.outcome = "ok", .latest = true}, {}},  // board A's last record failed
    };
    for (const Case& c : cases) {
        const auto records = store->List(c.filter, problem);
        ASSERT_TRUE(records.has_value()) << problem;
        std::vector<std::string> keys;
        for (const ProductionRecord& record : *records) {
            keys.push_back(record.key);
        }
        EXPECT_EQ(keys, c.keys) << c.filter.since << " " << c.filter.until << " " << c.filter.mcuId
                                << " " << c.filter.outcome << " " << c.filter.station
                                << c.filter.plan << c.filter.latest;
    }
    // The first record listed is k1, the earliest, and operator== compares each field with what
    // was added.
    EXPECT_EQ(store->List({}, problem)->front(), first) << "every field comes back as stored";
}

// Each column of a record as described once is kept by the database, the spool and the CSV: a
// record with every field set to a value of its own comes back whole.
TEST_F(RecordStoreTest, EveryColumnOfARecordComesBackFromTheDatabaseTheSpoolAndTheCsv) {
    // Built from the column table itself, so a column added there is filled and checked here
    // without editing the test.
    ProductionRecord record;
    int n = 0;
    for (const RecordColumn& column : kRecordColumns) {
        // n numbers the columns from 1, giving each numeric field its own value: the third column
        // gets 3 or 3.25. The .25 shows a fraction that was lost by storing the value as an
        // integer.
        ++n;
        std::visit(FieldVisitor{
                       [&](std::string ProductionRecord::*text) {
                           // Each text field holds its own column's name, so two columns swapped
                           // in storage would no longer compare equal.
                           record.*text = std::string(column.name) + " value";
                       },
                       [&](double ProductionRecord::*number) { record.*number = n + 0.25; },
                       [&](int ProductionRecord::*number) { record.*number = n; },
                       [&](SettingPairs ProductionRecord::*pairs) {
                           // Two pairs, so both their order and their count must survive.
                           record.*pairs = {{"wlan.ssid", "line"}, {"ipv4.address", "10.0.0.7"}};
                       },
                   },
                   column.field);
    }
    const auto store = Open();
    ASSERT_NE(store, nullptr);
    std::string problem;
    ASSERT_TRUE(store->Add(record, problem)) << problem;
    const auto stored = store->List({}, problem);
    ASSERT_TRUE(stored && stored->size() == 1) << problem;
    EXPECT_EQ(stored->front(), record);
    // The JSON form is what the spool holds, and it must also round-trip every field.
    EXPECT_EQ(RecordFromJson(RecordToJson(record)), record);
    const std::string csv = RecordsAsCsv({record});
    for (const RecordColumn& column : kRecordColumns) {
        EXPECT_NE(csv.find(column.name), std::string::npos) << column.name;
    }
}

TEST_F(RecordStoreTest, PlanRowsGoOneToABoardAndAreUsedOnlyOnceItVerified) {
    const auto store = Open();
    ASSERT_NE(store, nullptr);
    std::string problem;
    ASSERT_TRUE(store->LoadPlan(
        "line", Plan("wlan.ssid,wlan.key\nfirst,first-key-1\nsecond,second-key\nthird,third-key\n"),
        problem))
        << problem;
    EXPECT_FALSE(store->LoadPlan("line", Plan("wlan.ssid\nx\n"), problem))
        << "a plan's name is not taken twice";

    const PlanDraw peek = store->Draw("line", kIdC, "station-1", false);
    EXPECT_EQ(peek.line, 2) << "a dry run is told the row it would get";
    PlanDraw a = store->Draw("line", kIdA, "station-1");
    ASSERT_EQ(a.kind, PlanDraw::Kind::Row) << a.problem;
    EXPECT_EQ(a.pairs, (SettingPairs{{"wlan.ssid", "first"}, {"wlan.key", "first-key-1"}}));
    const PlanDraw b = store->Draw("line", kIdB, "station-2");
    EXPECT_EQ(b.line, 3);
    EXPECT_EQ(store->Draw("line", kIdA, "station-2").line, a.line)
        << "a board that failed gets its own row again, on any station";

    ProductionRecord failed = Record("f", kIdB, "2026-12-11T08:00:00Z", "failed");
    failed.plan = "line";
    failed.planLine = b.line;
    ASSERT_TRUE(store->Add(failed, problem));
    ProductionRecord verified = Record("v", kIdA, "2026-12-11T08:00:01Z", "ok");
    verified.plan = "line";
    verified.planLine = a.line;
    // The key is recorded only as "set", so the final check on the file's bytes passes only if the
    // used row's own copy of the secret is gone.
    verified.settings = {{"wlan.ssid", "first"}, {"wlan.key", "set"}};
    ASSERT_TRUE(store->Add(verified, problem));

    const auto state = store->Plan("line", problem);
    ASSERT_TRUE(state.has_value()) << problem;
    EXPECT_EQ(std::make_tuple(state->free, state->bound, state->used), std::make_tuple(1, 1, 1));
    EXPECT_EQ(store->Draw("line", kIdA, "station-1").kind, PlanDraw::Kind::UsedAlready)
        << "a board that verified gets no second row";
    EXPECT_EQ(store->Draw("line", kIdC, "station-1").line, 4);
    EXPECT_EQ(store->Draw("line", "00000000000000000000000000000000000000dd", "s").kind,
              PlanDraw::Kind::NoRow);
    EXPECT_EQ(store->Draw("nosuch", kIdA, "s").kind, PlanDraw::Kind::NoPlan);
    EXPECT_EQ(FileBytes().find("first-key-1"), std::string::npos)
        << "a used row keeps its secrets no longer";
}

TEST_F(RecordStoreTest, ARowKeyedByMcuIdGoesToThatBoardOnly) {
    const auto store = Open();
    ASSERT_NE(store, nullptr);
    std::string problem;
    // The mcu_id column ties each row to one board: A gets its own row although B's comes first,
    // and mcu_id is not among the pairs it receives.
    ASSERT_TRUE(store->LoadPlan(
        "keyed", Plan("mcu_id,ipv4.address\n" + kIdB + ",10.0.0.2\n" + kIdA + ",10.0.0.1\n"),
        problem));
    EXPECT_EQ(store->Draw("keyed", kIdA, "s").pairs, (SettingPairs{{"ipv4.address", "10.0.0.1"}}));
    // C has no row keyed to it, and B's row, though unbound, is not handed to another board.
    EXPECT_EQ(store->Draw("keyed", kIdC, "s").kind, PlanDraw::Kind::NoRow);
}

TEST_F(RecordStoreTest, ABoardWithoutAnIdDrawsNoRowAndMatchesNoRecord) {
    const auto store = Open();
    ASSERT_NE(store, nullptr);
    std::string problem;
    ASSERT_TRUE(store->LoadPlan("free", Plan("ipv4.address\n10.0.0.1\n10.0.0.2\n"), problem));
    // A record with an empty board id is stored, so WrittenWith below must not match it by the
    // empty id.
    ASSERT_TRUE(store->Add(Record("e", "", "2026-12-11T08:00:00Z", "ok"), problem)) << problem;
    for (const std::string id : {"", "501"}) {
        EXPECT_EQ(store->Draw("free", id, "s").kind, PlanDraw::Kind::NoRow) << "'" << id << "'";
        bool failed = false;
        // failed is the out flag that tells a refusal apart from a plain "not written before";
        // both return false.
        EXPECT_FALSE(store->WrittenWith(id, Record("x", "", "", "ok").imageSha1, problem, failed))
            << "'" << id << "'";
        EXPECT_TRUE(failed) << "an id-less board is refused, not let through as new";
    }
    const auto state = store->Plan("free", problem);
    ASSERT_TRUE(state.has_value()) << problem;
    EXPECT_EQ(state->free, 2) << "nothing was bound to a board without an id";
}

TEST_F(RecordStoreTest, ADatabaseSomeoneNamedGetsTheRecordsOnlyFromRecordsInit) {
    RecordsAddress named = File("named.sqlite");
    // A named file: with defaultFile false, Open neither creates nor fills it.
    named.defaultFile = false;
    std::string problem;
    EXPECT_EQ(RecordStore::Open(named, problem), nullptr);
    EXPECT_NE(problem.find("records init"), std::string::npos) << problem;
    EXPECT_FALSE(std::filesystem::exists(named.file)) << "no file is left behind";

    {  // an empty database that is there is refused too, and left empty
        // Its own connection name keeps it apart from the store's. The braces end db before
        // removeDatabase, which Qt wants called only once no handle to the connection remains.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "empty");
        std::filesystem::create_directories(named.file.parent_path());
        db.setDatabaseName(QString::fromStdString(named.file.string()));
        ASSERT_TRUE(db.open());
        // A table of another kind makes the file non-empty but without the records schema.
        QSqlQuery(db).exec("CREATE TABLE other (x INTEGER)");
        db.close();
    }
    QSqlDatabase::removeDatabase("empty");
    problem.clear();
    EXPECT_EQ(RecordStore::Open(named, problem), nullptr);
    EXPECT_NE(problem.find("records init"), std::string::npos) << problem;
    // With Schema::Made the same file is accepted, and afterwards a plain Open accepts it as well.
    ASSERT_NE(RecordStore::Open(named, problem, RecordStore::Schema::Made), nullptr) << problem;
    EXPECT_NE(RecordStore::Open(named, problem), nullptr) << "once made, it is used: " << problem;
}

TEST_F(RecordStoreTest, ADatabaseOfANewerVersionIsNotTouched) {
    {
        const auto store = Open();
        ASSERT_NE(store, nullptr);
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
        db.setDatabaseName(QString::fromStdString(File().file.string()));
        ASSERT_TRUE(db.open());
        // The store is still open while this second connection rewrites the version row.
        QSqlQuery(db).exec("UPDATE varnow_schema SET version = 99");
        db.close();
    }
    QSqlDatabase::removeDatabase("newer");
    std::string problem;
    // Opening again reads the raised version and refuses the file, naming the number it found.
    EXPECT_EQ(RecordStore::Open(File(), problem), nullptr);
    EXPECT_NE(problem.find("newer version (99)"), std::string::npos) << problem;
}

TEST_F(RecordStoreTest, ADatabaseOfTheFirstVersionIsUpgradedAtFirstUseAndKeepsItsRecords) {
    // SQLite makes the file but not its folder, and this test writes before any Open.
    std::filesystem::create_directories(File().file.parent_path());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "first");
        db.setDatabaseName(QString::fromStdString(File().file.string()));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // A version-1 layout built by hand: the records table has no firmware_name column, and one
        // old record is stored in it.
        for (const char* statement : {
                 "CREATE TABLE varnow_schema (version INTEGER NOT NULL)",
                 "INSERT INTO varnow_schema (version) VALUES (1)",
                 "CREATE TABLE records (id INTEGER PRIMARY KEY AUTOINCREMENT, record_key TEXT NOT "
                 "NULL UNIQUE, time TEXT NOT NULL, station TEXT NOT NULL, user_name TEXT NOT NULL, "
                 "mcu_id TEXT NOT NULL, usb_serial TEXT NOT NULL, port TEXT NOT NULL, operation "
                 "TEXT NOT NULL, package TEXT NOT NULL, image_sha1 TEXT NOT NULL, firmware TEXT "
                 "NOT NULL, settings TEXT NOT NULL, certificate_sha256 TEXT NOT NULL, "
                 "certificate_subject TEXT NOT NULL, certificate_not_before TEXT NOT NULL, "
                 "certificate_not_after TEXT NOT NULL, outcome TEXT NOT NULL, result TEXT NOT "
                 "NULL, failed_step TEXT NOT NULL, error TEXT NOT NULL, trace TEXT NOT NULL, "
                 "seconds DOUBLE PRECISION NOT NULL, plan TEXT NOT NULL, plan_line INTEGER NOT "
                 "NULL)",
                 "INSERT INTO records VALUES (1, 'old', '2026-12-01T08:00:00.000Z', 's', 'u', "
                 "'"
                 "00000000000000000000000000000000000000aa"
                 "', '', 'p', 'firmware', "
                 "'fw.qvk', '', 'upgraded', '[]', '', '', '', '', 'ok', 'upgraded', '', '', '', "
                 "1.5, '', 0)",
             }) {
            // Each statement is asserted on its own, so a failure names the one that broke.
            ASSERT_TRUE(query.exec(statement)) << statement;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("first");

    const auto store = Open();
    ASSERT_NE(store, nullptr);
    std::string problem;
    ASSERT_TRUE(store->Add(Record("new", kIdB, "2026-12-02T08:00:00.000Z", "ok"), problem))
        << problem;
    const auto records = store->List({}, problem);
    ASSERT_TRUE(records.has_value()) << problem;
    ASSERT_EQ(records->size(), 2u);
    // The old record comes first by its earlier time, keeps its package and has an empty firmware
    // name.
    EXPECT_EQ(records->at(0).key, "old");
    EXPECT_EQ(records->at(0).package, "fw.qvk");
    EXPECT_EQ(records->at(0).firmwareName, "");
    EXPECT_EQ(records->at(1).firmwareName, "VARNO-FW 3.2.1");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(QString::fromStdString(File().file.string()));
        ASSERT_TRUE(db.open());
        QSqlQuery version(db);
        ASSERT_TRUE(version.exec("SELECT version FROM varnow_schema") && version.next());
        EXPECT_EQ(version.value(0).toInt(), RecordStore::kSchemaVersion);
        EXPECT_FALSE(version.next()) << "one version row";
    }
    QSqlDatabase::removeDatabase("check");
}

TEST_F(RecordStoreTest, RecordsWaitInTheSpoolWhileTheDatabaseIsAwayAndAreSentOnceItIsBack) {
    // A plain file where the database's folder must go, so nothing can be created under it and
    // Open fails.
    const std::filesystem::path blocker = m_folder.Write("away", Bytes{1});  // no folder there
    RecordsAddress away;
    away.file = blocker / "records.sqlite";
    RecordKeeper offline(away, m_folder.path() / "spool" / "records.spool");
    EXPECT_FALSE(offline.Open());
    // Key and time are left empty; the checks at the end find key and station filled in by the
    // time the records reach the database.
    offline.Record(Record("", kIdA, "", "ok"));
    offline.Record(Record("", kIdB, "", "failed"));
    EXPECT_TRUE(offline.lastSpooled());
    {  // and one spooled by the version before, which did not name the firmware
        QJsonObject older = RecordToJson(Record("older", kIdC, "2026-12-01T00:00:00Z", "ok"));
        // Without firmware_name, the line must still load.
        older.remove("firmware_name");
        std::ofstream(offline.spool().file(), std::ios::app)
            << QJsonDocument(older).toJson(QJsonDocument::Compact).toStdString() << "\n";
    }
    EXPECT_EQ(offline.spool().Count(), 3);

    {  // another database takes only the record that named none
        RecordKeeper other(File(), offline.spool().file());
        ASSERT_TRUE(other.Open()) << other.problem();
        const RecordSpool::Sent sent = other.SendSpool();
        // One sent, the hand-written line; two elsewhere, the ones recorded against the
        // unreachable database.
        EXPECT_EQ(std::make_tuple(sent.sent, sent.elsewhere, sent.left), std::make_tuple(1, 2, 0));
        // otherDatabase reports the database that the skipped records name, which is the
        // unreachable one.
        EXPECT_EQ(sent.otherDatabase, away.file.string());
        EXPECT_EQ(offline.spool().Count(), 2);
    }

    // With the blocking file gone, the database can now be made at that path.
    std::filesystem::remove(blocker);
    RecordKeeper online(away, offline.spool().file());
    ASSERT_TRUE(online.Open(RecordStore::Schema::Made)) << online.problem();
    const RecordSpool::Sent sent = online.SendSpool();
    EXPECT_EQ(std::make_tuple(sent.sent, sent.elsewhere, sent.left), std::make_tuple(2, 0, 0));
    // Once every record is sent, the spool file itself is removed.
    EXPECT_FALSE(std::filesystem::exists(offline.spool().file()));
    std::string problem;
    const auto records = online.store()->List({}, problem);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ(records->front().mcuId, kIdA);
    EXPECT_FALSE(records->front().key.empty());
    EXPECT_FALSE(records->front().station.empty());
}

TEST_F(RecordStoreTest, ALineCutShortInTheSpoolCostsNoOtherRecord) {
    // A spool on its own, with no keeper or database; Send gets a callback that stores a record by
    // returning true.
    RecordSpool spool(m_folder.path() / "records.spool");
    std::string problem;
    ASSERT_TRUE(spool.Append(Record("before", kIdA, "2026-12-10T08:00:00Z", "ok"), "db", problem));
    std::ofstream(spool.file(), std::ios::app) << "{\"key\":\"cut";  // the write never ended
    // No newline follows the cut text, so this record is read back only if Append starts it on a
    // line of its own.
    ASSERT_TRUE(spool.Append(Record("after", kIdB, "2026-12-10T09:00:00Z", "ok"), "db", problem));

    std::vector<std::string> sent;
    const RecordSpool::Sent result =
        spool.Send("db", [&sent](const ProductionRecord& record, std::string&) {
            sent.push_back(record.key);
            return true;
        });
    // Both whole records are sent around the damaged line, in file order.
    EXPECT_EQ(sent, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(result.damaged, 1);
    EXPECT_EQ(spool.Count(), 1) << "the damaged line is kept for a person to look at";
}

TEST_F(RecordStoreTest, AKeeperThatRetriesSendsTheSpoolFirstOnceTheDatabaseIsBack) {
    // A file where the database's folder must go, so Open fails until it is removed.
    const std::filesystem::path blocker = m_folder.Write("VarnoW", Bytes{1});  // not a folder
    RecordKeeper keeper(File(), m_folder.path() / "records.spool");
    // With 0, the next Record tries the database again at once, as the second record shows.
    keeper.RetryEvery(0);
    EXPECT_FALSE(keeper.Open());
    keeper.Record(Record("first", kIdA, "2026-12-10T08:00:00.000Z", "ok"));
    EXPECT_TRUE(keeper.lastSpooled());

    // Removing the blocker lets the next Record open the database, and the spooled first record
    // goes in as well.
    std::filesystem::remove(blocker);
    keeper.Record(Record("second", kIdB, "2026-12-10T09:00:00.000Z", "ok"));
    EXPECT_FALSE(keeper.lastSpooled()) << keeper.problem();
    EXPECT_EQ(keeper.spool().Count(), 0);
    std::string problem;
    const auto records = keeper.store()->List({}, problem);
    ASSERT_TRUE(records.has_value()) << problem;
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ(records->front().key, "first");
}

}  // namespace
}  // namespace varnow::platform
