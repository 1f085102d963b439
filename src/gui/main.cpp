// varnow: the desktop application of Varno Writer.
#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <cstdio>
#include <optional>

#include "BoardLines.h"
#include "CStationWindow.h"
#include "CVarnoWApp.h"
#include "CoreDumps.h"
#include "DesktopRecords.h"
#include "DeviceWatch.h"
#include "LanguageStore.h"
#include "QtPlatform.h"
#include "StationBoard.h"
#include "session/LanguageChoice.h"

namespace {

// Parse fills these. `language` stays empty unless --lang was given.
struct Arguments {
    bool simulate = false;
    bool station = false;
    bool checkDisplay = false;
    std::optional<int> language;
};

// Read before any window system is touched, so that --help and --version work anywhere.
// Returns an exit status when the run ends here.
std::optional<int> Parse(int argc, char** argv, Arguments& arguments) {
    // This QCoreApplication exists only for parsing and is gone when Parse returns, before main
    // makes the QApplication.
    QCoreApplication reader(argc, argv);
    QCoreApplication::setApplicationName("varnow");
    QCoreApplication::setApplicationVersion("1.0.1");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Varno Writer: writes file-system images and firmware into Varno boards.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate("simulate", "List a simulated board in the port list.");
    const QCommandLineOption language("lang", "The language of this run: en or ko (not stored).",
                                      "en|ko");
    const QCommandLineOption station("station", "Open the production station window at start.");
    const QCommandLineOption checkDisplay("check-display",
                                          "Only open the window system, and end: 0 when it opens.");
    parser.addOptions({simulate, station, language, checkDisplay});
    // parse(), not process(), so errors are printed here and end in status 2 instead of exiting
    // inside Qt.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "varnow: %s (see varnow --help)\n", qPrintable(parser.errorText()));
        return 2;
    }
    // parse() does not act on help or version, so both are answered here with status 0.
    if (parser.isSet("help") || parser.isSet("help-all")) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet("version")) {
        std::printf("varnow 1.0.1\n");
        return 0;
    }
    const QString lang = parser.value(language);
    // The value is checked only when the option is set; anything other than en or ko ends with
    // status 2.
    if (parser.isSet(language) && lang != "en" && lang != "ko") {
        std::fprintf(stderr, "varnow: --lang takes en or ko (see varnow --help)\n");
        return 2;
    }
    if (parser.isSet(language)) {
        arguments.language = lang == "ko" ? varnow::kLanguageKorean : varnow::kLanguageEnglish;
    }
    arguments.simulate = parser.isSet(simulate);
    arguments.station = parser.isSet(station);
    arguments.checkDisplay = parser.isSet(checkDisplay);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // Runs before parsing, so no later step of the run has core dumps allowed.
    varnow::platform::ForbidCoreDumps();
    Arguments arguments;
    if (const auto status = Parse(argc, argv, arguments)) {
        return *status;
    }
    // Made only after Parse's QCoreApplication is destroyed, so just one application object exists
    // at a time.
    QApplication application(argc, argv);
    // --check-display ends with 0 as soon as the QApplication has been constructed.
    if (arguments.checkDisplay) {
        return 0;
    }
    application.setOrganizationName("TarvixSystems");
    application.setApplicationName("varnow");
    varnow::platform::LanguageStore store;
    // One DeviceWatch is shared by the main board line and every station window's boards.
    const auto devices = std::make_shared<varnow::platform::DeviceWatch>();
    // The one place that chooses the board line: the machine's ports, or the simulated board.
    varnow::gui::CVarnoWApp app(store, QLocale::system(),
                                std::make_unique<varnow::platform::QtPlatform>(
                                    varnow::app::BoardLineFor(arguments.simulate, *devices)),
                                arguments.language);
    // The station's boards: the same ports, each opened by its job.
    const std::string recordsAddress = qEnvironmentVariable("VARNOW_RECORDS").toStdString();
    // The maker captures copies of the watch, the simulate flag and the records address, so each
    // station window made later gets the same ones.
    app.mainWindow().SetStationWindowMaker([devices, simulate = arguments.simulate, recordsAddress](
                                               QWidget* parent,
                                               const varnow::gui::UiText& ui) -> QDialog* {
        // The language is read from `ui` when the window is made, not fixed at start.
        const varnow::app::TracedBoard::Options boards{.simulate = simulate,
                                                       .devices = devices,
                                                       .language = ui.language(),
                                                       .stoppedFrom = varnow::StoppedFrom::Desktop};
        return new varnow::gui::CStationWindow(
            ui, varnow::station::MachineStationBoards(boards, ui.strings()),
            varnow::platform::QtPlatform::UserDataFolder(), recordsAddress, parent);
    });
    // --station opens the station window before the event loop starts.
    if (arguments.station) {
        app.mainWindow().ShowStation();
    }
    // The production records: $VARNOW_RECORDS, else the data folder's file.
    const varnow::gui::DesktopRecords records(app.mainWindow(), recordsAddress,
                                              varnow::platform::QtPlatform::UserDataFolder());
    // The event loop's return value becomes the process's exit status.
    return app.Run();
}
