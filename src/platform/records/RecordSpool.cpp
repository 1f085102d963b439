#include "RecordSpool.h"

#include <QFile>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "PrivateFiles.h"
#include "RecordJson.h"

namespace varnow::platform {
namespace {

QList<QByteArray> Lines(const std::filesystem::path& file) {
    QFile spool(QString::fromStdString(file.string()));
    if (!spool.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<QByteArray> lines;
    for (const QByteArray& line : spool.readAll().split('\n')) {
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
        : m_lock(QString::fromStdString(file.string() + ".lock")) {
        m_locked = m_lock.tryLock(10000);
    }
    bool locked() const { return m_locked; }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

}  // namespace

bool RecordSpool::Append(const ProductionRecord& record, std::string& problem) {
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
    QFile spool(QString::fromStdString(m_file.string()));
    if (!spool.open(QIODevice::ReadWrite | QIODevice::Append)) {
        problem = spool.errorString().toStdString();
        return false;
    }
    QByteArray line = QJsonDocument(RecordToJson(record)).toJson(QJsonDocument::Compact) + "\n";
    // A line cut short (a write that never finished) stays a damaged line of its own: this
    // record starts on a line of its own.
    char last = '\n';
    if (spool.size() > 0 && spool.seek(spool.size() - 1) && spool.getChar(&last) && last != '\n') {
        line.prepend('\n');
    }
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
    return static_cast<int>(Lines(m_file).size());
}

RecordSpool::Sent RecordSpool::Send(
    const std::function<bool(const ProductionRecord&, std::string&)>& send) {
    Sent sent;
    if (!std::filesystem::exists(m_file)) {
        return sent;
    }
    const SpoolLock lock(m_file);
    if (!lock.locked()) {
        sent.problem = "the spool is held by another program";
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
        if (!record) {
            ++sent.damaged;
            kept += line + "\n";
        } else if (sent.left == 0 && send(*record, sent.problem)) {
            ++sent.sent;
        } else {
            ++sent.left;  // once one fails the rest wait too: their order stays
            kept += line + "\n";
        }
    }
    if (kept.isEmpty()) {
        std::error_code error;
        std::filesystem::remove(m_file, error);
        return sent;
    }
    // The spool is replaced whole, never cut in the middle.
    QSaveFile replacement(QString::fromStdString(m_file.string()));
    if (!replacement.open(QIODevice::WriteOnly) || replacement.write(kept) != kept.size() ||
        !replacement.commit()) {
        sent.problem = replacement.errorString().toStdString();
    }
    return sent;
}

}  // namespace varnow::platform
