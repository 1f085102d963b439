/*
 * Writes a trace's text to a new file in the data folder's traces directory. The file is named
 * from the UTC time, to the millisecond, and the port.
 */
#include "TraceFile.h"

#include <QDateTime>

#include "files/Utf8Path.h"

namespace varnow::app {

std::optional<std::filesystem::path> SaveTrace(FileStore& files,
                                               const std::filesystem::path& dataFolder,
                                               const std::string& port, const std::string& text) {
    const std::string stamp =
        QDateTime::currentDateTimeUtc().toString("yyyyMMdd'T'HHmmss.zzz'Z'").toStdString();
    std::string name = Utf8FileName(PathFromUtf8(port));
    // An empty name taken from the port falls back to "board", so the file still has a name after
    // the time stamp.
    if (name.empty()) {
        name = "board";
    }
    const FileWritten written =
        files.WriteNew(dataFolder / "traces", stamp + "-" + name, ".trace", AsBytes(text));
    if (!written.ok()) {
        return std::nullopt;
    }
    return written.path;
}

}  // namespace varnow::app
