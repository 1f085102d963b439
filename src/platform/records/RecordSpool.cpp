/*
 * Keeps records as JSON lines in a private file, each tagged with the database it was meant for.
 * Append adds one line under a lock file and syncs it; Send reads every line under the same lock,
 * gives each matching record to the callback in order, and rewrites the file with what stays, or
 * removes it when nothing stays. Both first check Unusable, so a device, folder or oversized file
 * is never opened.
 */
#include "RecordSpool.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "PrivateFiles.h"
#include "RecordJson.h"
#include "files/Utf8Path.h"

namespace varnow::platform {
namespace {

// The database a spooled record was meant for, beside the record's own fields.
constexpr const char* kDatabaseField = "database";

QList<QByteArray> Lines(const std::filesystem::path& file) {
    QFile spool(QString::fromStdString(Utf8Of(file)));
    if (!spool.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<QByteArray> lines;
    // At most kLargestFile bytes (64 MiB) are read; empty and whitespace-only lines are dropped,
    // and a file that cannot be opened gives no lines.
    for (const QByteArray& line :
         spool.read(static_cast<qint64>(RecordSpool::kLargestFile)).split('\n')) {
        if (!line.trimmed().isEmpty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Programs that share a spool (a command spooling while records sync sends it) take turns.
class SpoolLock {
public:
    explicit SpoolLock(const std::filesystem::path& file)
        : m_lock(QString::fromStdString(Utf8Of(file) + ".lock")) {
        // Waits up to 10 seconds for the other program; the lock file is released when this object
        // goes away.
        m_locked = m_lock.tryLock(10000);
    }
    bool locked() const { return m_locked; }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

}  // namespace

std::string RecordSpool::Unusable() const {
    std::error_code error;
    // symlink_status does not follow links, so a link counts as not a regular file; a failed
    // lookup, like a missing file, gives an empty reason.
    const auto status = std::filesystem::symlink_status(m_file, error);
    if (error || status.type() == std::filesystem::file_type::not_found) {
        return {};
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return "not a regular file";
    }
    // The error_code overload returns the largest uintmax_t when the size cannot be read, which
    // also lands here.
    if (std::filesystem::file_size(m_file, error) > kLargestFile) {
        return "larger than " + std::to_string(kLargestFile) + " bytes";
    }
    return {};
}

bool RecordSpool::Append(const ProductionRecord& record, const std::string& database,
                         std::string& problem) {
    if (std::string why = Unusable(); !why.empty()) {
        problem = "the spool " + Utf8Of(m_file) + " is " + why;
        return false;
    }
    // Folders and file are made private before the lock is taken or anything is written.
    if (std::string why = MakePrivateFolders(m_file.parent_path()); !why.empty()) {
        problem = why;
        return false;
    }
    if (std::string why = PreparePrivateFile(m_file, false); !why.empty()) {
        problem = why;
        return false;
    }
    const SpoolLock lock(m_file);
    if (!lock.locked()) {
        problem = "the spool is held by another program";
        return false;
    }
    QFile spool(QString::fromStdString(Utf8Of(m_file)));
    if (!spool.open(QIODevice::ReadWrite | QIODevice::Append)) {
        problem = spool.errorString().toStdString();
        return false;
    }
    QJsonObject object = RecordToJson(record);
    object.insert(QString(kDatabaseField), QString::fromStdString(database));
    QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + "\n";
    // A line cut short (a write that never finished) stays a damaged line of its own: this
    // record starts on a line of its own.
    char last = '\n';
    // If the file ends mid-line, say `{"key":"a`, a newline goes first, so the cut line stays one
    // damaged line instead of joining this one.
    if (spool.size() > 0 && spool.seek(spool.size() - 1) && spool.getChar(&last) && last != '\n') {
        line.prepend('\n');
    }
    // On Unix fsync makes sure the line is on disk before Append reports success.
    bool synced = spool.write(line) == line.size() && spool.flush();
#ifdef Q_OS_UNIX
    synced = synced && ::fsync(spool.handle()) == 0;
#endif
    if (!synced) {
        problem = spool.errorString().toStdString();
        return false;
    }
    return true;
}

int RecordSpool::Count() const {
    // Counts every non-blank line, damaged ones and ones meant for other databases included.
    return Unusable().empty() ? static_cast<int>(Lines(m_file).size()) : 0;
}

RecordSpool::Sent RecordSpool::Send(
    const std::string& database,
    const std::function<bool(const ProductionRecord&, std::string&)>& send) {
    Sent sent;
    if (std::string why = Unusable(); !why.empty()) {
        sent.problem = why;
        sent.unusable = true;
        return sent;
    }
    // No file: nothing to send, all counts zero and no problem.
    if (!std::filesystem::exists(m_file)) {
        return sent;
    }
    const SpoolLock lock(m_file);
    if (!lock.locked()) {
        sent.problem = "the spool is held by another program";
        // Counted without the lock, as the other program may be changing the file.
        sent.left = Count();
        return sent;
    }
    const QList<QByteArray> lines = Lines(m_file);
    if (lines.isEmpty()) {
        return sent;
    }
    QByteArray kept;
    for (const QByteArray& line : lines) {
        const QJsonDocument document = QJsonDocument::fromJson(line);
        const auto record = document.isObject() ? RecordFromJson(document.object()) : std::nullopt;
        // For a line that is no object, object() is empty and this value is undefined; the line is
        // counted damaged just below anyway.
        const QJsonValue meantFor = document.object().value(QString(kDatabaseField));
        if (!record) {
            ++sent.damaged;
            kept += line + "\n";
        } else if (meantFor.isString() && meantFor.toString().toStdString() != database) {
            if (sent.elsewhere++ == 0) {
                sent.otherDatabase = meantFor.toString().toStdString();
            }
            kept += line + "\n";
        } else if (sent.left == 0 && send(*record, sent.problem)) {
            ++sent.sent;
        } else {
            ++sent.left;  // once one fails the rest wait too: their order stays
            kept += line + "\n";
        }
    }
    // Nothing kept: the file is removed rather than left empty.
    if (kept.isEmpty()) {
        std::error_code error;
        std::filesystem::remove(m_file, error);
        return sent;
    }
    // The spool is replaced whole, never cut in the middle.
    QSaveFile replacement(QString::fromStdString(Utf8Of(m_file)));
    // QSaveFile writes to a new file and renames it over the spool only on commit, so a failure
    // leaves the old spool whole; records already stored then stay in it, and Add's ON CONFLICT on
    // the key stores them once.
    if (!replacement.open(QIODevice::WriteOnly) || replacement.write(kept) != kept.size() ||
        !replacement.commit()) {
        sent.problem = replacement.errorString().toStdString();
    }
    return sent;
}

}  // namespace varnow::platform
