// varnow-screenshots: renders the main window, the message dialogs and the progress dialog in
// both languages to PNG files, for the README. Runs on the offscreen platform.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include <QTemporaryDir>

#include "BoardLines.h"
#include "CDlgCert.h"
#include "CDlgCertInfo.h"
#include "CDlgCertMake.h"
#include "CDlgCertSelect.h"
#include "CDlgMessage.h"
#include "CDlgNetworkInfo.h"
#include "CDlgProductInfo.h"
#include "CDlgProgress.h"
#include "CDlgSetting.h"
#include "CDlgSettingWLANAdvance.h"
#include "CDlgSettingWLANIDPW.h"
#include "CDlgUserPW.h"
#include "CStationWindow.h"
#include "CVarnoWDlg.h"
#include "EventWait.h"
#include "LanguageStore.h"
#include "QtPlatform.h"
#include "RecordKeeper.h"
#include "SamplePackages.h"
#include "SimulatedStationBoards.h"
#include "UiText.h"
#include "certs/RsaKeyMaker.h"
#include "certs/SelfSignedCertificate.h"
#include "ops/InfoOperations.h"
#include "ops/SettingsOperations.h"
#include "package/PackageFile.h"
#include "session/LanguageChoice.h"
#include "ui/MessageIds.h"

namespace {

using namespace varnow;
using namespace varnow::gui;

// Runs an operation on the window's session and waits for its end.
template <typename Op, typename... Args>
std::shared_ptr<Op> RunAndWait(CVarnoWDlg& window, Args&&... args) {
    // The end callback quits this nested loop, so the caller gets the operation back only once it
    // has ended. When Start returns null, no end will come to quit the loop, so the loop is
    // skipped and the null is handed back.
    QEventLoop waiting;
    auto operation = window.session().Start<Op>([&waiting](const Op&) { waiting.quit(); },
                                                std::forward<Args>(args)...);
    if (operation) {
        waiting.exec();
    }
    return operation;
}

// Showing the widget and handling pending events lets its layout and first paint happen before
// grab() copies it. A failed save is only printed, so the other pictures are still taken.
void Save(QWidget& widget, const QString& path) {
    widget.show();
    QApplication::processEvents();
    const bool saved = widget.grab().save(path, "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
}

// The information dialogs, over what the simulated board tells.
void ShootInformation(CVarnoWDlg& window, const UiText& ui, const QString& folder,
                      const QString& suffix) {
    // The read runs on the connected simulated board through the window's session. Shoot connects
    // before it calls this.
    const ProductInfo product = RunAndWait<ReadProductInfoOperation>(window)->result().info;
    CDlgProductInfo productDialog(&window, ui,
                                  ProductInfoLines(product, {}, ui.strings(), ui.language()));
    Save(productDialog, folder + "/product-info" + suffix + ".png");
    const NetworkInfo network = RunAndWait<ReadNetworkInfoOperation>(window)->result().info;
    CDlgNetworkInfo networkDialog(&window, ui,
                                  BuildNetworkReports(network, ui.strings(), ui.language()));
    Save(networkDialog, folder + "/network-info" + suffix + ".png");
    // The network dialog's second and third tabs are saved as the WLAN and tables pictures.
    networkDialog.tabs()->setCurrentIndex(1);
    Save(networkDialog, folder + "/network-info-wlan" + suffix + ".png");
    networkDialog.tabs()->setCurrentIndex(2);
    Save(networkDialog, folder + "/network-info-tables" + suffix + ".png");
}

// The certificate dialogs, with a certificate the tool makes as the board's would be.
void ShootCertificates(CVarnoWDlg& window, QWidget& settings, const UiText& ui,
                       const QString& folder, const QString& suffix) {
    // The certificate dialogs are given the window's messenger, so anything they say goes through
    // its message queue.
    Messenger& messenger = window.messages().messenger();
    CDlgCert chooser(&settings, ui);
    Save(chooser, folder + "/certificate-chooser" + suffix + ".png");
    CDlgCertMake make(&settings, ui, messenger, "192.168.0.100");
    Save(make, folder + "/certificate-make" + suffix + ".png");
    CDlgCertSelect select(&settings, ui, messenger, CDlgCertSelect::Mode::Key);
    select.SetPath("/home/engineer/certificates/production/varno-sensor-node-0042.key.pem");
    Save(select, folder + "/certificate-select-key" + suffix + ".png");
    // When the key or the certificate cannot be made, only the certificate-info picture is left
    // out.
    const std::optional<PrivateKey> key = GenerateRsaKey(1024);
    const std::optional<Certificate> certificate =
        key ? varnow::MakeSelfSignedCertificate(*key, DefaultSubject("192.168.0.100"), 1765000000)
            : std::nullopt;
    if (certificate) {
        CDlgCertInfo info(&settings, ui, *certificate, true);
        Save(info, folder + "/certificate-info" + suffix + ".png");
    }
    CDlgSettingWLANIDPW password(&settings, ui, CDlgSettingWLANIDPW::Mode::PasswordOnly);
    Save(password, folder + "/certificate-password" + suffix + ".png");
    CDlgProgress making(&settings, ProgressMode::MakingKey, ui);
    Save(making, folder + "/progress-making-key" + suffix + ".png");
}

// The Settings dialog's pages and the dialogs they open, over the simulated board's settings.
void ShootSettings(CVarnoWDlg& window, const UiText& ui, const QString& folder,
                   const QString& suffix) {
    // The WLAN word is copied before the settings are moved into the dialog, because the local
    // object must not be read after the move.
    EnvironmentData settings = RunAndWait<ReadSettingsOperation>(window)->result().data;
    const std::uint32_t wlanWord = settings.store.wlanWord;
    CDlgSetting dialog(&window, ui, window.session(), window.messages(), window,
                       std::move(settings));
    Save(dialog, folder + "/settings-network" + suffix + ".png");
    dialog.tabs()->setCurrentIndex(1);
    Save(dialog, folder + "/settings-wlan" + suffix + ".png");
    WlanAdvanced rules(1, wlanWord);
    CDlgSettingWLANAdvance advanced(&dialog, ui, rules);
    Save(advanced, folder + "/settings-advanced" + suffix + ".png");
    CDlgSettingWLANIDPW credentials(&dialog, ui, CDlgSettingWLANIDPW::Mode::IdAndPassword);
    credentials.SetTexts("field-engineer", "secret");
    Save(credentials, folder + "/settings-8021x" + suffix + ".png");
    CDlgUserPW password(&dialog, ui, CDlgUserPW::Mode::Change, true);
    Save(password, folder + "/password-change" + suffix + ".png");
    CDlgProgress setting(&dialog, ProgressMode::Password, ui);
    Save(setting, folder + "/progress-password" + suffix + ".png");
    // The certificate pictures use the Settings dialog as their parent, as when they are opened
    // from it.
    ShootCertificates(window, dialog, ui, folder, suffix);
}

void Shoot(const StringTable& strings, Language language, const QString& folder) {
    // Each language gets its own UiText, its own window and a "-ko" or "-en" suffix on every file
    // name. The shown and the stored language are the same id.
    const UiText ui(strings, language);
    const QString suffix = language == Language::Korean ? "-ko" : "-en";
    platform::LanguageStore store;
    const int id = language == Language::Korean ? kLanguageKorean : kLanguageEnglish;
    CVarnoWDlg window(ui, WindowLanguages{id, id}, store,
                      std::make_unique<platform::QtPlatform>(app::SimulatedBoardLine()));
    window.fileList()->SetPackagePath("/home/engineer/packages/varno-sensor-node-2.4.1.qvk");
    // The first picture is taken before connecting. The connect then uses whatever port the list
    // has selected.
    Save(window, folder + "/main-disconnected" + suffix + ".png");
    RunAndWait<ConnectOperation>(window, window.SelectedPort());
    Save(window, folder + "/main-connected" + suffix + ".png");
    // The failed status is set directly, without any operation having run, only to show how the
    // status line looks.
    window.ShowStatus(OutcomeText{kErrPortVanishedInImage, {}});
    Save(window, folder + "/main-failed" + suffix + ".png");

    struct Sample {
        const char* name;
        int id;
        unsigned style;
    };
    // Each sample's string id and style number go straight to CDlgMessage, one picture per style.
    const Sample samples[] = {
        {"warning", 118, 48},
        {"information", 157, 64},
        {"error", 126, 16},
        {"question", 139, 36},
    };
    for (const auto& sample : samples) {
        CDlgMessage dialog(&window, ui(sample.id), sample.style, ui);
        Save(dialog, folder + "/message-" + sample.name + suffix + ".png");
    }
    CDlgProgress connectProgress(&window, ProgressMode::Connect, ui);
    Save(connectProgress, folder + "/progress-connect" + suffix + ".png");
    CDlgProgress uploading(&window, ProgressMode::Upload, ui);
    // The upload progress is fixed at 62 of 100 for the picture.
    uploading.SetTextAndBar(ui(123), true);
    uploading.SetTotal(100);
    uploading.SetCurrent(62);
    Save(uploading, folder + "/progress-upload" + suffix + ".png");
    // The Settings and information pictures read from the board, so they run while it is
    // connected. Disconnect closes the port before the window is destroyed at the end of this
    // function.
    ShootSettings(window, ui, folder, suffix);
    ShootInformation(window, ui, folder, suffix);
    window.Disconnect();
}

// Handles events until `done`, or for at most `ms` (a picture is taken either way).
template <typename Done>
void WaitFor(Done done, int ms) {
    // Returns when `done` holds or when the deadline passes, whichever comes first; the callers
    // take their picture either way.
    platform::RunEventsUntil(done, QDeadlineTimer(ms));
}

// The station window: idle, then eight simulated sockets at work, one board failing, one
// skipped as written before, and one still being verified.
void ShootStation(const StringTable& strings, Language language, const QString& folder) {
    const UiText ui(strings, language);
    const QString suffix = language == Language::Korean ? "-ko" : "-en";
    // The temporary folder holds the package, the records file and the spool. It is removed when
    // this function returns.
    QTemporaryDir data;
    const std::filesystem::path dataFolder = data.path().toStdString();
    const Bytes image = samples::MakeKofsImage({.sizeKib = 16, .name = "sensor node 2.4.1"});
    const std::filesystem::path package = dataFolder / "varno-sensor-node-2.4.1.qvk";
    WriteFileBytes(package, image);
    const station::StationBoards boards = station::SimulatedStationBoards(
        8, app::TracedBoard::Options{.language = language}, strings,
        [](int socket, sim::SimBoard& board) {
            // Socket 3's board reports a wrong hash, so its tile fails. Socket 8's erase is held
            // back long enough that it is still writing when the running picture is taken.
            if (socket == 3) {
                board.faults().wrongHash = true;
            } else if (socket == 8) {
                board.faults().lateCommands["erase kofs"] = 9000;  // still writing in the picture
            }
        });
    {
        // Socket 6's board is on record as written with this image already.
        std::string problem;
        // The empty address selects the data folder's records file, and the same empty address is
        // passed to the station window below. The block ends this keeper before the window opens
        // its own.
        platform::RecordKeeper keeper(
            *ParseRecordsAddress("", platform::DefaultRecordsFile(dataFolder), problem),
            platform::DefaultSpool(dataFolder));
        // If the records cannot be opened, no earlier record is stored, and socket 6 is written
        // like the others.
        if (keeper.Open(platform::RecordStore::Schema::Made)) {
            ProductionRecord earlier;
            earlier.mcuId = "5e00000000000000000000000000000000000006";
            earlier.operation = "station";
            earlier.outcome = "ok";
            earlier.result = "verified";
            // The hash is read back from the package just written, so the record matches the image
            // the station will write.
            earlier.imageSha1 = CheckedPackage::Read(package)->imageHash();
            keeper.Record(earlier);
        }
    }
    CStationWindow window(ui, boards, dataFolder, "");
    window.SetPackage(QString::fromStdString(package.string()));
    window.SetOnce(true);
    // Each simulated hub port is labelled with its socket number.
    for (int socket = 1; socket <= 8; ++socket) {
        window.SetSocketLabel("simulated-hub-port-" + std::to_string(socket),
                              QString::number(socket));
    }
    window.resize(1040, 940);  // both rows of tiles in the picture
    Save(window, folder + "/station-idle" + suffix + ".png");
    window.Start();
    // The running picture waits until all eight tiles exist and seven have left the Writing look,
    // with socket 8 still writing, or for at most 60 seconds.
    WaitFor(
        [&] {
            int ended = 0;
            for (const SocketTile& tile : window.tiles().tiles()) {
                ended += tile.look != TileLook::Writing ? 1 : 0;
            }
            return window.tiles().tiles().size() == 8 && ended == 7;
        },
        60000);
    Save(window, folder + "/station-running" + suffix + ".png");
    // Waiting until the station has stopped keeps its work from outliving the window and the
    // temporary folder, both of which are destroyed when this function returns.
    window.Stop();
    WaitFor([&] { return !window.running(); }, 60000);
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set before QApplication is made, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The output folder is the first argument, else docs/screenshots, and it is created if it does
    // not exist yet.
    const QString folder = argc > 1 ? argv[1] : "docs/screenshots";
    QDir().mkpath(folder);
    const StringTable strings = StringTable::BuiltIn();
    Shoot(strings, Language::English, folder);
    Shoot(strings, Language::Korean, folder);
    ShootStation(strings, Language::English, folder);
    ShootStation(strings, Language::Korean, folder);
    return 0;
}
