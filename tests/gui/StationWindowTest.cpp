// The station window over eight simulated sockets (boards inside the program): every board
// ends on its tile, failures and skips say why, the others go on, and the line's figures
// count them; a plan that runs low is warned of.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "CDlgMessage.h"
#include "CStationWindow.h"
#include "RecordKeeper.h"
#include "SamplePackages.h"
#include "SimulatedStationBoards.h"
#include "package/CheckedPackage.h"
#include "package/PackageFile.h"

using namespace varnow;
using namespace varnow::gui;

// Each wait polls the condition through the Qt test event loop for up to 60000 ms and fails the
// test if the condition never holds.
#define WAIT_UNTIL(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 60000)

namespace {

std::string McuOf(int socket) {
    char id[41];
    // Builds a 40-character id: "5e", then the socket number zero-padded to 38 digits, so socket 7
    // gives "5e", 37 zeros and a 7; the array holds the 40 characters plus the terminator.
    std::snprintf(id, sizeof id, "5e%038d", socket);
    return id;
}

// Counts tiles whose look is neither Writing nor Empty, that is, boards that reached an end of any
// kind.
int Ended(const StationTiles& tiles) {
    int ended = 0;
    for (const SocketTile& tile : tiles.tiles()) {
        ended += tile.look != TileLook::Writing && tile.look != TileLook::Empty ? 1 : 0;
    }
    return ended;
}

const SocketTile& TileOf(const StationTiles& tiles, int socket) {
    // Finds a tile by the name the tests expect for socket n, "simulated-hub-port-" plus n;
    // sockets are numbered from 1 here.
    const std::string name = "simulated-hub-port-" + std::to_string(socket);
    for (const SocketTile& tile : tiles.tiles()) {
        if (tile.socket == name) {
            return tile;
        }
    }
    // An unmatched socket yields a default-constructed tile, so a comparison fails on its fields
    // instead of reading past the list.
    static const SocketTile none;
    return none;
}

}  // namespace

class StationWindowTest : public QObject {
    Q_OBJECT

private:
    StringTable m_strings = StringTable::BuiltIn();
    UiText m_ui{m_strings, Language::English};
    // A temporary folder that holds both the config home and every data folder; QTemporaryDir
    // removes it and its contents when the test object is destroyed.
    QTemporaryDir m_config;

    // Tests that need a record store of their own pass a different folder name.
    std::filesystem::path DataFolder(const std::string& name = "data") const {
        return std::filesystem::path(m_config.path().toStdString()) / name;
    }
    // Writes a fresh 8 KiB sample image as line.qvk into the data folder on each call, creating
    // the folder first, and returns its path.
    std::string Package() const {
        const std::filesystem::path path = DataFolder() / "line.qvk";
        std::filesystem::create_directories(path.parent_path());
        WriteFileBytes(path, samples::MakeKofsImage({.sizeKib = 8}));
        return path.string();
    }
    // Builds a keeper over a folder's default records file and spool, the same place the window is
    // given as its data folder, so the window reads what is written here.
    platform::RecordKeeper Records(const std::filesystem::path& folder) const {
        std::string problem;
        return platform::RecordKeeper(
            *ParseRecordsAddress("", platform::DefaultRecordsFile(folder), problem),
            platform::DefaultSpool(folder));
    }
    platform::RecordKeeper Records() const { return Records(DataFolder()); }

private slots:
    // Runs before every other slot, so configuration is read and written under the temporary
    // folder.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }

    void everyBoardEndsOnItsTileAndTheFiguresCountThem() {
        const std::string package = Package();
        {
            // Socket 7's board is on record as written with this image.
            platform::RecordKeeper records = Records();
            // The keeper lives only in this block, so it is destroyed before the window opens the
            // same records.
            QVERIFY(records.Open(platform::RecordStore::Schema::Made));
            ProductionRecord earlier;
            earlier.mcuId = McuOf(7);
            earlier.operation = "station";
            earlier.outcome = "ok";
            // The record holds the package's own image hash, and socket 7 is expected to end
            // Skipped rather than be written.
            earlier.imageSha1 = CheckedPackage::Read(package)->imageHash();
            records.Record(earlier);
        }
        // Eight simulated boards. The callback gives socket 3 a wrong image hash and unplugs
        // socket 5 after 2000 text bytes, leaving sockets 1, 2, 4, 6 and 8 without faults.
        const station::StationBoards boards = station::SimulatedStationBoards(
            8, app::TracedBoard::Options{.language = Language::English}, m_strings,
            [](int socket, sim::SimBoard& board) {
                if (socket == 3) {
                    board.faults().wrongHash = true;
                } else if (socket == 5) {
                    board.faults().unplugAfterTextBytes = 2000;  // pulled mid-image
                }
            });
        CStationWindow window(m_ui, boards, DataFolder(), "");
        window.SetPackage(QString::fromStdString(package));
        window.SetOnce(true);
        window.show();
        QVERIFY(window.Start());
        // Tiles may not all exist yet right after Start, so the size is checked along with the
        // count of ended tiles.
        WAIT_UNTIL(window.tiles().tiles().size() == 8 && Ended(window.tiles()) == 8);

        const StationTiles& tiles = window.tiles();
        for (int socket : {1, 2, 4, 6, 8}) {
            QCOMPARE(TileOf(tiles, socket).look, TileLook::Passed);
        }
        QCOMPARE(TileOf(tiles, 3).look, TileLook::Failed);
        QVERIFY(!TileOf(tiles, 3).reason.empty());
        QCOMPARE(TileOf(tiles, 5).look, TileLook::Failed);
        QVERIFY2(TileOf(tiles, 5).reason.find("partial image") != std::string::npos,
                 TileOf(tiles, 5).reason.c_str());
        QCOMPARE(TileOf(tiles, 7).look, TileLook::Skipped);

        window.Stop();
        WAIT_UNTIL(!window.running());
        const LineState& line = window.lineState();
        // Five passed, two failed (sockets 3 and 5) and one skipped (socket 7): 5 + 2 + 1 = 8
        // boards.
        QCOMPARE(line.run.ok, 5);
        QCOMPARE(line.run.failed, 2);
        QCOMPARE(line.runSkipped, 1);
        QCOMPARE(line.today.records, 8);  // the earlier record and this run's seven
    }

    void aPlanThatRunsLowIsWarnedOf() {
        const std::string package = Package();
        {
            platform::RecordKeeper records = Records();
            QVERIFY(records.Open(platform::RecordStore::Schema::Made));
            std::string problem;
            // A one-column plan with two rows, line-a and line-b, for three boards: the first two
            // take a row each and the third finds none.
            const std::string csv = "wlan.ssid\nline-a\nline-b\n";
            const auto plan = SettingsPlan::Parse(AsBytes(csv), problem, true);
            QVERIFY(plan.has_value());
            QVERIFY(records.store()->LoadPlan("low", *plan, problem));
        }
        const station::StationBoards boards = station::SimulatedStationBoards(
            3, app::TracedBoard::Options{.language = Language::English}, m_strings);
        CStationWindow window(m_ui, boards, DataFolder(), "");
        window.SetPackage(QString::fromStdString(package));
        window.SetPlan("low");
        window.show();
        QVERIFY(window.Start());
        WAIT_UNTIL(window.tiles().tiles().size() == 3 && Ended(window.tiles()) == 3);
        window.Stop();
        WAIT_UNTIL(!window.running());
        // value_or(-1) turns an absent count into -1, which fails the comparison with 0.
        QCOMPARE(window.lineState().planRowsLeft.value_or(-1), 0);
        QCOMPARE(window.lineState().run.failed, 1);  // the third board found no row
    }

    void closingWhileBoardsAreWrittenAsksThenStopsWithEachBoardOnRecord() {
        const std::string package = Package();
        // A separate data folder keeps this test's records apart from the earlier tests' records,
        // so exactly two are listed later.
        const std::filesystem::path data = DataFolder("closing");
        // Both boards' answers to "erase kofs" come late, so both are still writing when the
        // window is closed.
        const station::StationBoards boards = station::SimulatedStationBoards(
            2, app::TracedBoard::Options{.language = Language::English}, m_strings,
            [](int, sim::SimBoard& board) { board.faults().lateCommands["erase kofs"] = 4000; });
        CStationWindow window(m_ui, boards, data, "");
        window.SetPackage(QString::fromStdString(package));
        window.show();
        QVERIFY(window.Start());
        WAIT_UNTIL(window.tiles().writing() == 2);

        int asked = 0;
        // A local poller answers the confirmation message with Yes and counts how many were shown;
        // exactly one is expected.
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, [&] {
            if (auto* box = dynamic_cast<CDlgMessage*>(QApplication::activeModalWidget())) {
                ++asked;
                box->done(static_cast<int>(MessageResult::Yes));
            }
        });
        answerer.start(20);
        // close() asks for confirmation; after Yes, the window stops its boards and closes once
        // they have ended, as the checks below require.
        window.close();
        WAIT_UNTIL(!window.running());
        QCOMPARE(asked, 1);
        QVERIFY(!window.isVisible());  // closed once its boards had ended

        platform::RecordKeeper records = Records(data);
        QVERIFY(records.Open());
        std::string problem;
        const auto kept = records.store()->List(RecordFilter{}, problem);
        QVERIFY2(kept.has_value(), problem.c_str());
        // One record per board, each failed with result "interrupted" because the close came
        // mid-write.
        QCOMPARE(kept->size(), std::size_t{2});
        for (const ProductionRecord& record : *kept) {
            QCOMPARE(record.outcome, std::string("failed"));
            QCOMPARE(record.result, std::string("interrupted"));
        }
    }

    // Run by station_window_postgres.sh, which gives it a server of its own and a way to stop it.
    void aDatabaseStoppedMidRunShowsTheSpoolAndTheFiguresStillCount() {
        // The records address and a command that stops its server both come from the environment;
        // without either, the test is skipped.
        const QByteArray address = qgetenv("VARNOW_TEST_RECORDS");
        const QByteArray stopServer = qgetenv("VARNOW_TEST_STOP_RECORDS");
        if (address.isEmpty() || stopServer.isEmpty()) {
            QSKIP("needs a PostgreSQL server of its own (station_window_postgres.sh)");
        }
        const std::string package = Package();
        const station::StationBoards boards = station::SimulatedStationBoards(
            4, app::TracedBoard::Options{.language = Language::English}, m_strings,
            [](int, sim::SimBoard& board) {
                board.faults().lateCommands["erase kofs"] = 4000;  // still written when it stops
            });
        // The window is given the server address instead of an empty one, so its records go to the
        // database until the server stops.
        CStationWindow window(m_ui, boards, DataFolder(), address.toStdString());
        window.SetPackage(QString::fromStdString(package));
        window.show();
        QVERIFY(window.Start());
        WAIT_UNTIL(window.tiles().writing() == 4);
        // Records must be up while the boards are still writing, so the stop lands mid-run.
        QVERIFY(!window.lineState().recordsDown);
        // Runs the stop command and requires exit code 0 before waiting for the boards to end.
        QCOMPARE(QProcess::execute(QString::fromLocal8Bit(stopServer), {}), 0);
        WAIT_UNTIL(Ended(window.tiles()) == 4);

        for (int socket = 1; socket <= 4; ++socket) {
            QCOMPARE(TileOf(window.tiles(), socket).look, TileLook::Passed);
        }
        window.Stop();
        WAIT_UNTIL(!window.running());
        const LineState& line = window.lineState();
        // All four boards still passed; their records went to the spool, so spooled is 4 and the
        // ok figure is still 4.
        QVERIFY(line.recordsDown);
        QCOMPARE(line.spooled, 4);
        QCOMPARE(line.run.ok, 4);
        QVERIFY(window.figures().databaseText().contains("wait in the spool"));
    }
};

QTEST_MAIN(StationWindowTest)
#include "StationWindowTest.moc"
