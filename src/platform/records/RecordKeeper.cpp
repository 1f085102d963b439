/*
 * Stores each record in the RecordStore while it is reachable, and otherwise appends it to the
 * RecordSpool with the database named by SpoolName. m_down says whether the store is taken as away
 * and m_problem gives the last reason. Once RetryEvery has been called, Record asks the database
 * again when a retry is due and sends the spool before the new record, so records arrive in order.
 * Until Open succeeds m_store is null and every record is spooled.
 */
#include "RecordKeeper.h"

#include <QDateTime>
#include <QSysInfo>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

#include "common/McuId.h"
#include "files/Utf8Path.h"

namespace varnow::platform {

RecordKeeper::RecordKeeper(RecordsAddress address, std::filesystem::path spool)
    : m_address(std::move(address)), m_spool(std::move(spool)) {}

RecordKeeper::~RecordKeeper() = default;

std::filesystem::path DefaultSpool(const std::filesystem::path& dataFolder) {
    return dataFolder / "VarnoW" / "records.spool";
}

std::filesystem::path DefaultRecordsFile(const std::filesystem::path& dataFolder) {
    return dataFolder / "VarnoW" / "records.sqlite";
}

std::string SpoolName(const RecordsAddress& address) {
    if (address.kind == RecordsAddress::Kind::SQLite) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(address.file, error);
        // When absolute() fails the path is used as given; lexically_normal makes
        // "x/./records.sqlite" and "x/records.sqlite" name the same database, so their spooled
        // records match.
        return Utf8Of((error ? address.file : absolute).lexically_normal());
    }
    return address.Display();
}

bool RecordKeeper::Open(RecordStore::Schema schema) {
    m_problem.clear();
    m_store = RecordStore::Open(m_address, m_problem, schema);
    m_down = m_store == nullptr;
    return !m_down;
}

bool RecordKeeper::Retry() {
    if (!m_store) {
        // Never opened: a full Open with the default Required schema.
        return Open();
    }
    m_problem.clear();
    m_down = !m_store->Reachable(m_problem);
    return !m_down;
}

void RecordKeeper::MarkDown(std::string problem) {
    m_down = true;
    m_problem = std::move(problem);
}

RecordSpool::Sent RecordKeeper::SendSpool() {
    RecordSpool::Sent sent = m_spool.Send(
        SpoolName(m_address), [this](const ProductionRecord& record, std::string& problem) {
            // Once the store has gone down during this send the callback refuses, and that record
            // and all after it stay in the spool.
            return m_store && !m_down && m_store->Add(record, problem);
        });
    // left counts records still waiting, including all of them when the spool was locked by
    // another program.
    if (sent.left > 0) {
        MarkDown(sent.problem);
    }
    return sent;
}

std::string RecordKeeper::StationName() {
    return QSysInfo::machineHostName().toStdString();
}

std::string RecordKeeper::UserName() {
#ifdef Q_OS_UNIX
    // The effective user's account entry comes first; the environment is used on other systems or
    // when there is no entry.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name) {
        return entry->pw_name;
    }
#endif
    for (const char* name : {"USER", "USERNAME", "LOGNAME"}) {
        const QString user = qEnvironmentVariable(name);
        if (!user.isEmpty()) {
            return user.toStdString();
        }
    }
    return "unknown";
}

void RecordKeeper::Stamp(ProductionRecord& record) const {
    // A key and time already set are kept, so a record made elsewhere keeps its identity; mcuId is
    // lowered, and station and user are always this run's.
    if (record.key.empty()) {
        record.key = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    }
    if (record.time.empty()) {
        record.time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    }
    record.mcuId = LowerMcuId(record.mcuId);
    record.station = station();
    record.user = UserName();
}

bool RecordKeeper::RetryDue() {
    // -1, the default, means off. A timer never started makes the first check after a failure due
    // at once, and 0 makes every record due.
    if (!m_down || m_retryMs < 0 ||
        (m_sinceRetry.isValid() && m_sinceRetry.elapsed() < m_retryMs)) {
        return false;
    }
    m_sinceRetry.start();
    return true;
}

void RecordKeeper::Record(ProductionRecord record) {
    Stamp(record);
    m_lastSpooled = false;
    if (RetryDue() && Retry()) {
        SendSpool();  // what waited goes first: the records keep their order
    }
    std::string problem;
    // problem stays empty when there is no store or it is down; only a failed Add gives a new
    // reason to MarkDown.
    if (m_store && !m_down && m_store->Add(record, problem)) {
        return;
    }
    if (!problem.empty()) {
        MarkDown(problem);
    }
    m_lastSpooled = true;
    std::string spoolProblem;
    if (!m_spool.Append(record, SpoolName(m_address), spoolProblem)) {
        // The spool's failure is added to the database's reason, joined by "; ", so problem()
        // tells both.
        m_problem += (m_problem.empty() ? "" : "; ") + std::string("the spool ") +
                     Utf8Of(m_spool.file()) + " could not be written either: " + spoolProblem;
    }
}

}  // namespace varnow::platform
