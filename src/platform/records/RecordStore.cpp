/*
 * Wraps one Qt SQL connection to a SQLite file or a PostgreSQL server that holds production
 * records and settings plans. Open builds the connection and calls Prepare, which sets session
 * options and makes or upgrades the schema in one transaction. Every record statement takes its
 * columns from kRecordColumns, so table, insert, select and row reading share one column order.
 * Add, LoadPlan and Draw each run inside a Transaction that is rolled back unless committed. Draw
 * hands plan rows to boards and binds them to an MCU id, and Add marks a bound row used once its
 * board's record says "ok".
 */
#include "RecordStore.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <variant>

#include "PrivateFiles.h"
#include "RecordJson.h"
#include "common/McuId.h"
#include "files/Utf8Path.h"

namespace varnow::platform {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string S(const QVariant& value) {
    return value.toString().toStdString();
}

constexpr const char* kNoSchema =
    "it holds no production records yet; make them there with varnow-cli records init";

// The records' columns, as the database names them.
QString ColumnNames() {
    // Comma-separated in kRecordColumns order, the same order RecordOfRow reads the values back
    // in.
    QString names;
    for (const RecordColumn& column : kRecordColumns) {
        names += QString(names.isEmpty() ? "" : ", ") + column.sqlName;
    }
    return names;
}

bool IsKey(const RecordColumn& column) {
    // Compares the variant's member pointer, so this holds only for the column of the key field.
    return column.field == RecordField(&ProductionRecord::key);
}

// A column's type and, for a column added to records that exist, the value they get.
QString ColumnType(const RecordColumn& column) {
    // Pairs are kept as TEXT holding PairsToText's JSON array.
    return std::visit(FieldVisitor{
                          [](std::string ProductionRecord::*) { return QString("TEXT"); },
                          [](double ProductionRecord::*) { return QString("DOUBLE PRECISION"); },
                          [](int ProductionRecord::*) { return QString("INTEGER"); },
                          [](SettingPairs ProductionRecord::*) { return QString("TEXT"); },
                      },
                      column.field);
}
QString ColumnDefault(const RecordColumn& column) {
    // Used only when a column is added to a table that already has rows: a NOT NULL column needs a
    // value for them, and '[]' parses back as no pairs.
    return std::visit(FieldVisitor{
                          [](std::string ProductionRecord::*) { return QString("''"); },
                          [](double ProductionRecord::*) { return QString("0"); },
                          [](int ProductionRecord::*) { return QString("0"); },
                          [](SettingPairs ProductionRecord::*) { return QString("'[]'"); },
                      },
                      column.field);
}

QVariant ColumnValue(const ProductionRecord& record, const RecordColumn& column) {
    return std::visit(
        FieldVisitor{
            [&](std::string ProductionRecord::*text) { return QVariant(Q(record.*text)); },
            [&](double ProductionRecord::*number) { return QVariant(record.*number); },
            [&](int ProductionRecord::*number) { return QVariant(record.*number); },
            [&](SettingPairs ProductionRecord::*pairs) {
                return QVariant(PairsToText(record.*pairs));
            },
        },
        column.field);
}

void SetColumn(ProductionRecord& record, const RecordColumn& column, const QVariant& value) {
    std::visit(FieldVisitor{
                   [&](std::string ProductionRecord::*text) { record.*text = S(value); },
                   [&](double ProductionRecord::*number) { record.*number = value.toDouble(); },
                   [&](int ProductionRecord::*number) { record.*number = value.toInt(); },
                   [&](SettingPairs ProductionRecord::*pairs) {
                       // Text that does not parse gives empty pairs, with no error.
                       record.*pairs = PairsFromText(value.toString()).value_or(SettingPairs{});
                   },
               },
               column.field);
}

QString RecordsTable(bool postgres) {
    // The id gives the order of storing, which List and WrittenWith use to break ties.
    const QString id = postgres ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    QString sql = "CREATE TABLE IF NOT EXISTS records (id " + id;
    for (const RecordColumn& column : kRecordColumns) {
        // Every column is NOT NULL; the key's UNIQUE is the constraint Add's ON CONFLICT
        // (record_key) relies on.
        sql += QString(", ") + column.sqlName + " " + ColumnType(column) + " NOT NULL" +
               (IsKey(column) ? " UNIQUE" : "");
    }
    return sql + ")";
}

std::vector<QString> SchemaStatements(bool postgres) {
    // Each statement uses IF NOT EXISTS, so running them over a database that has some of the
    // tables leaves those as they are.
    return {
        "CREATE TABLE IF NOT EXISTS varnow_schema (version INTEGER NOT NULL)",
        RecordsTable(postgres),
        "CREATE INDEX IF NOT EXISTS records_mcu ON records (mcu_id)",
        "CREATE INDEX IF NOT EXISTS records_time ON records (time)",
        "CREATE TABLE IF NOT EXISTS plans (name TEXT PRIMARY KEY, loaded TEXT NOT NULL, "
        "keyed INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS plan_rows (plan TEXT NOT NULL REFERENCES plans (name), "
        "line INTEGER NOT NULL, mcu_id TEXT NOT NULL, settings TEXT NOT NULL, "
        "state TEXT NOT NULL, bound_mcu TEXT NOT NULL, station TEXT NOT NULL, "
        "PRIMARY KEY (plan, line))",
    };
}

// One transaction: rolled back unless committed.
class Transaction {
public:
    Transaction(QSqlDatabase& db, bool immediate) : m_db(db) {
        QSqlQuery begin(m_db);
        // For SQLite, BEGIN IMMEDIATE takes the write lock at once, so a second writer waits out
        // the busy timeout at the start instead of failing midway; PostgreSQL gets a plain BEGIN.
        m_open = begin.exec(immediate ? "BEGIN IMMEDIATE" : "BEGIN");
        if (!m_open) {
            m_problem = begin.lastError().text().toStdString();
        }
    }
    ~Transaction() {
        if (m_open) {
            // Any return before Commit lands here and undoes the transaction's writes.
            QSqlQuery(m_db).exec("ROLLBACK");
        }
    }
    bool open() const { return m_open; }
    const std::string& problem() const { return m_problem; }
    bool Commit(std::string& problem) {
        QSqlQuery commit(m_db);
        // A failed COMMIT leaves m_open set, so the destructor still rolls back.
        if (!commit.exec("COMMIT")) {
            problem = commit.lastError().text().toStdString();
            return false;
        }
        m_open = false;
        return true;
    }

private:
    QSqlDatabase& m_db;
    bool m_open = false;
    std::string m_problem;
};

// Runs a statement with its values; false with the database's words.
bool Run(QSqlQuery& query, const QString& sql, const std::vector<QVariant>& values,
         std::string& problem) {
    // A statement without values is run directly and never prepared.
    if (values.empty()) {  // SET and PRAGMA cannot be prepared
        if (!query.exec(sql)) {
            problem = query.lastError().text().toStdString();
            return false;
        }
        return true;
    }
    if (!query.prepare(sql)) {
        problem = query.lastError().text().toStdString();
        return false;
    }
    // Values bind by position, in the order of the ? marks.
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        problem = query.lastError().text().toStdString();
        return false;
    }
    return true;
}

ProductionRecord RecordOfRow(const QSqlQuery& query) {
    ProductionRecord record;
    for (std::size_t i = 0; i < kRecordColumns.size(); ++i) {
        // Relies on the query selecting ColumnNames(), so value i is column i.
        SetColumn(record, kRecordColumns[i], query.value(static_cast<int>(i)));
    }
    return record;
}

// Whether a plan of this name is loaded; nullopt when the database could not be asked.
std::optional<bool> PlanExists(QSqlQuery& query, const std::string& name, std::string& problem) {
    if (!Run(query, "SELECT COUNT(*) FROM plans WHERE name = ?", {Q(name)}, problem)) {
        return std::nullopt;
    }
    // A query that ran but gives no row counts as no plan.
    return query.next() && query.value(0).toInt() > 0;
}

// Qt needs a distinct name for each connection in the process; the counter makes one per store.
std::atomic<int> g_connections{0};

}  // namespace

RecordStore::RecordStore(RecordsAddress address, QString connection, Schema schema)
    : m_address(std::move(address)),
      m_connection(std::move(connection)),
      m_makesSchema(schema == Schema::Made || m_address.defaultFile) {}

RecordStore::~RecordStore() {
    {
        // The handle lives in its own scope so no copy of the connection is left when
        // removeDatabase runs, as Qt requires.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

std::unique_ptr<RecordStore> RecordStore::Open(const RecordsAddress& address, std::string& problem,
                                               Schema schema) {
    const bool postgres = address.kind == RecordsAddress::Kind::PostgreSQL;
    const QString driver = postgres ? "QPSQL" : "QSQLITE";
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        problem = "Qt's " + driver.toStdString() + " driver is not installed";
        return nullptr;
    }
    const QString name = "varnow-records-" + QString::number(++g_connections);
    std::unique_ptr<RecordStore> store(new RecordStore(address, name, schema));
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
    if (postgres) {
        db.setHostName(Q(address.host));
        if (address.port != 0) {
            db.setPort(address.port);
        }
        db.setUserName(Q(address.user));
        db.setDatabaseName(Q(address.database));
        // Connect options come from the address and can fail, in which case problem is already
        // set.
        const std::optional<std::string> options = address.ConnectOptions(problem);
        if (!options) {
            return nullptr;
        }
        db.setConnectOptions(Q(*options));
    } else {
        std::error_code error;
        // Opening a SQLite file creates it, so a missing file that may not be made is refused
        // before anything is created.
        if (!store->m_makesSchema && !std::filesystem::exists(address.file, error)) {
            problem = kNoSchema;
            return nullptr;
        }
        if (std::string why = MakePrivateFolders(address.file.parent_path()); !why.empty()) {
            problem = why;
            return nullptr;
        }
        if (std::string why = PreparePrivateFile(address.file, false); !why.empty()) {
            problem = why;
            return nullptr;
        }
        db.setDatabaseName(Q(Utf8Of(address.file)));
        // A locked SQLite database is waited on for up to 15 seconds before a statement fails.
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=15000");
    }
    if (!store->Prepare(problem)) {
        return nullptr;
    }
    return store;
}

bool RecordStore::Prepare(std::string& problem) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.open()) {
        problem = db.lastError().text().toStdString();
        return false;
    }
    QSqlQuery query(db);
    // PostgreSQL limits a statement to 30 s and a lock wait to 15 s; SQLite overwrites deleted
    // content, enforces plan_rows' reference to plans, and syncs fully on every commit.
    const std::vector<QString> settings =
        postgres()
            ? std::vector<QString>{"SET statement_timeout = 30000", "SET lock_timeout = 15000"}
            : std::vector<QString>{"PRAGMA secure_delete = ON", "PRAGMA foreign_keys = ON",
                                   "PRAGMA synchronous = FULL"};
    for (const QString& statement : settings) {
        if (!Run(query, statement, {}, problem)) {
            return false;
        }
    }
    // A schema of this version is left as it is; otherwise it is made (or upgraded) below.
    std::string absent;
    // A missing table fails this query, and its error goes into `absent` unreported: a missing
    // table and an empty one both read as no schema.
    const bool hasSchema = Run(query, "SELECT MAX(version) FROM varnow_schema", {}, absent) &&
                           query.next() && !query.value(0).isNull();
    const bool current = hasSchema && query.value(0).toInt() == kSchemaVersion;
    // Frees the result before the transaction begins.
    query.finish();
    if (!hasSchema && !m_makesSchema) {
        problem = kNoSchema;
        return false;
    }
    Transaction transaction(db, !postgres());
    if (!transaction.open()) {
        problem = transaction.problem();
        return false;
    }
    // A transaction-scoped advisory lock on a fixed key, released at commit or rollback, so every
    // station's Prepare waits its turn here.
    if (postgres() && !Run(query, "SELECT pg_advisory_xact_lock(72010)", {}, problem)) {
        return false;  // stations that start at once make the schema one after the other
    }
    for (const QString& statement : SchemaStatements(postgres())) {
        // A current schema skips these statements but still goes on to write its version.
        if (!current && !Run(query, statement, {}, problem)) {
            return false;
        }
    }
    if (!Run(query, "SELECT MAX(version) FROM varnow_schema", {}, problem)) {
        return false;
    }
    // 0 means the version table has just been made, and with it the records table with all its
    // columns.
    const int version = query.next() && !query.value(0).isNull() ? query.value(0).toInt() : 0;
    if (version > kSchemaVersion) {
        problem = "the records database is of a newer version (" + std::to_string(version) +
                  ") than this tool knows (" + std::to_string(kSchemaVersion) + ")";
        return false;
    }
    // Upgrades from older versions, one step a version. The write of the version also proves
    // that the database takes writes.
    for (const RecordColumn& column : kRecordColumns) {
        // Only for an existing schema: with version 1 and a column of schemaVersion 2 this runs
        // ALTER TABLE records ADD COLUMN <name> TEXT NOT NULL DEFAULT ''. Version 0 adds nothing,
        // the table being new.
        if (version != 0 && column.schemaVersion > version &&
            !Run(query,
                 QString("ALTER TABLE records ADD COLUMN ") + column.sqlName + " " +
                     ColumnType(column) + " NOT NULL DEFAULT " + ColumnDefault(column),
                 {}, problem)) {
            return false;
        }
    }
    // A fresh schema gets its row and any other gets it updated; for a current schema this is the
    // only write.
    if (!Run(query,
             version == 0 ? "INSERT INTO varnow_schema (version) VALUES (?)"
                          : "UPDATE varnow_schema SET version = ?",
             {kSchemaVersion}, problem)) {
        return false;
    }
    return transaction.Commit(problem);
}

bool RecordStore::Reachable(std::string& problem) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery probe(db);
    // A cheap probe on the open connection; when it fails the connection is closed and Prepare
    // opens it again and checks the schema anew.
    if (db.isOpen() && probe.exec("SELECT 1")) {
        return true;
    }
    db.close();
    return Prepare(problem);
}

bool RecordStore::Add(const ProductionRecord& r, std::string& problem) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    Transaction transaction(db, !postgres());
    if (!transaction.open()) {
        problem = transaction.problem();
        return false;
    }
    QSqlQuery query(db);
    std::vector<QVariant> values;
    for (const RecordColumn& column : kRecordColumns) {
        values.push_back(ColumnValue(r, column));
    }
    QString marks;
    for (std::size_t i = 0; i < values.size(); ++i) {
        marks += i == 0 ? "?" : ", ?";
    }
    // The same key twice, as when a spooled record is sent again, stores one row and still counts
    // as success.
    if (!Run(query,
             "INSERT INTO records (" + ColumnNames() + ") VALUES (" + marks +
                 ") ON CONFLICT (record_key) DO NOTHING",
             values, problem)) {
        return false;
    }
    // The row is used once its board verified; its secrets are not kept beyond that: the row
    // keeps what the record keeps.
    if (!r.plan.empty() && r.outcome == "ok" &&
        !Run(query,
             "UPDATE plan_rows SET state = 'used', settings = ? "
             "WHERE plan = ? AND line = ? AND bound_mcu = ?",
             {PairsToText(r.settings), Q(r.plan), r.planLine, Q(r.mcuId)}, problem)) {
        return false;
    }
    return transaction.Commit(problem);
}

std::optional<std::vector<ProductionRecord>> RecordStore::List(const RecordFilter& filter,
                                                               std::string& problem) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    QString sql = "SELECT " + ColumnNames() + " FROM records WHERE 1 = 1";
    std::vector<QVariant> values;
    // Each non-empty filter field adds its condition and its value together, so the ? marks and
    // the values stay in the same order.
    const std::pair<const char*, const std::string*> conditions[] = {
        {" AND time >= ?", &filter.since},     {" AND time < ?", &filter.until},
        {" AND mcu_id = ?", &filter.mcuId},    {" AND outcome = ?", &filter.outcome},
        {" AND station = ?", &filter.station}, {" AND plan = ?", &filter.plan},
    };
    for (const auto& [condition, value] : conditions) {
        if (!value->empty()) {
            sql += condition;
            values.push_back(Q(*value));
        }
    }
    if (filter.latest) {
        // A board's last record: none of its own is later (by time, then by the order stored).
        sql +=
            " AND mcu_id <> '' AND NOT EXISTS (SELECT 1 FROM records later WHERE "
            "later.mcu_id = records.mcu_id AND (later.time > records.time OR "
            "(later.time = records.time AND later.id > records.id)))";
    }
    // Times compare as text; ISO UTC times written in one format, as Stamp writes them, sort in
    // time order.
    if (!Run(query, sql + " ORDER BY time, id", values, problem)) {
        return std::nullopt;
    }
    std::vector<ProductionRecord> records;
    while (query.next()) {
        records.push_back(RecordOfRow(query));
    }
    return records;
}

std::optional<ProductionRecord> RecordStore::WrittenWith(const std::string& mcuId,
                                                         const std::string& imageSha1,
                                                         std::string& problem, bool& failed) {
    // failed is set so the caller can tell a refusal from "no such record".
    if (!IsMcuId(mcuId)) {
        // Records without an id are no board's: they never stand for this one.
        failed = true;
        problem = "the board told no valid MCU id";
        return std::nullopt;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    // The earliest stored "ok" record for this board and image, other than "unchanged" ones;
    // failed false with no row means there is none.
    failed = !Run(query,
                  "SELECT " + ColumnNames() +
                      " FROM records WHERE mcu_id = ? AND image_sha1 = ? AND outcome = 'ok' "
                      "AND result <> 'unchanged' ORDER BY id LIMIT 1",
                  {Q(mcuId), Q(imageSha1)}, problem);
    if (failed || !query.next()) {
        return std::nullopt;
    }
    return RecordOfRow(query);
}

bool RecordStore::LoadPlan(const std::string& name, const SettingsPlan& plan,
                           std::string& problem) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    Transaction transaction(db, !postgres());
    if (!transaction.open()) {
        problem = transaction.problem();
        return false;
    }
    QSqlQuery query(db);
    const std::optional<bool> exists = PlanExists(query, name, problem);
    if (!exists || *exists) {
        // A name already loaded is refused, so one plan is never mixed into another.
        problem = exists ? "a plan named " + name + " is loaded already; give this one another name"
                         : problem;
        return false;
    }
    if (!Run(query, "INSERT INTO plans (name, loaded, keyed) VALUES (?, ?, ?)",
             {Q(name), QDateTime::currentDateTimeUtc().toString(Qt::ISODate),
              plan.keyedByMcuId() ? 1 : 0},
             problem)) {
        return false;
    }
    // Every row starts free and unbound; any failed insert returns and the rollback leaves no part
    // of the plan.
    for (const SettingsPlan::Row& row : plan.allRows()) {
        if (!Run(query,
                 "INSERT INTO plan_rows (plan, line, mcu_id, settings, state, bound_mcu, "
                 "station) VALUES (?, ?, ?, ?, 'free', '', '')",
                 {Q(name), row.line, Q(row.mcuId), PairsToText(row.pairs)}, problem)) {
            return false;
        }
    }
    return transaction.Commit(problem);
}

PlanDraw RecordStore::Draw(const std::string& plan, const std::string& mcuId,
                           const std::string& station, bool bind) {
    PlanDraw draw;
    if (!IsMcuId(mcuId)) {
        // Draws nothing, so one row is never handed to two boards that both report no id.
        draw.kind = PlanDraw::Kind::NoRow;  // a board without an id could be any board
        return draw;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // SQLite: the immediate transaction holds the database's write lock from its start.
    // PostgreSQL: the row is locked, and a row another station holds is skipped.
    Transaction transaction(db, !postgres());
    if (!transaction.open()) {
        draw.problem = transaction.problem();
        return draw;
    }
    QSqlQuery query(db);
    // The board's own row is locked; free rows are locked and ones held by another station
    // skipped, so two stations drawing at once on PostgreSQL get different rows.
    const QString lock = postgres() ? " FOR UPDATE" : "";
    const QString skip = postgres() ? " FOR UPDATE SKIP LOCKED" : "";
    const std::optional<bool> exists = PlanExists(query, plan, draw.problem);
    if (!exists || !*exists) {
        draw.kind = exists ? PlanDraw::Kind::NoPlan : PlanDraw::Kind::Failed;
        return draw;
    }
    // First the row already bound to this board or listed for its MCU id, lowest line first.
    if (!Run(query,
             "SELECT line, settings, state FROM plan_rows WHERE plan = ? AND (bound_mcu = ? OR "
             "mcu_id = ?) ORDER BY line LIMIT 1" +
                 lock,
             {Q(plan), Q(mcuId), Q(mcuId)}, draw.problem)) {
        return draw;
    }
    if (!query.next()) {
        // Otherwise the lowest free row that is meant for no particular board.
        if (!Run(query,
                 "SELECT line, settings, state FROM plan_rows WHERE plan = ? AND state = 'free' "
                 "AND mcu_id = '' ORDER BY line LIMIT 1" +
                     skip,
                 {Q(plan)}, draw.problem)) {
            return draw;
        }
        if (!query.next()) {
            draw.kind = PlanDraw::Kind::NoRow;
            return draw;
        }
    }
    draw.line = query.value(0).toInt();
    const auto pairs = PairsFromText(query.value(1).toString());
    // A used row is reported, not handed out again.
    if (query.value(2).toString() == "used") {
        draw.kind = PlanDraw::Kind::UsedAlready;
        return draw;
    }
    if (!pairs) {
        // A row whose settings text does not parse is reported with its line number.
        draw.problem = "row " + std::to_string(draw.line) + " of the plan is damaged";
        return draw;
    }
    QSqlQuery binding(db);
    // With bind false nothing is written and the transaction rolls back on return, but the pairs
    // are still given: a look without taking the row. A row already bound to this board is written
    // again with the same board and this station.
    if (bind && (!Run(binding,
                      "UPDATE plan_rows SET state = 'bound', bound_mcu = ?, station = ? "
                      "WHERE plan = ? AND line = ?",
                      {Q(mcuId), Q(station), Q(plan), draw.line}, draw.problem) ||
                 !transaction.Commit(draw.problem))) {
        return draw;
    }
    draw.pairs = *pairs;
    draw.kind = PlanDraw::Kind::Row;
    return draw;
}

std::optional<PlanState> RecordStore::Plan(const std::string& name, std::string& problem) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    const std::optional<bool> exists = PlanExists(query, name, problem);
    if (!exists || !*exists) {
        problem = exists ? "no plan is named " + name : problem;
        return std::nullopt;
    }
    if (!Run(query,
             "SELECT line, state, CASE WHEN bound_mcu <> '' THEN bound_mcu ELSE mcu_id END, "
             "station FROM plan_rows WHERE plan = ? ORDER BY line",
             {Q(name)}, problem)) {
        return std::nullopt;
    }
    PlanState state;
    while (query.next()) {
        PlanState::Row row{query.value(0).toInt(), S(query.value(1)), S(query.value(2)),
                           S(query.value(3))};
        // Each row counts toward the state it is in; any other state text counts toward none of
        // the three.
        state.free += row.state == "free" ? 1 : 0;
        state.bound += row.state == "bound" ? 1 : 0;
        state.used += row.state == "used" ? 1 : 0;
        state.rows.push_back(std::move(row));
    }
    return state;
}

}  // namespace varnow::platform
