#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "RecordKeeper.h"
#include "Station.h"
#include "StationFigures.h"
#include "StationTile.h"
#include "UiText.h"
#include "station/SettingsPlan.h"
#include "station/StationTiles.h"

namespace varnow::gui {

// The production line run from the desktop tool: the package, the boards' settings (a plan of
// the records database or a CSV file), a certificate to make, the boards' password, "write
// each board once" and the station's name; Start and Stop; a tile per socket; the line's
// figures. Closing it while boards are being written asks first, then stops the station and
// closes once every board's job has ended with its record.
class CStationWindow : public QDialog, private station::StationListener {
public:
    CStationWindow(const UiText& ui, station::StationBoards boards,
                   std::filesystem::path dataFolder, std::string recordsAddress,
                   QWidget* parent = nullptr);
    ~CStationWindow() override;

    bool running() const { return m_station != nullptr; }
    const StationTiles& tiles() const { return m_tiles; }
    // What the form holds, for a run started without typing (tests, screenshots).
    void SetPackage(const QString& path) { m_package->setText(path); }
    void SetOnce(bool once) { m_once->setChecked(once); }
    void SetPlan(const QString& name);
    void SetSocketLabel(const std::string& socket, const QString& label);
    // Starts the station with the form as it is; false with the reason shown.
    bool Start();
    void Stop();
    // The line's state as its figures show it now.
    const LineState& lineState() const { return m_line; }
    const StationFigures& figures() const { return *m_figures; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BoardStarted(const std::string& port) override;
    void BoardEnded(const std::string& port, const station::BoardReport& report) override;
    void Notice(const OutcomeText& text) override;

    void BuildForm(QGridLayout* form);
    void ShowRunning(bool running);
    void ShowStatus(const QString& text, bool problem = false);
    // The setup of a run from the form; the reason it cannot start.
    std::optional<QString> Prepare();
    void Finished(const station::StationTotals& totals);
    void RefreshTiles();
    void RefreshFigures();
    // Lists the ports and keeps them for the boards the station starts from that listing and
    // for the tiles (a listing takes milliseconds: once a scan, not once a board).
    const std::vector<PortInfo>& ListPorts();
    void RenameSocket(const std::string& socket);
    std::uint64_t NowMs() const { return static_cast<std::uint64_t>(m_clock.elapsed()); }

    const UiText& m_ui;
    station::StationBoards m_boards;
    std::filesystem::path m_dataFolder;
    std::string m_recordsAddress;

    QLineEdit* m_package = nullptr;
    QRadioButton* m_noSettings = nullptr;
    QRadioButton* m_planSettings = nullptr;
    QRadioButton* m_csvSettings = nullptr;
    QLineEdit* m_planName = nullptr;
    QLineEdit* m_csvFile = nullptr;
    QCheckBox* m_certMake = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_once = nullptr;
    QLineEdit* m_stationName = nullptr;
    QSpinBox* m_planWarn = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_status = nullptr;
    StationFigures* m_figures = nullptr;
    QGridLayout* m_tileGrid = nullptr;
    std::vector<StationTile*> m_tileWidgets;

    // A run.
    std::unique_ptr<platform::RecordKeeper> m_keeper;
    std::optional<SettingsPlan> m_plan;
    std::unique_ptr<station::StationSetup> m_setup;
    std::unique_ptr<station::Station> m_station;
    StationTiles m_tiles;
    std::map<std::string, std::string> m_socketOfJob;  // start port -> socket
    std::vector<ProductionRecord> m_runRecords;
    int m_runSkipped = 0;
    std::vector<PortInfo> m_ports;
    LineState m_line;
    bool m_figuresDue = false;  // shown at the next repaint: boards that end together, once
    bool m_closeWhenStopped = false;

    // Progress comes from the jobs' threads: kept here, and shown at the next repaint, so that
    // a busy line costs one repaint a few times a second.
    struct Mailbox {
        std::mutex mutex;
        std::map<std::string, station::JobProgress> latest;
    };
    std::shared_ptr<Mailbox> m_mailbox = std::make_shared<Mailbox>();
    QElapsedTimer m_clock;
    QTimer m_repaint;
    int m_repaints = 0;
};

}  // namespace varnow::gui
