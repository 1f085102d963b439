#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "RecordKeeper.h"
#include "StationSetup.h"
#include "session/ResultDescription.h"

namespace varnow::station {

// What the station tells its front end as it goes (the database away or back, records left in
// the spool): a text of the string table and its arguments.
using StationNotice = std::function<void(const OutcomeText&)>;

// The station's side of the production records. It records every board's job when it ends;
// it answers the jobs' questions (their plan rows, once) on the station's own thread, which
// holds the database; and while the database is away it keeps the records in the spool,
// holds back new boards, asks again every 2 s and sends the spool once it is back.
class StationRecorder {
public:
    // `stationThread`: an object of the thread that holds the database.
    StationRecorder(StationNotice notice, platform::RecordKeeper& keeper, QObject& stationThread)
        : m_notice(std::move(notice)), m_keeper(keeper), m_stationThread(stationThread) {}

    // Gives the setup's jobs their way to the database.
    void Bind(StationSetup& setup);
    // A job's end: its record (not for a dry run, which wrote nothing).
    void Record(const BoardReport& report, const std::string& package);
    // Whether new boards may start: the database answers (or is back, its spool sent).
    bool Ready();
    // Says how many records are left in the spool, if any.
    void TellSpoolLeft();
    // Whether the database is away (the records go to the spool meanwhile).
    bool down() const { return m_keeper.down(); }

    // What earlier runs kept in their spools (this station's, and the data folder's) is sent
    // before the first board; why not, when they cannot be.
    static std::optional<OutcomeText> SendSpools(platform::RecordKeeper& keeper,
                                                 const std::filesystem::path& dataFolder,
                                                 const StationNotice& notice);

private:
    // Runs `ask` on the station's thread and waits for its answer.
    template <typename Answer, typename Ask>
    Answer OnStationThread(Ask ask) {
        Answer answer;
        QMetaObject::invokeMethod(&m_stationThread, std::move(ask), Qt::BlockingQueuedConnection,
                                  &answer);
        return answer;
    }
    void TellDown();

    StationNotice m_notice;
    platform::RecordKeeper& m_keeper;
    QObject& m_stationThread;
    std::string m_planName;
    std::string m_imageSha1;
    bool m_dryRun = false;
    bool m_toldDown = false;
    QElapsedTimer m_lastRetry;
};

}  // namespace varnow::station
