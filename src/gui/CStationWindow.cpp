/*
 * Runs a production station from one window. A form picks the package, optional settings from a
 * named plan or a CSV file, certificate making and a password; Start checks all of it in Prepare
 * before a station::Station is made over the setup and the record keeper. The station reports back
 * through BoardStarted, BoardEnded and Notice, while job progress is written from the jobs into
 * the mutex-guarded mailbox. A 250 ms timer copies that mailbox into the tiles and redraws the
 * figures when an end or a notice has marked them due. Finished, queued to the window's thread,
 * releases station, setup and keeper and closes the window if a close was waiting for it.
 */
#include "CStationWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>
#include <utility>

#include "CDlgMessage.h"
#include "DeviceWatch.h"
#include "EventWait.h"
#include "Look.h"
#include "StationBoard.h"
#include "app/PackageProblem.h"
#include "certs/SelfSignedCertificate.h"
#include "files/Utf8Path.h"
#include "ui/MessageIds.h"
#include "ui/StringTable.h"

namespace varnow::gui {
namespace {

constexpr int kRepaintMs = 250;
constexpr int kLookForBoardsEvery = 4;  // repaints: a pulled board empties its tile in a second
// Tile n sits at row n / 4, column n % 4: the sixth tile, index 5, goes to row 1, column 1.
constexpr int kTileColumns = 4;
// Every QSettings key this window writes starts with this group.
constexpr const char* kSettingsGroup = "station";

QString Filled(const QString& pattern, const std::vector<std::string>& args) {
    return QString::fromStdString(FillPlaceholders(pattern.toStdString(), args));
}

// One QSettings object, made on first use and kept for the rest of the program, reads and writes
// every key; it uses the application's organisation and name.
QSettings& StationSettings() {
    static QSettings settings;
    return settings;
}

// A socket name may hold characters a key cannot, so its UTF-8 bytes are written as hex: socket
// "A1" is kept under station/labels/4131.
QString LabelKey(const std::string& socket) {
    return QString(kSettingsGroup) + "/labels/" + QString::fromStdString(socket).toUtf8().toHex();
}

// A board's end as the records of this run count it (a skipped board makes none).
ProductionRecord RunRecord(const station::BoardReport& report) {
    // The time is when the end is reported, in UTC with milliseconds, not when the board started.
    ProductionRecord record;
    record.time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    record.mcuId = report.mcuId;
    record.outcome = report.failed() ? "failed" : "ok";
    record.result = report.result;
    record.failedStep = report.failedStep;
    record.seconds = report.seconds;
    return record;
}

}  // namespace

CStationWindow::CStationWindow(const UiText& ui, station::StationBoards boards,
                               std::filesystem::path dataFolder, std::string recordsAddress,
                               QWidget* parent)
    : QDialog(parent, Qt::Window),
      m_ui(ui),
      m_boards(std::move(boards)),
      m_dataFolder(std::move(dataFolder)),
      m_recordsAddress(std::move(recordsAddress)) {
    setWindowTitle(m_ui(kTextStationTitle));
    setFont(DialogFont());
    m_clock.start();

    auto* form = new QGridLayout;
    BuildForm(form);
    m_start = new QPushButton(m_ui(kTextStationStart), this);
    m_stop = new QPushButton(m_ui(kTextStationStop), this);
    m_status = new QLabel(m_ui(kTextStationWaiting), this);
    m_status->setWordWrap(true);
    connect(m_start, &QPushButton::clicked, this, [this] { Start(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { Stop(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_status, 1);

    m_figures = new StationFigures(m_ui, this);
    auto* tiles = new QWidget;
    m_tileGrid = new QGridLayout(tiles);
    m_tileGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(tiles);
    scroll->setWidgetResizable(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_figures);
    layout->addWidget(scroll, 1);
    resize(1040, 780);

    m_repaint.setInterval(kRepaintMs);
    // Each tick draws the tiles; the figures are drawn only if BoardEnded or Notice set
    // m_figuresDue since the last tick, and exchange clears the flag in the same step, so several
    // ends within one tick cost one redraw.
    connect(&m_repaint, &QTimer::timeout, this, [this] {
        RefreshTiles();
        if (std::exchange(m_figuresDue, false)) {
            RefreshFigures();
        }
    });
    // Until Start, only the form and Start are enabled.
    ShowRunning(false);
}

CStationWindow::~CStationWindow() {
    // m_station is reset only in Finished, which the station posts to this window, so the wait
    // ends once that queued call has run.
    if (m_station) {
        // The window goes with its station: no job outlives the objects it reports to.
        m_station->Stop();
        // Bounded by the jobs: each ends at its next step, whose wait has its own time-out.
        platform::RunEventsUntil([this] { return m_station == nullptr; },
                                 QDeadlineTimer(QDeadlineTimer::Forever));
    }
}

// Lays the form on a five-column grid, one line per input; row advances after the last widget of
// each line, and column 2 takes the spare width.
void CStationWindow::BuildForm(QGridLayout* form) {
    int row = 0;
    m_package = new QLineEdit(this);
    auto* browse = new QPushButton(m_ui(kTextStationBrowse), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, m_ui(kTextStationPackage), {}, m_ui(kTextQvkFilter));
        if (!path.isEmpty()) {
            m_package->setText(path);
        }
    });
    form->addWidget(new QLabel(m_ui(kTextStationPackage), this), row, 0);
    form->addWidget(m_package, row, 1, 1, 3);
    form->addWidget(browse, row++, 4);

    m_noSettings = new QRadioButton(m_ui(kTextStationNoSettings), this);
    m_planSettings = new QRadioButton(m_ui(kTextStationPlan), this);
    m_csvSettings = new QRadioButton(m_ui(kTextStationCsv), this);
    m_noSettings->setChecked(true);
    m_planName = new QLineEdit(this);
    m_csvFile = new QLineEdit(this);
    auto* browseCsv = new QPushButton(m_ui(kTextStationBrowse), this);
    connect(browseCsv, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, m_ui(kTextStationCsv), {}, "CSV (*.csv);;* (*)");
        if (!path.isEmpty()) {
            m_csvFile->setText(path);
            // Picking a CSV file also selects the CSV choice, so it is used without a second
            // click.
            m_csvSettings->setChecked(true);
        }
    });
    form->addWidget(new QLabel(m_ui(kTextStationSettings), this), row, 0);
    form->addWidget(m_noSettings, row++, 1);
    form->addWidget(m_planSettings, row, 1);
    form->addWidget(m_planName, row++, 2, 1, 2);
    form->addWidget(m_csvSettings, row, 1);
    form->addWidget(m_csvFile, row, 2, 1, 2);
    form->addWidget(browseCsv, row++, 4);

    m_certMake = new QCheckBox(m_ui(kTextStationCertMake), this);
    m_once = new QCheckBox(m_ui(kTextStationOnce), this);
    form->addWidget(m_certMake, row++, 1, 1, 3);
    form->addWidget(m_once, row++, 1, 1, 3);

    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    form->addWidget(new QLabel(m_ui(kTextStationPassword), this), row, 0);
    form->addWidget(m_password, row++, 1);

    QSettings& settings = StationSettings();
    m_stationName = new QLineEdit(this);
    // The name last started with comes back; the first time it is the record keeper's own station
    // name.
    m_stationName->setText(settings
                               .value(QString(kSettingsGroup) + "/name",
                                      QString::fromStdString(platform::RecordKeeper::StationName()))
                               .toString());
    form->addWidget(new QLabel(m_ui(kTextStationName), this), row, 0);
    form->addWidget(m_stationName, row++, 1);

    m_planWarn = new QSpinBox(this);
    m_planWarn->setRange(0, 100000);
    // The warning level is kept the same way: 10 the first time, between 0 and 100000.
    m_planWarn->setValue(settings.value(QString(kSettingsGroup) + "/planWarn", 10).toInt());
    form->addWidget(new QLabel(m_ui(kTextStationPlanWarning), this), row, 0);
    form->addWidget(m_planWarn, row++, 1);
    form->setColumnStretch(2, 1);
}

void CStationWindow::SetPlan(const QString& name) {
    m_planName->setText(name);
    m_planSettings->setChecked(!name.isEmpty());
}

// The label goes to the tiles at once and is saved under the socket's hex key, so BoardStarted
// puts it back in later runs.
void CStationWindow::SetSocketLabel(const std::string& socket, const QString& label) {
    m_tiles.SetLabel(socket, label.toStdString());
    StationSettings().setValue(LabelKey(socket), label);
    RefreshTiles();
}

void CStationWindow::ShowRunning(bool running) {
    // The plan warning box is left out and stays editable while running: RefreshFigures reads it
    // on every redraw.
    for (QWidget* input : std::initializer_list<QWidget*>{
             m_package, m_noSettings, m_planSettings, m_csvSettings, m_planName, m_csvFile,
             m_certMake, m_once, m_password, m_stationName}) {
        input->setEnabled(!running);
    }
    m_start->setEnabled(!running);
    m_stop->setEnabled(running);
}

void CStationWindow::ShowStatus(const QString& text, bool problem) {
    m_status->setText(text);
    m_status->setStyleSheet(problem ? "color: #B00000;" : "");
}

// Checks the form in order (package file, its content, CSV plan, records address, record keeper,
// spool, named plan) and returns the first refusal as text, or nullopt when a station can be made.
// It leaves m_plan, m_keeper and m_setup filled as far as it got; Start releases keeper and setup
// on a refusal.
std::optional<QString> CStationWindow::Prepare() {
    if (m_package->text().isEmpty()) {
        return m_ui(kTextStationNoPackage);
    }
    const std::string packageText = m_package->text().toStdString();
    const PackageRef checked = CheckedPackage::Read(PathFromUtf8(packageText));
    if (const char* refused = checked->kindError()) {
        // The path comes first, so the status names the refused file.
        return QString::fromStdString(packageText) + ": " + QString::fromUtf8(refused);
    }
    if (const auto problem = DescribePackageProblem(checked->bytes())) {
        return QString::fromStdString(FillPlaceholders(
            m_ui.strings().Text(problem->stringId, m_ui.language()), problem->args));
    }
    // A CSV plan from an earlier run is dropped, so a run with another choice does not keep it.
    m_plan.reset();
    if (m_csvSettings->isChecked()) {
        std::string problem;
        // CSV refusals are turned into text in the window's language.
        const SettingsPlan::DescribeRefusal describe = [this](const SettingRefusal& refusal) {
            return FillPlaceholders(m_ui.strings().Text(refusal.stringId, m_ui.language()),
                                    refusal.args);
        };
        std::optional<SettingsPlan> loaded = SettingsPlan::Load(
            PathFromUtf8(m_csvFile->text().toStdString()), problem, false, describe);
        if (!loaded) {
            return m_csvFile->text() + ": " + QString::fromStdString(problem);
        }
        // The setup points into m_plan, so m_plan has to outlive the station; it is reset only
        // here, at the next Prepare.
        m_plan.emplace(std::move(*loaded));
    }
    // The records: reachable and writable before the first board, what an earlier run kept
    // in its spool sent first.
    std::string problem;
    const auto address =
        ParseRecordsAddress(m_recordsAddress, platform::DefaultRecordsFile(m_dataFolder), problem);
    if (!address) {
        return QString::fromStdString(m_recordsAddress + ": " + problem);
    }
    // A new keeper is made for each Start, over the spool in the data folder.
    m_keeper =
        std::make_unique<platform::RecordKeeper>(*address, platform::DefaultSpool(m_dataFolder));
    if (!m_keeper->Open()) {
        return QString::fromStdString(address->Display() + ": " + m_keeper->problem());
    }
    m_keeper->SetStation(m_stationName->text().toStdString());
    const auto notice = [this](const OutcomeText& text) { Notice(text); };
    if (const auto unsent = station::StationRecorder::SendSpools(*m_keeper, m_dataFolder, notice)) {
        return QString::fromStdString(
            FillPlaceholders(m_ui.strings().Text(unsent->stringId, m_ui.language()), unsent->args));
    }

    // An empty field means no password, not an empty one.
    std::optional<std::string> password;
    if (!m_password->text().isEmpty()) {
        password = m_password->text().toStdString();
    }
    auto mailbox = m_mailbox;
    m_setup = std::make_unique<station::StationSetup>(station::StationSetup{
        .strings = m_ui.strings(),
        .language = m_ui.language(),
        .openBoard =
            [open = m_boards.open, password, mailbox](const std::string& port) {
                // The progress callback holds the mailbox and the port, not the window, and writes
                // under the mailbox's mutex; each report for a port replaces the last one.
                return open(port, password, [mailbox, port](const station::JobProgress& now) {
                    const std::lock_guard lock(mailbox->mutex);
                    mailbox->latest[port] = now;
                });
            },
        .package = packageText,
        .checked = checked,
        .plan = m_plan ? &*m_plan : nullptr,
        .once = m_once->isChecked(),
        .imageSha1 = m_once->isChecked() ? checked->imageHash() : std::string(),
        .devices = m_boards.devices});
    if (m_certMake->isChecked()) {
        m_setup->certificate = NewIdentity{2048, DefaultSubject("")};
    }
    if (m_planSettings->isChecked()) {
        const std::string name = m_planName->text().toStdString();
        std::string planProblem;
        platform::RecordStore* store = m_keeper->store();
        // A named plan needs a record store: with none, or a plan the store refuses, the start is
        // refused with the store's reason, which is empty when there is no store.
        if (store == nullptr || !store->Plan(name, planProblem)) {
            return QString::fromStdString(name + ": " + planProblem);
        }
        m_setup->records.planName = name;
    }
    return std::nullopt;
}

// Returns false when a station already exists or Prepare refuses; on a refusal keeper and setup
// are released and the reason shows in red.
bool CStationWindow::Start() {
    if (m_station) {
        return false;
    }
    if (const auto refused = Prepare()) {
        m_setup.reset();
        m_keeper.reset();
        ShowStatus(Filled(m_ui(kTextStationRefused), {refused->toStdString()}), true);
        return false;
    }
    QSettings& settings = StationSettings();
    // The name and the warning level are saved only once a run has been accepted.
    settings.setValue(QString(kSettingsGroup) + "/name", m_stationName->text());
    settings.setValue(QString(kSettingsGroup) + "/planWarn", m_planWarn->value());
    m_runRecords.clear();
    m_runSkipped = 0;
    // The station is given the port lister as a callback; ListPorts also refreshes m_ports, which
    // BoardStarted and RefreshTiles then read.
    m_station = std::make_unique<station::Station>(
        *m_setup, *m_keeper, static_cast<station::StationListener&>(*this),
        [this] {
            std::vector<std::string> names;
            for (const PortInfo& port : ListPorts()) {
                names.push_back(port.name);
            }
            return names;
        },
        std::vector<std::string>{}, 0);
    ShowRunning(true);
    ShowStatus(m_ui(kTextStationWaiting));
    m_station->Start([this](const station::StationTotals& totals) {
        // Told from inside the station: it is let go once that call has returned.
        QMetaObject::invokeMethod(
            this, [this, totals] { Finished(totals); }, Qt::QueuedConnection);
    });
    // The timer runs only while a station exists; Finished stops it.
    m_repaint.start();
    RefreshFigures();
    return true;
}

void CStationWindow::Stop() {
    // A second Stop while stopping does nothing, so the stopping status is not shown again.
    if (m_station && !m_station->stopping()) {
        ShowStatus(m_ui(kTextStationStopping));
        m_station->Stop();
    }
}

void CStationWindow::Finished(const station::StationTotals& totals) {
    RefreshFigures();  // the run's last figures, while its records are at hand
    // The station goes first: it was made over *m_setup and *m_keeper.
    m_station.reset();
    m_setup.reset();
    m_keeper.reset();
    m_repaint.stop();
    // With no station left, RefreshTiles lists the ports itself, so the tiles show what is plugged
    // in now.
    RefreshTiles();
    ShowRunning(false);
    ShowStatus(Filled(m_ui(kTextStationEnded),
                      {std::to_string(totals.boards), std::to_string(totals.ok),
                       std::to_string(totals.failed), std::to_string(totals.skipped)}));
    if (m_closeWhenStopped) {
        close();
    }
}

// The port's details come from the last listing; a port not listed gets a PortInfo holding only
// its name. A label saved for its socket is put back on the tile.
void CStationWindow::BoardStarted(const std::string& port) {
    PortInfo info;
    info.name = port;
    for (const PortInfo& listed : m_ports) {
        if (listed.name == port) {
            info = listed;
        }
    }
    m_tiles.Started(info, NowMs());
    const std::string socket = SocketOf(info);
    if (const QVariant label = StationSettings().value(LabelKey(socket)); label.isValid()) {
        m_tiles.SetLabel(socket, label.toString().toStdString());
    }
    RefreshTiles();
}

void CStationWindow::BoardEnded(const std::string& started, const station::BoardReport& report) {
    m_tiles.Ended(started, TileEnd{.port = report.port,
                                   .mcuId = report.mcuId,
                                   .usbSerial = report.usbSerial,
                                   .failed = report.failed(),
                                   .skipped = report.skipped(),
                                   .reason = report.error,
                                   .seconds = report.seconds});
    {
        const std::lock_guard lock(m_mailbox->mutex);
        // The entry is dropped under started, the key the progress callback wrote it under, so the
        // tiles stop showing that job's progress.
        m_mailbox->latest.erase(started);
    }
    // Skipped boards are counted but make no record; dry-run results make neither.
    if (report.skipped()) {
        ++m_runSkipped;
    } else if (report.result != "dry-run") {
        m_runRecords.push_back(RunRecord(report));
    }
    RefreshTiles();
    m_figuresDue = true;
}

void CStationWindow::Notice(const OutcomeText& text) {
    // Only kCliRecordsDown shows in red; every notice marks the figures due.
    const bool problem = text.stringId == kCliRecordsDown;
    ShowStatus(QString::fromStdString(FillPlaceholders(
                   m_ui.strings().Text(text.stringId, m_ui.language()), text.args)),
               problem);
    m_figuresDue = true;
}

// Refreshes m_ports from the board lister and returns it; the reference stays valid until the next
// call.
const std::vector<PortInfo>& CStationWindow::ListPorts() {
    m_ports = m_boards.listPorts();
    return m_ports;
}

void CStationWindow::RefreshTiles() {
    // The mailbox is copied under its lock and applied outside it, so the jobs wait only for the
    // copy.
    std::map<std::string, station::JobProgress> latest;
    {
        const std::lock_guard lock(m_mailbox->mutex);
        latest = m_mailbox->latest;
    }
    for (const auto& [port, progress] : latest) {
        m_tiles.Progress(port, progress.step, progress.done, progress.total);
    }
    // Without a station the ports are listed on every tick; with one, the station's latest listing
    // is shown every fourth tick, once a second.
    if (!m_station) {
        m_tiles.Present(ListPorts());
    } else if (++m_repaints % kLookForBoardsEvery == 0) {
        m_tiles.Present(m_ports);  // the station lists them twice a second
    }
    const std::vector<SocketTile>& tiles = m_tiles.tiles();
    // Tile widgets are only added here, never removed: with five tiles and four widgets, one is
    // added at row 1, column 0.
    while (m_tileWidgets.size() < tiles.size()) {
        auto* tile = new StationTile(
            m_ui, [this](const std::string& socket) { RenameSocket(socket); }, this);
        const int index = static_cast<int>(m_tileWidgets.size());
        m_tileGrid->addWidget(tile, index / kTileColumns, index % kTileColumns);
        m_tileWidgets.push_back(tile);
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        m_tileWidgets[i]->Show(tiles[i], NowMs());
    }
}

// Fills the figures line: this run's totals from m_runRecords and, while a keeper exists, its
// database state, its spool, today's records for this station and the named plan's free rows.
void CStationWindow::RefreshFigures() {
    m_line.run = SummarizeRecords(m_runRecords).all;
    m_line.runSkipped = m_runSkipped;
    m_line.boardsInSockets = m_tiles.writing();
    m_line.planWarnBelow = m_planWarn->value();
    // Cleared first, so a plan that cannot be read shows no count rather than an old one.
    m_line.planRowsLeft.reset();
    if (m_keeper) {
        m_line.database = m_keeper->address().Display();
        m_line.recordsDown = m_keeper->down();
        m_line.spooled = m_keeper->spool().Count();
        m_line.spool = Utf8Of(m_keeper->spool().file());
        if (platform::RecordStore* store = m_keeper->store()) {
            std::string problem;
            // Local midnight turned into UTC: with local time at UTC+2, today starts at 22:00 UTC
            // the day before.
            const QDateTime midnight = QDateTime(QDate::currentDate(), QTime(0, 0));
            RecordFilter today{.since = midnight.toUTC().toString(Qt::ISODateWithMs).toStdString(),
                               .station = m_keeper->station()};
            if (const auto records = store->List(today, problem)) {
                m_line.today = SummarizeRecords(*records).all;
                m_line.hours =
                    FiguresByHour(*records, QDateTime::currentDateTime().offsetFromUtc());
            }
            if (m_setup && !m_setup->records.planName.empty()) {
                if (const auto plan = store->Plan(m_setup->records.planName, problem)) {
                    m_line.planRowsLeft = plan->free;
                }
            }
        }
    }
    m_figures->Show(m_line);
}

void CStationWindow::RenameSocket(const std::string& socket) {
    bool given = false;
    const QString label = QInputDialog::getText(
        this, m_ui(kTextStationTitle), m_ui(kTextTileLabelQuestion), QLineEdit::Normal, {}, &given);
    // A cancelled question keeps the old label; an accepted one, empty text included, keeps at
    // most 8 characters, so "abcdefghij" becomes "abcdefgh".
    if (given) {
        SetSocketLabel(socket, label.left(8));
    }
}

// With no station the window closes at once. Otherwise the close is refused and, if the user
// agrees, Stop runs and Finished closes the window once the station has ended.
void CStationWindow::closeEvent(QCloseEvent* event) {
    if (!m_station) {
        event->accept();
        return;
    }
    event->ignore();
    if (m_closeWhenStopped) {
        return;  // stopping already
    }
    // The tool's own message dialog: its buttons speak the window's language.
    CDlgMessage question(this, m_ui(kTextStationCloseQuestion),
                         static_cast<unsigned>(MessageStyle::Question), m_ui);
    if (question.exec() == static_cast<int>(MessageResult::Yes)) {
        m_closeWhenStopped = true;
        Stop();
    }
}

void CStationWindow::reject() {
    close();  // Esc asks as the close box does
}

}  // namespace varnow::gui
