// The desktop application's windows on the offscreen platform.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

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
#include "CDlgSettingWLANIDPW.h"
#include "CDlgUserPW.h"
#include "CVarnoWApp.h"
#include "CVarnoWDlg.h"
#include "DesktopRecords.h"
#include "DeviceWatch.h"
#include "EnvironmentImage.h"
#include "LanguageStore.h"
#include "QtPlatform.h"
#include "SamplePackages.h"
#include "UiText.h"
#include "certs/BoardCertificate.h"
#include "gui/ModalWatch.h"
#include "ops/SettingsOperations.h"
#include "support/QtVirtualPlatform.h"
#include "support/TestCertificates.h"
#include "ui/MessageIds.h"

using namespace varnow;
using namespace varnow::gui;
using varnow::testing::QtVirtualPlatform;

// Waits for what a test needs: an event of the window or the board, or a message caught by the
// modal watch. The bound is far above the normal time, so that only a lost event fails, never a
// slow machine.
#define WAIT_UNTIL(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 60000)

namespace {

// Runs `action` as soon as the modal loop that the caller is about to enter is running.
void WhenModal(std::function<void()> action) {
    // A zero-delay single shot runs from the event loop, and the next loop to run is the `exec()`
    // that the caller enters right after this.
    QTimer::singleShot(0, std::move(action));
}

// Renders the widget and reads one pixel in its own coordinates, so colours can be checked without
// a screen.
QColor PixelAt(QWidget& widget, int x, int y) {
    return widget.grab().toImage().pixelColor(x, y);
}

// The records of the writes made from a window.
struct KeptRecords : WriteRecorder {
    // Keeps every record in the order the window hands them over, so a test can count them and
    // read their fields.
    void Record(ProductionRecord record) override { kept.push_back(std::move(record)); }
    std::vector<ProductionRecord> kept;
};

}  // namespace

class GuiTest : public QObject {
    Q_OBJECT

private:
    StringTable m_strings = StringTable::BuiltIn();
    UiText m_ui{m_strings, Language::English};
    // Serves as the configuration and data home for every window in this test, through the
    // environment set in `initTestCase`.
    QTemporaryDir m_config;
    // Answers the windows' modal dialogs and keeps the messages no test step expected.
    testing::ModalWatch m_watch;

    // The simulated board of the window made last, on the virtual clock.
    QtVirtualPlatform* m_board = nullptr;

    // `m_board` points into the platform that the new window takes over; each new window repoints
    // it, so `board()` means the board of the window made last.
    std::unique_ptr<Platform> VirtualBoard() {
        auto platform = std::make_unique<QtVirtualPlatform>(
            std::filesystem::path(m_config.path().toStdString()) / "data");
        m_board = platform.get();
        return platform;
    }
    std::unique_ptr<CVarnoWDlg> SimulatedWindow(platform::LanguageStore& store) {
        return std::make_unique<CVarnoWDlg>(m_ui, WindowLanguages{1033, 1033}, store,
                                            VirtualBoard());
    }
    // A window shown and connected to its simulated board.
    std::unique_ptr<CVarnoWDlg> ConnectedWindow(platform::LanguageStore& store) {
        auto window = SimulatedWindow(store);
        window->show();
        window->Connect();
        // The wait is wrapped in a lambda because Qt's verify macros return on failure, and a bare
        // `return;` does not compile in a function that returns a window.
        [&] { WAIT_UNTIL(window->session().lastConnect().has_value()); }();
        return window;
    }
    sim::SimBoard& board() { return m_board->board(); }
    // Runs an operation on the window's session and waits for its end.
    template <typename Op, typename... Args>
    std::shared_ptr<Op> RunOp(CVarnoWDlg& window, Args&&... args) {
        // Set by the operation's end callback; the loop below turns the event loop until then.
        bool ended = false;
        auto operation = window.session().Start<Op>([&ended](const Op&) { ended = true; },
                                                    std::forward<Args>(args)...);
        [&] { WAIT_UNTIL(ended); }();
        // The shared pointer stays valid after the end, so the caller can read the operation's
        // result.
        return operation;
    }

private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        qputenv("XDG_DATA_HOME", (m_config.path() + "/data").toUtf8());
        // All three paths point into the temporary folder, so the windows read and write nothing
        // outside it.
        qputenv("VARNOW_SIM_PORTS", (m_config.path() + "/ports").toUtf8());
    }

    // Qt Test calls `init` before each test function, so no test sees messages or answers left by
    // another.
    void init() { m_watch.Clear(); }

    // A connected window with its Settings dialog open over the simulated board's settings.
    std::unique_ptr<CVarnoWDlg> WindowWithSettingsOpen(platform::LanguageStore& store,
                                                       bool wlanRecords = true) {
        auto window = SimulatedWindow(store);
        // The board's settings are replaced before the connect, so the dialog opens over exactly
        // this block.
        board().SetEnvironment(sim::environment::FactoryBlock({.wlanRecords = wlanRecords}));
        window->show();
        window->Connect();
        [&] { WAIT_UNTIL(window->session().lastConnect().has_value()); }();
        window->settingsButton()->click();
        [&] { WAIT_UNTIL(window->settingsDialog() != nullptr); }();
        // Its certificate read ends before a button that writes can be pressed.
        [&] { WAIT_UNTIL(window->settingsDialog()->certificatesLoaded()); }();
        return window;
    }

    void settingsDialogShowsTheWirelessPageOnlyWhenTheBlockHasIt_data() {
        QTest::addColumn<bool>("wlanRecords");
        QTest::newRow("with wireless LAN records") << true;
        QTest::newRow("without") << false;
    }
    void settingsDialogShowsTheWirelessPageOnlyWhenTheBlockHasIt() {
        QFETCH(bool, wlanRecords);
        platform::LanguageStore store;
        auto window = WindowWithSettingsOpen(store, wlanRecords);
        CDlgSetting* dialog = window->settingsDialog();
        QCOMPARE(dialog->windowTitle(), QString("Settings - VARNO-104K demo board"));
        // The wireless tab exists only when the block has wireless LAN records: two tabs with
        // them, one without.
        QCOMPARE(dialog->tabs()->count(), wlanRecords ? 2 : 1);
        QCOMPARE(dialog->tabs()->tabText(0), QString("Network"));
        QVERIFY(dialog->koManagerButton()->isHidden());
        QVERIFY(dialog->certificateButton()->isEnabled());
        QVERIFY(dialog->networkPage()->staticRadio()->isChecked());
        QCOMPARE(dialog->networkPage()->field(1013)->text(), QString("192.168.0.100"));
        if (!wlanRecords) {
            QVERIFY(dialog->wlanPage() == nullptr);
            return;
        }
        // Soft AP locks the IPv4 group when the network tab is shown again; Infrastructure
        // frees it.
        dialog->tabs()->setCurrentIndex(1);
        dialog->wlanPage()->topologyRadio(2)->click();
        dialog->tabs()->setCurrentIndex(0);
        // The lock shows only on the network tab once it is shown again, which is why the tab is
        // switched away and back.
        QVERIFY(!dialog->networkPage()->staticRadio()->isEnabled());
        QVERIFY(!dialog->networkPage()->field(1013)->isEnabled());
        dialog->tabs()->setCurrentIndex(1);
        dialog->wlanPage()->topologyRadio(1)->click();
        dialog->tabs()->setCurrentIndex(0);
        QVERIFY(dialog->networkPage()->staticRadio()->isEnabled());
        QVERIFY(dialog->networkPage()->field(1013)->isEnabled());
        // Enter, typed into a page or on a button, never closes the dialog.
        QTest::keyClick(dialog->networkPage()->field(1013), Qt::Key_Return);
        QTest::keyClick(dialog->networkPage()->field(1013), Qt::Key_Escape);
        QTest::keyClick(dialog->writeButton(), Qt::Key_Enter);
        // Lets any close that the keys may have queued run before visibility is checked.
        QApplication::processEvents();
        QVERIFY(dialog->isVisible());
    }

    void writeAsksToRebootAndTheDialogStaysOpenWhileTheBoardRestarts() {
        platform::LanguageStore store;
        auto window = WindowWithSettingsOpen(store);
        CDlgSetting* dialog = window->settingsDialog();
        CIpAddressEdit* address = dialog->networkPage()->field(1013);
        address->selectAll();
        QTest::keyClicks(address, "10.1.2.3");
        // The count of ended connects lets the wait below know when the reconnect after the reboot
        // has finished.
        const int connects = window->session().connectsEnded();
        // The reboot question is answered Yes, so the board restarts and the window connects
        // again.
        m_watch.answer = static_cast<int>(MessageResult::Yes);
        m_watch.Start(20);
        dialog->writeButton()->click();
        QVERIFY(dialog->writing());  // the click was taken
        WAIT_UNTIL(window->session().connectsEnded() > connects);
        m_watch.Stop();
        QCOMPARE(m_watch.messages, QStringList{"Succeeded in setting the value. Do you want to "
                                               "reboot the product?"});
        QVERIFY(QApplication::overrideCursor() == nullptr);  // the wait cursor has ended
        QCOMPARE(window->settingsDialog(), dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(window->disconnectButton()->isEnabled());  // connected again
        const auto& commands = board().commands();
        QVERIFY(std::find(commands.begin(), commands.end(), "reboot sys 100") != commands.end());
        QVERIFY(window->statusLine()->toolTip().contains("Connected to simulated-board"));
        const QString backups = m_config.path() + "/data/VarnoW/backups";
        // The write leaves at least one backup file under the data folder.
        QVERIFY(!QDir(backups).entryList(QDir::Files).isEmpty());

        const auto read = RunOp<ReadSettingsOperation>(*window);
        // Reading the settings back shows that the typed address reached the board.
        QCOMPARE(read->result().data.store.ipv4Address, (Ipv4Address{10, 1, 2, 3}));
    }

    // What is typed stays as typed: an octet over 255 is shown, refused where it stands, and
    // never written as something else.
    void anAddressOverTwoHundredFiftyFiveIsShownAsTypedAndRefusedAtWrite() {
        platform::LanguageStore store;
        auto window = WindowWithSettingsOpen(store);
        CDlgSetting* dialog = window->settingsDialog();
        CIpAddressEdit* address = dialog->networkPage()->field(1013);
        address->selectAll();
        QTest::keyClicks(address, "192.168.0.300");
        QCOMPARE(address->text(), QString("192.168.0.300"));
        // The field keeps the text as typed and marks it refused rather than clamping or wrapping
        // the octet.
        QVERIFY(address->refused());
        QVERIFY(address->toolTip().startsWith("192.168.0.300 is no IPv4 address"));
        const std::size_t sent = board().commands().size();
        m_watch.Start(20);
        dialog->writeButton()->click();
        WAIT_UNTIL(!m_watch.messages.isEmpty());
        m_watch.Stop();
        QCOMPARE(m_watch.messages.size(), 1);
        QVERIFY(m_watch.messages.front().startsWith("192.168.0.300 is no IPv4 address"));
        // An unchanged command count shows that the refused field stopped the write before
        // anything was sent.
        QCOMPARE(board().commands().size(), sent);  // nothing went to the board

        address->backspace();  // mended: 192.168.0.30 is what is seen, and what is taken
        QVERIFY(!address->refused());
        QVERIFY(address->toolTip().isEmpty());
    }

    void aRefusedWriteSaysSoAndLeavesTheBoardConnected() {
        platform::LanguageStore store;
        auto window = WindowWithSettingsOpen(store);
        // The fault is set after the dialog has opened, so only the write is refused.
        board().faults().settingsRefused = true;
        m_watch.Start(20);
        window->settingsDialog()->writeButton()->click();
        // The write is under way at once, so the check after the message shows that it has ended.
        QVERIFY(window->settingsDialog()->writing());  // the click was taken
        WAIT_UNTIL(!m_watch.messages.isEmpty());
        m_watch.Stop();
        QVERIFY(!window->settingsDialog()->writing());
        QCOMPARE(m_watch.messages, QStringList{"Has failed to set the values."});
        // A refused write leaves both the port and the dialog open.
        QVERIFY(window->session().portOpen());
        QVERIFY(window->settingsDialog()->isVisible());
    }

    // The dialog reads the board's certificate block as it opens. Until that read has ended
    // the board is busy: a write pressed meanwhile would be dropped without a word, so the
    // buttons that write wait for it.
    void theButtonsThatWriteWaitForTheCertificateReadOfTheOpeningDialog() {
        platform::LanguageStore store;
        auto window = ConnectedWindow(store);
        const EnvironmentData settings = RunOp<ReadSettingsOperation>(*window)->result().data;
        // Ignoring "send envc" keeps the dialog's opening read waiting until its timeout.
        board().faults().ignoredCommands.insert("send envc");
        // The dialog is built directly over settings read beforehand, so its opening read is the
        // only thing in flight.
        CDlgSetting dialog(window.get(), m_ui, window->session(), window->messages(), *window,
                           settings);
        for (QPushButton* button :
             {dialog.writeButton(), dialog.passwordButton(), dialog.certificateButton()}) {
            QVERIFY(!button->isEnabled());
        }
        // Once the read has timed out the dialog counts the certificates as loaded, and the
        // buttons that write come back.
        WAIT_UNTIL(dialog.certificatesLoaded());  // the read has timed out
        for (QPushButton* button :
             {dialog.writeButton(), dialog.passwordButton(), dialog.certificateButton()}) {
            QVERIFY(button->isEnabled());
        }
        // The timed-out read leaves the session idle, ready for the write buttons.
        QVERIFY(!window->session().busy());
    }

    void passwordProgressClosesWhenTheBoardIsBackWithItsNewPassword() {
        platform::LanguageStore store;
        auto window = WindowWithSettingsOpen(store);
        CDlgSetting* dialog = window->settingsDialog();
        m_watch.newPassword = "open sesame";
        m_watch.Start(20);
        dialog->passwordButton()->click();
        // The warning, the password dialog, the progress, and the board back with it.
        WAIT_UNTIL(window->statusLine()->text().startsWith("The password was changed"));
        QVERIFY(dialog->passwordProgress() == nullptr);
        m_watch.Stop();
        QCOMPARE(m_watch.messages.size(), 1);  // the warning that a password cannot be restored
        QVERIFY(m_watch.messages.front().startsWith("Warning : Varno product does not provide"));
        QVERIFY(board().hasPassword());
        // After the password change the port stays closed: the board's return is not connected by
        // itself.
        QVERIFY(!window->session().portOpen());  // its next arrival is not connected
        QVERIFY(window->connectButton()->isEnabled());
        QVERIFY(dialog->isVisible());
    }

    void aSelfSignedCertificateIsMadeStoredAndShownFromTheBoard() {
        platform::LanguageStore store;
        auto window = WindowWithSettingsOpen(store);
        CDlgSetting* dialog = window->settingsDialog();
        WAIT_UNTIL(dialog->certificatesLoaded());
        // A fresh board holds no certificate, so the lookup gives the no-certificate message.
        QCOMPARE(FindBoardCertificate(dialog->certificates()).messageId,
                 int(kMsgNoCertificateInProduct));
        KeptRecords records;
        window->SetRecorder(&records);
        m_watch.Start(20);
        m_watch.certAction = CDlgCert::Action::MakeSelfSigned;
        // The modal watch answers the certificate dialog with the self-signed action and accepts
        // the rest as they come.
        dialog->certificateButton()->click();  // 1024 bits and the dialog's defaults
        // Two messages: a warning about the weak key, then the success.
        WAIT_UNTIL(m_watch.messages.size() >= 2);
        QCOMPARE(m_watch.messages.size(), 2);
        QVERIFY(m_watch.messages.front().startsWith("An RSA key of 1024 bits is weak"));
        QCOMPARE(m_watch.messages.back(), QString("Succeeded in saving the certificate."));
        WAIT_UNTIL(!dialog->writing());
        QCOMPARE(records.kept.size(), std::size_t{1});
        QCOMPARE(records.kept.front().operation, std::string("certificate"));
        // The certificate's SHA-256 is kept as 64 hex digits, two for each of its 32 bytes.
        QCOMPARE(records.kept.front().certificateSha256.size(), std::size_t{64});
        m_watch.certAction = CDlgCert::Action::ReadFromProduct;
        // The read-from-product action shows a report of the stored certificate instead of a
        // message.
        dialog->certificateButton()->click();
        m_watch.Stop();
        QCOMPARE(m_watch.reports.size(), 1);
        QVERIFY(m_watch.reports.front().startsWith("Issuer :\n"));
        // The self-signed certificate's common name is the board's address shown in its settings.
        QVERIFY(m_watch.reports.front().contains("commonName                = 192.168.0.100"));
        QVERIFY(m_watch.reports.front().contains("= KR - Korea, Republic of"));
    }

    void aPkcs12FileIsImportedAfterItsPasswordAndTheQuestion() {
        platform::LanguageStore store;
        auto window = WindowWithSettingsOpen(store);
        CDlgSetting* dialog = window->settingsDialog();
        WAIT_UNTIL(dialog->certificatesLoaded());
        const PrivateKey key = testing::NewRsaKey(2048);
        const Certificate certificate =
            testing::NewCertificate(key, {{"C", "DE"}, {"CN", "imported"}}, 1893456000);
        // The PKCS #12 file is protected with a password that the watch types when the import asks
        // for it.
        const Bytes p12 = testing::Pkcs12Of(&key, &certificate, "file secret");
        QFile file(m_config.path() + "/identity.p12");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(p12.data()), static_cast<qint64>(p12.size()));
        file.close();
        m_watch.certAction = CDlgCert::Action::ImportSigned;
        m_watch.certFile = file.fileName();
        m_watch.filePassword = "file secret";
        m_watch.Start(20);
        dialog->certificateButton()->click();
        WAIT_UNTIL(!m_watch.messages.isEmpty());
        m_watch.Stop();
        // The confirming question came with one report, which shows the file's certificate and its
        // country.
        QCOMPARE(m_watch.reports.size(), 1);  // the question came with the report
        QVERIFY(m_watch.reports.front().contains("DE - Germany"));
        QCOMPARE(m_watch.messages, QStringList{"Succeeded in saving the certificate."});
        // The block is read again after the write, so this waits until the certificate's DER
        // appears in what the dialog holds.
        WAIT_UNTIL(HoldsCertificate(dialog->certificates(), certificate.Der()));
    }

    void aSubjectFieldTooLongIsRefusedInTheDialog() {
        platform::LanguageStore store;
        auto window = SimulatedWindow(store);
        CDlgCertMake dialog(window.get(), m_ui, window->messages().messenger(), "10.0.0.1");
        // 65 characters, one over the 64 that the common name allows.
        dialog.field(4)->setText(QString(65, 'c'));
        m_watch.Start(20);
        dialog.accept();
        WAIT_UNTIL(!m_watch.messages.isEmpty());
        m_watch.Stop();
        QCOMPARE(m_watch.messages,
                 QStringList{"The certificate's common name takes at most 64 characters."});
        // The refusal keeps the dialog from accepting: its result stays Rejected.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.countryBox()->itemText(0), QString("Afghanistan"));
        // The countries are listed alphabetically, while the default selection is Korea.
        QCOMPARE(dialog.countryBox()->currentText(), QString("Korea, Republic of"));
    }

    void theInformationMenusShowWhatTheBoardTellsAboutItself() {
        platform::LanguageStore store;
        auto window = ConnectedWindow(store);
        window->productInfoAction()->trigger();
        WAIT_UNTIL(window->infoDialog() != nullptr);
        auto* product = dynamic_cast<CDlgProductInfo*>(window->infoDialog());
        QVERIFY(product != nullptr);
        QStringList lines;
        for (const QLabel* label : product->labels()) {
            lines << label->text();
        }
        // Seven label lines, from the product name down to the firmware size.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.front(), QString("Product name : VARNO-104K demo board"));
        QCOMPARE(lines.back(), QString("Firmware size : 104K"));
        product->accept();
        WAIT_UNTIL(window->infoDialog() == nullptr);

        window->networkInfoAction()->trigger();
        WAIT_UNTIL(window->infoDialog() != nullptr);
        auto* network = dynamic_cast<CDlgNetworkInfo*>(window->infoDialog());
        QVERIFY(network != nullptr);
        // Three tabs, the third of which holds the ARP cache table.
        QCOMPARE(network->tabs()->count(), 3);
        QVERIFY(network->page()->toPlainText().startsWith("IPv4 network information\n"));
        network->tabs()->setCurrentIndex(2);
        QVERIFY(network->page()->toPlainText().startsWith("IPv4 ARP cache table\n"));
        // A fixed-pitch font keeps the columns of the network tables aligned.
        QVERIFY2(QFontInfo(network->page()->font()).fixedPitch(), "the tables' columns line up");
        // The page has the focus only once the window system has made the dialog active.
        network->activateWindow();
        network->page()->setFocus();
        WAIT_UNTIL(network->page()->hasFocus());
        QTest::keyClick(network->page(), Qt::Key_Escape);
        QTest::keyClick(network->page(), Qt::Key_Return);
        // Neither Esc typed into the page nor Enter closes the information window.
        QVERIFY2(network->isVisible(), "Esc in the page and Enter do not close it");
        network->accept();
        WAIT_UNTIL(window->infoDialog() == nullptr);

        // Each value the board tells alone has its item, and its answer goes to the status line.
        const QList<QAction*> asks = window->askMenu()->actions();
        // One menu item for each value the board reports, in the order of `BoardValues()`.
        QCOMPARE(asks.size(), qsizetype(BoardValues().size()));
        QCOMPARE(asks.front()->text(), QString("Script state"));
        asks.front()->trigger();
        WAIT_UNTIL(window->statusLine()->text() == "Script state: 0 run");
    }

    void messageDialogSplitsAndWrapsLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // Between two words, the CR LF pairs leave no empty line, while a trailing LF does leave
        // one.
        QTest::newRow("CR LF CR LF between two words")
            << "one\r\n\r\ntwo" << QStringList{"one", "two"};
        QTest::newRow("trailing LF gives an empty last line") << "text\n"
                                                              << QStringList{"text", ""};
        QTest::newRow("one line") << "Select a COM port." << QStringList{"Select a COM port."};
    }
    void messageDialogSplitsAndWrapsLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        // Style 48 is the warning style of the button table below.
        CDlgMessage dialog(nullptr, text, 48, m_ui);
        QCOMPARE(dialog.lines(), lines);
    }

    void messageDialogSizesItselfFromItsText() {
        CDlgMessage narrow(nullptr, "OK", 48, m_ui);
        // A short text still gets a 200-pixel-wide dialog.
        QCOMPARE(narrow.width(), 200);
        CDlgMessage wide(nullptr, QString(300, 'W'), 48, m_ui);
        for (const QString& line : wide.lines()) {
            // Long text is carried onto new lines so that no line is wider than 400 pixels.
            QVERIFY(wide.fontMetrics().horizontalAdvance(line) <= 400);
        }
        QVERIFY(wide.lines().size() > 1);
        // Joining the lines gives back all 300 characters: the carry drops none of them.
        QCOMPARE(wide.lines().join("").size(), 300);  // nothing lost in the carry
        const int textWidth = wide.fontMetrics().horizontalAdvance(wide.lines().first());
        // The width is the first line's width plus 110 pixels of frame and margin.
        QCOMPARE(wide.width(), textWidth + 110);
        const QFontMetrics metrics(wide.font());
        const int n = static_cast<int>(wide.lines().size());
        // Each line takes the font height plus 8 pixels, then 107 more for the rest: with 3 lines
        // and a 16-pixel font, 3 × 24 + 48 + 59 = 179.
        QCOMPARE(wide.height(), n * (metrics.height() + 8) + 48 + 59);
    }

    void messageDialogButtonsGiveTheirResults_data() {
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("results");
        QTest::newRow("warning") << 48u << QStringList{"OK"} << QList<int>{1};
        QTest::newRow("question") << 36u << QStringList{"YES", "NO"} << QList<int>{6, 7};
        QTest::newRow("ok cancel") << 1u << QStringList{"OK", "Cancel"} << QList<int>{1, 2};
        QTest::newRow("abort retry ignore")
            << 2u << QStringList{"Abort", "Retry", "Ignore"} << QList<int>{3, 4, 5};
        QTest::newRow("yes no cancel")
            << 3u << QStringList{"YES", "NO", "Cancel"} << QList<int>{6, 7, 2};
        // Retry gives 10 under style 6 but 4 under style 2, and Cancel gives 2 under every style
        // that has it.
        QTest::newRow("cancel try continue")
            << 6u << QStringList{"Cancel", "Retry", "Continue"} << QList<int>{2, 10, 11};
    }
    void messageDialogButtonsGiveTheirResults() {
        QFETCH(unsigned, style);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, results);
        for (int i = 0; i < captions.size(); ++i) {
            // A new dialog for each button, because each `exec()` ends with one button's result.
            CDlgMessage dialog(nullptr, "text", style, m_ui);
            const auto buttons = dialog.visibleButtons();
            QCOMPARE(buttons.size(), captions.size());
            QCOMPARE(buttons[i]->text(), captions[i]);
            if (i > 0) {
                // The buttons stand left to right in caption order.
                QVERIFY(buttons[i - 1]->x() < buttons[i]->x());
            }
            // The click is queued to run inside the modal loop started on the next line.
            WhenModal([&] { buttons[i]->click(); });
            QCOMPARE(dialog.exec(), results[i]);
        }
    }

    void messageDialogEnterPressesTheDefaultButtonAndEscapeCloses() {
        {
            CDlgMessage question(nullptr, "text", 36, m_ui);
            QCOMPARE(question.visibleButtons().size(), 2);  // Yes and No
            WhenModal([&] { QTest::keyClick(&question, Qt::Key_Return); });
            // Return presses the default button, which for the question is Yes.
            QCOMPARE(question.exec(), int(MessageResult::Yes));
        }
        {
            CDlgMessage warning(nullptr, "text", 48, m_ui);
            WhenModal([&] { QTest::keyClick(&warning, Qt::Key_Enter); });
            QCOMPARE(warning.exec(), int(MessageResult::Ok));
        }
        CDlgMessage dialog(nullptr, "text", 36, m_ui);
        WhenModal([&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        // Escape closes with 2, the result that Cancel gives in the button table.
        QCOMPARE(dialog.exec(), 2);
    }

    void progressDialogSpinsWithTheTextOfItsMode_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("connect") << 0;
        QTest::newRow("upload") << 1;
        QTest::newRow("password") << 2;
    }
    void progressDialogSpinsWithTheTextOfItsMode() {
        QFETCH(int, mode);
        CDlgProgress dialog(nullptr, static_cast<ProgressMode>(mode), m_ui);
        dialog.show();
        // The spinner moves one frame every 100 ms, so three frames means 300 ms have passed.
        WAIT_UNTIL(dialog.frame() >= 3);  // the spinner has moved: 300 ms have passed
        static const char* texts[] = {"Connecting to product.", "Updating files.",
                                      "It is setting the password."};
        QCOMPARE(dialog.text(), QString(texts[mode]));
    }

    void progressBarWithTotalZeroShowsAnEmptyFrameAndNoSpinner() {
        CDlgProgress dialog(nullptr, ProgressMode::Upload, m_ui);
        dialog.SetTextAndBar("Updating files.", true);
        dialog.SetTotal(0);
        dialog.SetCurrent(50);
        dialog.show();
        // With a total of zero, the bar's area keeps its empty-frame grey even when the current
        // value is 50.
        QCOMPARE(PixelAt(dialog, 30, 69), QColor(0xC8, 0xC8, 0xC8));
        // No spinner above the bar.
        QCOMPARE(PixelAt(dialog, dialog.width() / 2, 52), QColor(0xF0, 0xF0, 0xF0));
        dialog.SetTotal(100);
        dialog.SetCurrent(50);
        // With a total of 100, the same current value of 50 fills that spot in the darker bar
        // colour.
        QCOMPARE(PixelAt(dialog, 30, 69), QColor(0x82, 0x82, 0x82));
    }

    // A progress hides nothing that goes on: no key and no close box close it.
    void progressDialogStaysOnEnterEscapeAndItsCloseBox() {
        CDlgProgress dialog(nullptr, ProgressMode::Upload, m_ui);
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(&dialog, key);
        }
        // `close()` returns false: the progress refuses the close box as well as the keys.
        QVERIFY(!dialog.close());
        QVERIFY(dialog.isVisible());
        // Only `Cancel` hides the progress, and it ends with result 2.
        dialog.Cancel();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), 2);
    }

    void mainWindowSwitchesArrangementsAndMenusWithTheConnection() {
        platform::LanguageStore store;
        auto window = SimulatedWindow(store);
        window->show();
        QVERIFY(window->connectButton()->isEnabled());
        QVERIFY(window->portList()->isEnabled());
        QVERIFY(!window->disconnectButton()->isEnabled());
        QVERIFY(!window->settingsButton()->isEnabled());
        QVERIFY(!window->uploadButton()->isEnabled());
        // Emitting `aboutToShow` makes the menu refresh its items' enabled state, just as it does
        // when opened.
        emit window->functionMenu()->aboutToShow();
        QVERIFY(!window->productInfoAction()->isEnabled());
        QVERIFY(!window->networkInfoAction()->isEnabled());

        window->Connect();
        WAIT_UNTIL(window->session().lastConnect().has_value());
        QCOMPARE(window->session().lastConnect()->outcome.code, ConnectOutcome::Identified);
        QVERIFY(window->progressDialog() == nullptr);
        QVERIFY(!window->connectButton()->isEnabled());
        QVERIFY(!window->portList()->isEnabled());
        QVERIFY(window->disconnectButton()->isEnabled());
        QVERIFY(window->settingsButton()->isEnabled());
        QVERIFY(window->uploadButton()->isEnabled());
        emit window->functionMenu()->aboutToShow();
        QVERIFY(window->productInfoAction()->isEnabled());
        QVERIFY(window->networkInfoAction()->isEnabled());

        // Ctrl+N while connected does nothing; Enter and Esc neither close nor press anything.
        const std::size_t commands = board().commands().size();
        QTest::keyClick(window->portList(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_Return);
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QApplication::processEvents();
        // The keys sent nothing to the board: Ctrl+N does nothing while connected.
        QCOMPARE(board().commands().size(), commands);
        QVERIFY(window->isVisible());

        QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(window->connectButton()->isEnabled());
        QVERIFY(!window->session().portOpen());
        QVERIFY(m_watch.messages.isEmpty());
    }

    void closingTheWindowClosesThePortAndStoresTheLanguage() {
        platform::LanguageStore store;
        store.Write(1033);
        auto window =
            std::make_unique<CVarnoWDlg>(m_ui, WindowLanguages{1033, 1033}, store, VirtualBoard());
        window->show();
        window->Connect();
        WAIT_UNTIL(window->session().lastConnect().has_value());
        QVERIFY(window->session().portOpen());
        m_watch.Start(20);
        // Choosing a language other than the current one shows a restart message, which the watch
        // closes.
        window->ChooseLanguage(1042);  // for the next start: its message is closed
        m_watch.Stop();
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        QVERIFY(!window->session().portOpen());
        // The choice is stored by the time the window closes, ready for the next start.
        QCOMPARE(store.Read(), std::optional<int>(1042));
        QVERIFY(window->progressDialog() == nullptr);
    }

    void statusLineSaysWhatTheBoardIsAndHowTheLastActionEnded() {
        platform::LanguageStore store;
        auto window = ConnectedWindow(store);
        QCOMPARE(window->statusLine()->text(),
                 QString("Connected to simulated-board: firmware 2.1.5, 104K."));
        window->fileList()->SetPackagePath(VARNOW_SAMPLES_DIR "/image.qvk");
        window->Upload();
        // "Image " leads the status line once the upload has ended well; it then names the SHA-1
        // it verified.
        WAIT_UNTIL(window->statusLine()->text().startsWith("Image "));
        QVERIFY(window->statusLine()->text().contains("written and verified (SHA-1 "));

        // With the hash fault the board answers a hash that differs, and the status line says so.
        board().faults().wrongHash = true;
        m_watch.Start(20);
        window->Upload();
        WAIT_UNTIL(window->statusLine()->text().contains("differs"));
        WAIT_UNTIL(!m_watch.messages.isEmpty());
        m_watch.Stop();
        // One message, showing the board's hash as it came.
        QCOMPARE(m_watch.messages.size(), 1);  // the board's hash, shown as it came
    }

    void theStatusLineSaysWhenTheRecordsCannotBeReachedAndWhereAWritesRecordWaits() {
        platform::LanguageStore store;
        auto window = ConnectedWindow(store);
        // A plain file used as a folder in the database path means no database can be made there.
        QFile blocker(m_config.path() + "/plain-file");  // no database can be made under it
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        const std::filesystem::path data = m_config.path().toStdString() + "/data";
        const DesktopRecords records(*window, blocker.fileName().toStdString() + "/records.sqlite",
                                     data);
        QVERIFY(window->statusLine()->text().startsWith("The records database "));
        QVERIFY(window->statusLine()->toolTip().contains("cannot be reached"));

        window->fileList()->SetPackagePath(VARNOW_SAMPLES_DIR "/image.qvk");
        window->Upload();
        WAIT_UNTIL(!window->busy());
        QVERIFY(
            window->statusLine()->text().startsWith("The record of this write could not be "
                                                    "stored"));
        QVERIFY(window->statusLine()->toolTip().contains("written and verified (SHA-1 "));
        // The write's record waits in the spool file, and the tooltip names it.
        QVERIFY(window->statusLine()->toolTip().contains("records.spool"));
        // One write whose record could not be stored leaves one record in the spool.
        QCOMPARE(platform::RecordSpool(platform::DefaultSpool(data)).Count(), 1);

        window->Upload();  // each write whose record waits says so
        WAIT_UNTIL(!window->busy());
        // The second write adds a second spooled record.
        QCOMPARE(platform::RecordSpool(platform::DefaultSpool(data)).Count(), 2);
        QVERIFY(window->statusLine()->text().startsWith("The record of this write"));
        window->Disconnect();  // and only that write's status
        // After the disconnect, the tooltip no longer carries the write's record note.
        QCOMPARE(window->statusLine()->toolTip().contains("could not be stored"), false);
    }

    void anAddressThatLetsThePasswordGoInClearIsWarnedOfOnceAtStart() {
        platform::LanguageStore store;
        auto window = ConnectedWindow(store);
        const std::filesystem::path data = m_config.path().toStdString() + "/data";
        m_watch.Start(20);
        // Port 1 on loopback: refused at once, so the records are away as well.
        const DesktopRecords records(*window,
                                     "postgresql://line@127.0.0.1:1/records?sslmode=disable", data);
        WAIT_UNTIL(!m_watch.messages.isEmpty());
        m_watch.Stop();
        // The sslmode warning comes once, at start, and nothing else is shown.
        QCOMPARE(m_watch.messages.size(), 1);
        QVERIFY(
            m_watch.messages.front().startsWith("The records address asks for sslmode=disable"));
        QVERIFY(window->statusLine()->text().startsWith("The records database "));
    }

    void textsFromTheBoardReachTheWindowWithTheirControlCharactersShown() {
        platform::LanguageStore store;
        auto window = ConnectedWindow(store);
        window->ShowRecordsNote(OutcomeText{kDesktopRecordsAway, {"db\x1b]0;owned\x07", "x", "s"}});
        // Control characters from outside reach the status line as visible "\x" escapes and are
        // never passed on as they are.
        QVERIFY(window->statusLine()->text().contains("db\\x1b]0;owned\\x07"));
        const CDlgProductInfo info(window.get(), m_ui, {"Name: evil\x1b[2J"});
        // The product information labels escape control characters in the same way.
        QCOMPARE(info.findChildren<QLabel*>().front()->text(), QString("Name: evil\\x1b[2J"));
    }

    void portListShowsShortNamesWithTheirPathsAsTooltips() {
        platform::LanguageStore store;
        auto window = SimulatedWindow(store);
        QCOMPARE(window->portList()->currentText(), QString("simulated"));
        // The list shows a short name, while the selected port is the full path, which is also the
        // tooltip.
        QCOMPARE(window->SelectedPort(), std::string("simulated-board"));
        QCOMPARE(window->portList()->toolTip(), QString("simulated-board"));
        // Room for the name beside the drop-down arrow.
        QVERIFY(window->portList()->width() - 24 >=
                window->portList()->fontMetrics().horizontalAdvance("simulated"));
    }

    void languageMenuStoresTheChoiceForTheNextStart() {
        platform::LanguageStore store;
        store.Write(1033);
        {
            CVarnoWApp app(store, QLocale(QLocale::English), VirtualBoard());
            CVarnoWDlg& window = app.mainWindow();
            QCOMPARE(app.language(), 1033);
            // The language already in use gives no message.
            window.ChooseLanguage(1033);  // already English: no message
            m_watch.Start(20);
            window.ChooseLanguage(1042);
            WAIT_UNTIL(!m_watch.messages.isEmpty());
            m_watch.Stop();
            QCOMPARE(m_watch.messages,
                     QStringList{"Restart Varno writer to apply the changed language."});
            emit window.functionMenu()->aboutToShow();
            // After the choice, the menu marks the Korean action and unmarks English.
            QVERIFY(window.koreanAction()->isChecked());
            QVERIFY(!window.englishAction()->isChecked());
            window.close();
        }
        CVarnoWApp next(store, QLocale(QLocale::English), VirtualBoard());
        // A new application reads the stored choice and starts in it.
        QCOMPARE(next.language(), 1042);
        QCOMPARE(next.mainWindow().windowTitle(), QString("Varno Writer"));
    }

    void firstRunTakesTheSystemLanguageWhenItHasTexts_data() {
        QTest::addColumn<int>("system");
        QTest::addColumn<int>("language");
        QTest::newRow("Korean system") << static_cast<int>(QLocale::Korean) << 1042;
        // A German system gets 1033 because no German texts exist, whereas a Korean system gets
        // 1042.
        QTest::newRow("German system") << static_cast<int>(QLocale::German) << 1033;
    }
    void firstRunTakesTheSystemLanguageWhenItHasTexts() {
        QFETCH(int, system);
        QFETCH(int, language);
        // Removing the configuration file leaves the store empty, so the application takes the
        // first-run path.
        QFile::remove(m_config.path() + "/TarvixSystems/varnow.conf");
        platform::LanguageStore store;
        QVERIFY(!store.Read().has_value());
        CVarnoWApp app(store, QLocale(static_cast<QLocale::Language>(system)), VirtualBoard());
        // The language chosen on first run is also stored, as the next check shows.
        QCOMPARE(app.language(), language);
        QCOMPARE(store.Read(), std::optional<int>(language));
    }

    void dropAcceptsExactlyOnePackage_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("one upper-case package") << QStringList{"/tmp/A.QVK"} << true;
        QTest::newRow("two packages") << QStringList{"/tmp/a.qvk", "/tmp/b.qvk"} << false;
        QTest::newRow("another extension after it") << QStringList{"/tmp/x.qvk.bak"} << false;
        QTest::newRow("no dot") << QStringList{"/tmp/package"} << false;
        // None of these paths is made by the test, so acceptance turns on the number of names and
        // their last extension alone, whatever the case.
        QTest::newRow("a folder named like a package") << QStringList{"/tmp/a.qvk"} << true;
    }
    void dropAcceptsExactlyOnePackage() {
        QFETCH(QStringList, files);
        QFETCH(bool, accepted);
        platform::LanguageStore store;
        auto window = SimulatedWindow(store);
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files) {
            urls << QUrl::fromLocalFile(file);
        }
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        if (accepted) {
            // The drop is sent only after an accepted enter, and it sets the package path to the
            // dropped file.
            QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window.get(), &drop);
            QCOMPARE(window->fileList()->packagePath(), files.first());
        }
    }

    void packageFieldShortensALongPathInTheMiddle() {
        platform::LanguageStore store;
        auto window = SimulatedWindow(store);
        const QString path = "/home/engineer/" + QString(200, 'd') + "/final-package.qvk";
        window->fileList()->SetPackagePath(path);
        const QString shown = window->fileList()->shownText();
        // U+2026 is the horizontal ellipsis that stands for the part of the path left out.
        QVERIFY(shown.contains(QChar(0x2026)));
        // The path is cut in the middle: its start and the end of the file name stay.
        QVERIFY(shown.endsWith("package.qvk"));
        QVERIFY(shown.startsWith("/home/"));
    }

    void theThreeIdPasswordWindowsHaveTitlesThatTellThemApart() {
        CDlgSettingWLANIDPW signIn(nullptr, m_ui, CDlgSettingWLANIDPW::Mode::IdAndPassword);
        CDlgSettingWLANIDPW idOnly(nullptr, m_ui, CDlgSettingWLANIDPW::Mode::IdOnly);
        CDlgSettingWLANIDPW file(nullptr, m_ui, CDlgSettingWLANIDPW::Mode::PasswordOnly);
        CDlgUserPW admin(nullptr, m_ui, CDlgUserPW::Mode::Change, false);
        QCOMPARE(signIn.windowTitle(), QString("ID/Password: 802.1X sign-in"));
        // The ID-only mode shares the sign-in window's title.
        QCOMPARE(idOnly.windowTitle(), signIn.windowTitle());
        QCOMPARE(admin.windowTitle(), QString("ID/Password: administrator password"));
        QCOMPARE(file.windowTitle(), QString("ID/Password: certificate file password"));
    }

    // A wrong login password is told at once, over the dialog that asks again, each time;
    // nothing is left for the connect's end.
    void aWrongLoginPasswordIsToldAtOnceOverTheLoginDialogEachTime() {
        platform::LanguageStore store;
        auto window = SimulatedWindow(store);
        window->show();
        board().SetPassword("right password");
        m_watch.newPassword = "wrong password";
        m_watch.Start(10);
        window->Connect();
        // At least two mismatch messages show that the wrong password was told each time it was
        // tried.
        WAIT_UNTIL(m_watch.messages.size() >= 2);
        // The connect is still busy, waiting for the next password.
        QVERIFY(window->busy());  // the connect still waits for a password
        // The right password is given while the login dialog keeps asking, so the same connect
        // succeeds.
        m_watch.newPassword = "right password";
        WAIT_UNTIL(window->session().lastConnect().has_value() && window->messages().idle());
        m_watch.Stop();
        QCOMPARE(window->session().lastConnect()->outcome.code, ConnectOutcome::Identified);
        const QString loginTitle = CDlgUserPW(nullptr, m_ui).windowTitle();
        for (int i = 0; i < m_watch.messages.size(); ++i) {
            QCOMPARE(m_watch.messages[i],
                     QString("Please check your password.[password mismatch]"));
            // Each mismatch message was shown over the login dialog, whose title is its owner.
            QCOMPARE(m_watch.owners[i], loginTitle);
        }
    }

    // The password dialogs show their whole title in both languages; asked for a file's
    // password, Enter is OK as in the other password dialogs, while the Settings dialog's
    // sign-in window still takes no Enter.
    void passwordDialogsShowTheirWholeTitleAndAFilePasswordTakesEnter() {
        for (Language language : {Language::English, Language::Korean}) {
            const UiText ui(m_strings, language);
            CDlgSettingWLANIDPW signIn(nullptr, ui, CDlgSettingWLANIDPW::Mode::IdAndPassword);
            CDlgSettingWLANIDPW file(nullptr, ui, CDlgSettingWLANIDPW::Mode::PasswordOnly);
            CDlgUserPW admin(nullptr, ui, CDlgUserPW::Mode::Change, true);
            for (QDialog* dialog : std::initializer_list<QDialog*>{&signIn, &file, &admin}) {
                dialog->show();
                const int title =
                    QFontMetrics(QApplication::font()).horizontalAdvance(dialog->windowTitle());
                // Each dialog leaves at least 100 pixels beyond its title's width in the
                // application font.
                QVERIFY2(dialog->width() >= title + 100, qPrintable(dialog->windowTitle()));
                dialog->hide();
            }
        }
        CDlgSettingWLANIDPW file(nullptr, m_ui, CDlgSettingWLANIDPW::Mode::PasswordOnly);
        WhenModal([&] {
            file.passwordEdit()->setText("secret");
            QTest::keyClick(file.passwordEdit(), Qt::Key_Return);
        });
        // In password-only mode Return accepts the dialog.
        QCOMPARE(file.exec(), int(QDialog::Accepted));
        CDlgSettingWLANIDPW signIn(nullptr, m_ui, CDlgSettingWLANIDPW::Mode::IdAndPassword);
        WhenModal([&] {
            QTest::keyClick(signIn.idEdit(), Qt::Key_Return);
            // In sign-in mode Return in the ID field leaves the dialog open, so it is rejected by
            // hand.
            QVERIFY(signIn.isVisible());
            signIn.reject();
        });
        QCOMPARE(signIn.exec(), int(QDialog::Rejected));
    }

    void uploadWithNoPackageChosenAsksForOne() {
        platform::LanguageStore store;
        auto window = ConnectedWindow(store);
        m_watch.Start(20);
        window->Upload();
        WAIT_UNTIL(!m_watch.messages.isEmpty());
        m_watch.Stop();
        QCOMPARE(m_watch.messages, QStringList{"Choose a package first."});
        QVERIFY(!window->busy());
    }

    void uploadWritesTheImageAndTheFirmwareWindowClosesWhenTheBoardIsBack() {
        platform::LanguageStore store;
        auto window = ConnectedWindow(store);
        window->fileList()->SetPackagePath(VARNOW_SAMPLES_DIR "/combined.qvk");
        KeptRecords records;
        window->SetRecorder(&records);
        m_watch.Start(20);
        // Ctrl+S starts the upload, like the Upload button.
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        WAIT_UNTIL(!m_watch.messages.isEmpty());
        m_watch.Stop();
        QCOMPARE(m_watch.messages, QStringList{"Firmware has been transmitted."});
        QCOMPARE(records.kept.size(), std::size_t{1});  // the desktop's writes are on record
        QCOMPARE(records.kept.front().operation, std::string("upload"));
        QCOMPARE(records.kept.front().outcome, std::string("ok"));
        QCOMPARE(records.kept.front().package, std::string("combined.qvk"));
        // The record holds the board's MCU id as 40 characters.
        QCOMPARE(records.kept.front().mcuId.size(), std::size_t{40});
        QVERIFY(!window->busy());
        QVERIFY(window->firmwareDialog() == nullptr);
        QVERIFY(window->disconnectButton()->isEnabled());  // connected again
        QFile image(VARNOW_SAMPLES_DIR "/image.qvk");
        QVERIFY(image.open(QIODevice::ReadOnly));
        const QByteArray expected = image.readAll();
        // The combined sample's image part and the image sample are made from the same options, so
        // what the board stores equals image.qvk.
        const Bytes& stored = board().kofs();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(stored.data()),
                            static_cast<int>(stored.size())),
                 expected);
    }

    // A firmware that fails leaves its window, enabled, with its last status; the failure is
    // told over it, and the window goes when its user closes it.
    void aFailedFirmwareKeepsItsWindowWithItsStatusUntilItsUserClosesIt() {
        platform::LanguageStore store;
        auto window = ConnectedWindow(store);
        // With the boot loader refused, the image part still goes out, and then the firmware step
        // fails.
        board().faults().ispRefused = true;
        window->fileList()->SetPackagePath(VARNOW_SAMPLES_DIR "/firmware.qvk");
        m_watch.Start(20);
        window->Upload();
        WAIT_UNTIL(!window->busy() && window->messages().idle() && !m_watch.messages.isEmpty());
        m_watch.Stop();
        QVERIFY2(m_watch.messages.contains("Has failed to change the firmware."),
                 qPrintable(m_watch.messages.join(" / ")));
        CDlgFWUpgrade* firmware = window->firmwareDialog();
        QVERIFY(firmware != nullptr);
        QVERIFY(firmware->isVisible());
        QVERIFY(firmware->isEnabled());
        // The window keeps a non-empty status showing how the firmware failed.
        QVERIFY(!firmware->state().status.empty());
        firmware->close();
        WAIT_UNTIL(window->firmwareDialog() == nullptr);
    }

    // While a write runs nothing starts another; Disconnect asks first, and a write stopped so
    // is told, and recorded, with what the board may hold.
    void disconnectDuringAWriteAsksFirstAndSaysWhatTheBoardMayHold() {
        platform::LanguageStore store;
        auto window = ConnectedWindow(store);
        KeptRecords records;
        window->SetRecorder(&records);
        // The image is on the board, and the write waits for its hash while the person acts.
        QtVirtualPlatform* board = m_board;
        bool held = false;
        board->port().SetWriteTap([board, &held](ByteView bytes) {
            if (!held && AsText(bytes).starts_with("get id kofs hash")) {
                held = true;
                // Holding the board keeps the hash's answer back, so the write waits while the
                // test acts on the window.
                board->Hold(true);
            }
        });
        window->fileList()->SetPackagePath(VARNOW_SAMPLES_DIR "/image.qvk");
        window->Upload();
        WAIT_UNTIL(held);
        QVERIFY(window->busy());
        QVERIFY(!window->uploadButton()->isEnabled());
        QVERIFY(!window->settingsButton()->isEnabled());
        QVERIFY(!window->fileList()->isEnabled());
        QVERIFY(window->disconnectButton()->isEnabled());

        m_watch.answer = static_cast<int>(MessageResult::No);
        m_watch.Start(20);
        window->disconnectButton()->click();
        WAIT_UNTIL(m_watch.messages.size() == 1);
        QVERIFY(m_watch.messages.front().startsWith("The product is being written."));
        // Answering No leaves the write running.
        QVERIFY(window->busy());  // not stopped

        // Cleared so the second question and the stop message are the only messages counted.
        m_watch.Clear();
        m_watch.answer = static_cast<int>(MessageResult::Yes);
        window->disconnectButton()->click();
        WAIT_UNTIL(m_watch.messages.size() == 2);
        m_watch.Stop();
        const QString stopped =
            "You stopped the write and the port was closed. The product may hold a partial "
            "image: connect again and write the package again.";
        // (the message is wrapped where the line is full, words or not)
        QCOMPARE(QString(m_watch.messages.back()).remove(' '), QString(stopped).remove(' '));
        QCOMPARE(window->statusLine()->toolTip().contains("You stopped the write"), true);
        QVERIFY(!window->busy());
        QVERIFY(!window->session().portOpen());
        QVERIFY(window->connectButton()->isEnabled());
        QCOMPARE(records.kept.size(), std::size_t{1});
        QCOMPARE(records.kept.front().result, std::string("interrupted"));
        // The record stores the same stop text as its error.
        QCOMPARE(QString::fromStdString(records.kept.front().error), stopped);
        board->port().SetWriteTap({});
        // The tap and the hold are undone so that nothing of this test touches the board
        // afterwards.
        board->Hold(false);
    }

    void twoWindowsUploadingTwoCombinedPackagesAtOnceEachFlashTheirOwnFirmware() {
        const QString folder = m_config.path();
        const samples::FirmwareOptions firmware[] = {{.bytes = 3000, .seed = 11},
                                                     {.bytes = 5000, .seed = 22}};
        platform::LanguageStore store;
        std::unique_ptr<CVarnoWDlg> windows[2];
        QtVirtualPlatform* boards[2] = {};
        for (int i = 0; i < 2; ++i) {
            const Bytes package =
                samples::MakeCombinedPackage({.sizeKib = 2, .seed = 5u + unsigned(i)}, firmware[i]);
            const QString path = folder + QString("/window%1.qvk").arg(i);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<const char*>(package.data()),
                       static_cast<qint64>(package.size()));
            file.close();
            windows[i] = ConnectedWindow(store);
            // Taken now, because the next `ConnectedWindow` repoints `m_board` to its own board.
            boards[i] = m_board;
            windows[i]->fileList()->SetPackagePath(path);
        }
        m_watch.Start(20);
        windows[0]->Upload();
        windows[1]->Upload();
        // Both windows are busy straight after their Upload calls, so the two writes overlap.
        QVERIFY(windows[0]->busy() && windows[1]->busy());  // both at once
        WAIT_UNTIL(m_watch.messages.size() == 2);
        m_watch.Stop();
        QCOMPARE(m_watch.messages,
                 QStringList({"Firmware has been transmitted.", "Firmware has been transmitted."}));
        for (int i = 0; i < 2; ++i) {
            // Each board holds exactly its own window's firmware, so the two writes did not cross.
            QVERIFY(boards[i]->board().firmware() == samples::MakeFirmwareImage(firmware[i]));
        }
    }

    void hotPlugFollowsTheBoardsPortAcrossUnplugAndReplug() {
        QProcess sim;
        sim.setProcessChannelMode(QProcess::SeparateChannels);
        // The simulator runs as a separate process; the first line it prints is the path of its
        // link.
        sim.start(VARNO_SIM_PATH, {"--name", "hotplug"});
        QVERIFY(sim.waitForStarted());
        WAIT_UNTIL(sim.canReadLine());
        const QString link = QString::fromUtf8(sim.readLine()).trimmed();
        // Each control command must be answered with "ok " followed by the same command.
        auto control = [&](const char* command) {
            sim.write(QByteArray(command) + "\n");
            WAIT_UNTIL(sim.canReadLine());
            QCOMPARE(QString::fromUtf8(sim.readLine()).trimmed(), QString("ok ") + command);
        };

        platform::LanguageStore store;
        platform::DeviceWatch devices;
        // A real `QtPlatform` with a device watch here, not the virtual one, so plugging events
        // come from the system.
        auto line = std::make_unique<platform::QtPlatform>(app::BoardLineFor(false, devices));
        platform::QtPlatform& machine = *line;
        CVarnoWDlg window(m_ui, WindowLanguages{1033, 1033}, store, std::move(line));
        window.show();
        m_watch.Start(50);
        window.FillPortList();
        window.SelectPortInList(link.toStdString());
        QCOMPARE(window.SelectedPort(), link.toStdString());
        // The list shows the link's name, "hotplug", with the full path as its tooltip.
        QCOMPARE(window.portList()->currentText(), QString("hotplug"));  // the link's name
        QCOMPARE(window.portList()->toolTip(), link);
        window.Connect();
        WAIT_UNTIL(window.session().lastConnect().has_value());
        QCOMPARE(window.session().lastConnect()->outcome.code, ConnectOutcome::Identified);
        SerialPort& port = window.session().platform().Port();

        control("unplug");
        // After the unplug the port closes first, and the window's disconnected look follows.
        WAIT_UNTIL(!port.IsOpen());
        // The disconnected look follows once the session has heard of the loss.
        WAIT_UNTIL(window.connectButton()->isEnabled());

        const int connects = window.session().connectsEnded();
        control("replug");
        // Plugged in again while connected, the board is connected again without a click.
        WAIT_UNTIL(window.session().connectsEnded() > connects);
        QCOMPARE(window.session().lastConnect()->outcome.code, ConnectOutcome::Identified);
        QVERIFY(port.IsOpen());
        QVERIFY(window.disconnectButton()->isEnabled());

        // Another board arriving leaves this connection alone.
        const int eventsBefore = machine.deviceEvents();
        QProcess other;
        other.start(VARNO_SIM_PATH, {"--name", "other"});
        WAIT_UNTIL(other.canReadLine());
        // The other board's arrival was handled, and this window's port stayed open.
        WAIT_UNTIL(machine.deviceEvents() > eventsBefore);  // its arrival was handled
        QVERIFY(port.IsOpen());
        other.kill();
        other.waitForFinished();

        // Unplugged and plugged in while disconnected: no automatic connect.
        window.Disconnect();
        int events = machine.deviceEvents();
        control("unplug");
        WAIT_UNTIL(machine.deviceEvents() > events);
        const int connectsBefore = window.session().connectsEnded();
        events = machine.deviceEvents();
        control("replug");
        WAIT_UNTIL(machine.deviceEvents() > events);  // the arrival was handled
        QVERIFY(!port.IsOpen());
        // While disconnected, the replug leads to no connect: the count of ended connects is
        // unchanged.
        QCOMPARE(window.session().connectsEnded(), connectsBefore);

        m_watch.Stop();
        // No message came up at any step of the hot-plug sequence.
        QVERIFY2(m_watch.messages.isEmpty(), qPrintable(m_watch.messages.join("; ")));
        // "quit" ends the simulator, and the wait confirms that it exits.
        sim.write("quit\n");
        QVERIFY(sim.waitForFinished(5000));
    }
};

QTEST_MAIN(GuiTest)
#include "GuiTest.moc"
