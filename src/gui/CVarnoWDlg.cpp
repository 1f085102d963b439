/*
 * The main desktop window: a port list, Connect, Disconnect, Settings and Upload buttons, a
 * package field and a wrapped status area, with menus for product and network info, single board
 * values, language, the station window and About. Each action starts one operation on the
 * BoardSession with a callback for its end; that callback calls Ended to refresh the controls,
 * fills the status area and hands the operation's messages on. The session reports back through
 * this window, which it is given as both host and listener: progress, firmware-upgrade windows and
 * password prompts, each placed over the dialog OperationOwner picks. UpdateControls keeps every
 * control in step with m_connected and the session's busy state, and ShutDown must run before
 * destruction so the session is aborted while its dialogs still exist.
 */
#include "CVarnoWDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

#include "CAboutDlg.h"
#include "CDlgMessage.h"
#include "CDlgNetworkInfo.h"
#include "CDlgProductInfo.h"
#include "CDlgUserPW.h"
#include "Look.h"
#include "ShownText.h"
#include "app/StatusLine.h"
#include "files/Utf8Path.h"
#include "info/ValueForms.h"
#include "ops/InfoOperations.h"
#include "ops/ReadValueOperation.h"
#include "ops/SettingsOperations.h"
#include "package/PackageExtension.h"
#include "session/LanguageChoice.h"
#include "ui/MessageIds.h"

namespace varnow::gui {
namespace {

// Pixel layout of the client area: buttons start at x 180, y 10; the package field sits at y 70
// and is 20 high, with the status area 6 pixels below it.
constexpr int kButtonsX = 180;
constexpr int kButtonsY = 10;
constexpr int kFieldTop = 70;
constexpr int kFieldHeight = 20;
constexpr int kStatusLines = 4;  // a failure's whole text: what failed, what the board may hold

// Null data, or data without URLs, gives an empty list; a URL that is not a local file still adds
// an entry, as the empty string toLocalFile returns.
std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> names;
    if (data == nullptr || !data->hasUrls()) {
        return names;
    }
    for (const QUrl& url : data->urls()) {
        names.push_back(url.toLocalFile().toStdString());
    }
    return names;
}

}  // namespace

// m_messages is handed a lambda rather than a widget, so each message is placed over whichever
// dialog OperationOwner names at the moment it is shown.
CVarnoWDlg::CVarnoWDlg(const UiText& ui, WindowLanguages languages, platform::LanguageStore& store,
                       std::unique_ptr<Platform> platform)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      m_ui(ui),
      m_language(languages.stored),
      m_startupLanguage(languages.shown),
      m_store(store),
      m_platform(std::move(platform)),
      m_messages(ui, [this] { return OperationOwner(); }) {
    InitGuiResources();
    m_session = std::make_unique<BoardSession>(*m_platform, *this, ui.strings(), ui.language());
    m_session->SetListener(this);
#ifdef Q_OS_WIN
    // On Windows a resume from sleep reaches the session through a native event filter; the filter
    // is owned here and installed on the application.
    m_powerEvents =
        std::make_unique<platform::WindowsPowerEvents>([this] { m_session->OnResume(); });
    qApp->installNativeEventFilter(m_powerEvents.get());
#endif

    setWindowTitle(ui(kTextCaption));
    setWindowIcon(QIcon(":/images/app.png"));
    setFont(DialogFont());
    setAcceptDrops(true);
    // BuildMenus comes first because BuildControls sizes the window from the menu bar's height.
    BuildMenus();
    BuildControls();
    // Sets the starting control states: only Connect and the port list enabled, since nothing is
    // connected and nothing runs.
    ShowConnected(false);
    RefillPortList();  // listed at once, so that the first board can be connected right away
    // An application-wide filter, so key presses in any child of this window reach HandleKey; the
    // destructor removes it first.
    qApp->installEventFilter(this);
}

// Teardown order: the key filter goes first so no key reaches a half-destroyed window, then the
// messages and the dialogs, with the session last because the dialogs work on it.
CVarnoWDlg::~CVarnoWDlg() {
    qApp->removeEventFilter(this);
    m_messages.Clear();
    delete m_progress;
    delete m_firmwareDialog;
    delete m_settingsDialog;  // before the session it works on
    m_session.reset();        // closes the port
}

// Runs once, guarded by m_shutDown. It aborts the session, drops pending messages, closes the
// firmware window, rejects any settings dialog and only then writes the chosen language to the
// store.
void CVarnoWDlg::ShutDown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    m_session->Abort(StoppedFrom::Desktop);  // the port closed, the progress dialog too
    m_messages.Clear();
    FirmwareWindowClosed();
    if (m_settingsDialog) {
        m_settingsDialog->done(QDialog::Rejected);
    }
    m_store.Write(m_language);
}

void CVarnoWDlg::BuildMenus() {
    m_menuBar = new QMenuBar(this);
    QMenu* file = m_menuBar->addMenu(m_ui(kTextFileMenu));
    file->addAction(m_ui(kTextOpenQvk), this, [this] { OpenPackage(); });
    m_functionMenu = m_menuBar->addMenu(m_ui(kTextFunctionMenu));
    m_productInfo =
        m_functionMenu->addAction(m_ui(kTextProductInfo), this, [this] { ShowProductInfo(); });
    m_networkInfo =
        m_functionMenu->addAction(m_ui(kTextNetworkInfo), this, [this] { ShowNetworkInfo(); });
    m_askMenu = m_functionMenu->addMenu(m_ui(kTextAskMenu));
    for (const BoardValue& value : BoardValues()) {
        // One Ask item per entry of BoardValues(); each lambda holds a reference to its entry and
        // passes it to AskValue.
        m_askMenu->addAction(m_ui(value.label), this, [this, &value] { AskValue(value); });
    }
    m_station = m_functionMenu->addAction(m_ui(kTextStationMenu), this, [this] { ShowStation(); });
    // Hidden until SetStationWindowMaker supplies a maker.
    m_station->setVisible(false);
    m_functionMenu->addSeparator();
    QMenu* language = m_functionMenu->addMenu(m_ui(kTextLanguageMenu));
    m_korean =
        language->addAction(m_ui(kTextKorean), this, [this] { ChooseLanguage(kLanguageKorean); });
    m_english =
        language->addAction(m_ui(kTextEnglish), this, [this] { ChooseLanguage(kLanguageEnglish); });
    // The check marks follow m_language, the language stored for the next start, which may differ
    // from the one shown now.
    m_korean->setCheckable(true);
    m_english->setCheckable(true);
    // Where the window system offers no system menu, the About item lives here.
    m_functionMenu->addAction(m_ui(kTextAbout), this, [this] { ShowAbout(); });
    // Enabled states are recomputed each time the menu opens, so they match the session at that
    // moment.
    connect(m_functionMenu, &QMenu::aboutToShow, this, [this] { UpdateMenus(); });
    UpdateMenus();
}

void CVarnoWDlg::UpdateMenus() {
    // Info and Ask items need an open port and no running operation; the null check covers calls
    // made before the session exists.
    const bool ready = m_session && m_session->portOpen() && !m_session->busy();
    m_productInfo->setEnabled(ready);
    m_networkInfo->setEnabled(ready);
    m_askMenu->setEnabled(ready);
    m_korean->setChecked(m_language == kLanguageKorean);
    m_english->setChecked(m_language == kLanguageEnglish);
}

void CVarnoWDlg::BuildControls() {
    m_client = new QWidget(this);
    const DialogUnits units = DialogUnitsFor(9);
    auto* comLabel = new QLabel(m_ui(kTextComPort), m_client);
    comLabel->setGeometry(units.X(6), units.Y(9), units.X(34), units.Y(8));
    m_ports = new PortComboBox(m_client);
    // As wide as the room before the buttons: a port's short name must be readable.
    m_ports->setGeometry(units.X(43), units.Y(7), kButtonsX - 8 - units.X(43), units.Y(12));
    // The list is refilled just before it drops down, so boards plugged in after start appear.
    m_ports->SetBeforeDropDown([this] { FillPortList(); });
    m_ports->view()->setMinimumWidth(units.X(160));
    // The combo's tooltip is the selected entry's port path, its item data, not its shown label.
    connect(m_ports, &QComboBox::currentIndexChanged, this,
            [this] { m_ports->setToolTip(m_ports->currentData().toString()); });
    auto* pathLabel = new QLabel(m_ui(kTextQvkFilePath), m_client);
    pathLabel->setGeometry(units.X(6), units.Y(25), units.X(191), units.Y(14));
    m_connect = new CPngButton("connect", m_ui(103), m_client);
    m_disconnect = new CPngButton("disconnect", m_ui(104), m_client);
    m_settings = new CPngButton("settings", m_ui(105), m_client);
    m_upload = new CPngButton("upload", m_ui(106), m_client);
    connect(m_connect, &QAbstractButton::clicked, this, [this] { Connect(); });
    connect(m_disconnect, &QAbstractButton::clicked, this, [this] { Disconnect(); });
    connect(m_settings, &QAbstractButton::clicked, this, [this] { Settings(); });
    connect(m_upload, &QAbstractButton::clicked, this, [this] { Upload(); });
    m_fileList = new CWndFileList(m_client);
    m_status = new QLabel(m_client);
    m_status->setFont(DialogFont());
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);  // to be copied into a report
    // Four buttons at the Upload button's hint width, 15 for the three 5-pixel gaps LayOut leaves,
    // 180 to the left and a 10-pixel right margin: a 60-pixel button gives 240 + 15 + 180 + 10 =
    // 445.
    const int width = m_upload->sizeHint().width() * 4 + 15 + kButtonsX + 10;
    setFixedSize(
        width, m_menuBar->sizeHint().height() + kFieldTop + kFieldHeight + 6 + StatusHeight() + 10);
    LayOut();
}

void CVarnoWDlg::LayOut() {
    const int top = m_menuBar->sizeHint().height();
    m_menuBar->setGeometry(0, 0, width(), top);
    m_client->setGeometry(0, top, width(), height() - top);
    int x = kButtonsX;
    // Buttons are placed left to right from x 180 at their hint widths, 5 pixels apart.
    for (CPngButton* button : {m_connect, m_disconnect, m_settings, m_upload}) {
        button->setGeometry(x, kButtonsY, button->sizeHint().width(), button->sizeHint().height());
        x += button->sizeHint().width() + 5;
    }
    m_fileList->setGeometry(QRect(10, kFieldTop, m_client->width() - 20, kFieldHeight));
    m_status->setGeometry(
        QRect(12, kFieldTop + kFieldHeight + 6, m_client->width() - 24, StatusHeight()));
}

void CVarnoWDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // LayOut needs every control; the check skips any resize that comes before the file list
    // exists.
    if (m_fileList) {
        LayOut();
    }
}

void CVarnoWDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kWindowBackground);
}

void CVarnoWDlg::RefillPortList() {
    m_ports->clear();
    for (const auto& port : m_platform->ListPorts()) {
        const QString path = QString::fromStdString(port.name);
        // The shown text is the port's label, or its name when there is none; the name is kept as
        // item data for SelectedPort and SelectPortInList.
        m_ports->addItem(ShownText(port.label.empty() ? port.name : port.label), path);
        // The path, and what the system tells of a USB port: who the board is, wherever it is.
        QString tip = path;
        // USB ids are added only when either is nonzero, as four hex digits each: vendor 0x1234
        // and product 0x5 give "USB 1234:0005".
        if (port.vendorId != 0 || port.productId != 0) {
            tip += QString::asprintf("\nUSB %04x:%04x", port.vendorId, port.productId);
        }
        if (!port.usbSerial.empty()) {
            tip += "\nusb:" + ShownText(port.usbSerial);
        }
        if (!port.physicalPath.empty()) {
            tip += "\nusb-path:" + ShownText(port.physicalPath);
        }
        m_ports->setItemData(m_ports->count() - 1, tip, Qt::ToolTipRole);
    }
    // Clearing and refilling moves the current entry, so the combo's tooltip is set again from it.
    m_ports->setToolTip(m_ports->currentData().toString());
}

void CVarnoWDlg::FillPortList() {
    RefillPortList();
    if (m_ports->count() == 0) {
        Warn(kMsgNoBoardPort);
        // With no ports the warning is shown and the popup is hidden from a short timer on
        // m_ports, so it is closed after it has opened.
        QTimer::singleShot(10, m_ports, [this] { m_ports->hidePopup(); });
    }
}

void CVarnoWDlg::Warn(int stringId) {
    m_messages.Show(stringId, MessageStyle::Warning);
}

QString CVarnoWDlg::Filled(const OutcomeText& text) const {
    // What fills the placeholders may come from the board or a file: shown escaped.
    std::vector<std::string> args;
    // Each argument is made printable before being placed into the localized string; carriage
    // returns are then stripped so CRLF texts give single line breaks.
    for (const std::string& arg : text.args) {
        args.push_back(PrintableText(arg));
    }
    return QString::fromStdString(
               FillPlaceholders(m_ui.strings().Text(text.stringId, m_ui.language()), args))
        .remove('\r');
}

int CVarnoWDlg::StatusHeight() const {
    // Room for four lines at the status font's line spacing, plus 2 pixels.
    return m_status->fontMetrics().lineSpacing() * kStatusLines + 2;
}

void CVarnoWDlg::SetStatusLine(const QString& line, const QString& full) {
    m_status->setText(line);
    m_status->setToolTip(full);
}

void CVarnoWDlg::ShowStatus(const OutcomeText& text) {
    // The whole text, wrapped, and as the tooltip too.
    const QString full = Filled(text);
    // A pending records note takes the visible line once: the outcome goes into the tooltip ahead
    // of it, and the note is cleared so the next status shows normally.
    if (!m_recordsNote.isEmpty()) {
        SetStatusLine(m_recordsNote, full + "\n\n" + m_recordsNote);
        m_recordsNote.clear();
        return;
    }
    SetStatusLine(full, full);
}

void CVarnoWDlg::ShowRecordsNote(const OutcomeText& note) {
    // The note is shown at once and also kept, so the operation's closing status does not replace
    // it on screen.
    m_recordsNote = Filled(note);
    SetStatusLine(m_recordsNote, m_recordsNote);
}

void CVarnoWDlg::Ended() {
    // The port state is read again, since the ended operation may have opened or closed it.
    ++m_operationsEnded;
    ShowConnected(m_session->portOpen());
}

void CVarnoWDlg::PresentEnd(const Operation& operation, const std::optional<OutcomeText>& failure) {
    const std::vector<Message>& messages = operation.report().messages;
    // Messages the operation gathered take precedence; only when there are none is the failure
    // shown as a warning, and with neither nothing pops up.
    if (!messages.empty()) {
        m_messages.Present(messages);
    } else if (failure) {
        m_messages.Show(failure->stringId, MessageStyle::Warning, failure->args);
    }
}

void CVarnoWDlg::Connect() {
    // Ignored while an operation runs, as the menu and other start points below are.
    if (m_session->busy()) {
        return;
    }
    m_session->Start<ConnectOperation>(
        [this](const ConnectOperation& connect) {
            const ConnectReport& result = connect.result();
            const std::string port =
                result.board.portName.empty() ? SelectedPort() : result.board.portName;
            ShowStatus(ConnectStatus(result.outcome, port, result.board.fibId));
            m_messages.Present(connect.report().messages);
            Ended();
        },
        SelectedPort());
}

void CVarnoWDlg::SessionConnectEnded(const ConnectOperation& connect) {
    const ConnectReport& result = connect.result();
    // The same end handling as Connect's callback, but it uses only the port name in the result,
    // with no fallback to the list.
    ShowStatus(ConnectStatus(result.outcome, result.board.portName, result.board.fibId));
    m_messages.Present(connect.report().messages);
    Ended();
}

void CVarnoWDlg::BoardPortLost() {
    ShowStatus(OutcomeText{kErrPortVanished, {}});
}

void CVarnoWDlg::Disconnect() {
    const Operation* running = m_session->running();
    // With nothing running, or an operation that writes no board, Stop runs straight away without
    // asking.
    if (running == nullptr || !WritesBoard(*running)) {
        return Stop();
    }
    // A write stopped half-way may leave the board with part of it: asked first.
    m_messages.Show(kMsgAskStopWrite, MessageStyle::Question, {},
                    [this, running](MessageResult answer) {
                        if (answer == MessageResult::Yes) {
                            // By the time the answer comes the write may have ended or another
                            // operation begun; the interrupted text is passed only if the same
                            // operation, compared by address, still runs.
                            Stop(m_session->running() == running ? running : nullptr);
                        }
                    });
}

void CVarnoWDlg::Stop(const Operation* write) {
    // A nonzero string id describes the write being stopped; 0 means a plain disconnect.
    const int stopped = write != nullptr ? InterruptedText(*write, StoppedFrom::Desktop) : 0;
    if (m_session->busy()) {
        // A running operation is aborted, the write handle dropped and the firmware window closed;
        // otherwise the open port is simply disconnected.
        m_session->Abort(StoppedFrom::Desktop);
        m_writing.reset();
        FirmwareWindowClosed();
    } else {
        m_session->Disconnect();
    }
    if (stopped == 0) {
        return ShowStatus(OutcomeText{kStatusDisconnected, {}});
    }
    ShowStatus(OutcomeText{stopped, {}});
    // An interrupted write is shown both in the status area and as a warning.
    m_messages.Show(stopped, MessageStyle::Warning);
}

void CVarnoWDlg::Settings() {
    // ISP mode and a closed port are refused with a warning; a running operation or a settings
    // dialog already open makes the click do nothing.
    if (m_session->board().isp) {
        Warn(kMsgIspModeRefusal);
    } else if (!m_session->portOpen()) {
        Warn(kMsgOpenComPort);
    } else if (!m_session->busy() && !m_settingsDialog) {
        m_session->Start<ReadSettingsOperation>([this](const ReadSettingsOperation& read) {
            // Ended comes first so the controls are refreshed before any message dialog; the
            // settings dialog opens only on a read without failure, with the values read.
            Ended();
            const auto failure = Describe(read.result()).failure;
            if (failure) {
                ShowStatus(*failure);
            }
            PresentEnd(read, failure);
            if (!failure) {
                OpenSettings(read.result().data);
            }
        });
    }
}

void CVarnoWDlg::OpenSettings(EnvironmentData settings) {
    m_settingsDialog =
        new CDlgSetting(this, m_ui, *m_session, m_messages, *this, std::move(settings));
    // The dialog deletes itself once finished; open() shows it window-modal and returns at once.
    connect(m_settingsDialog, &QDialog::finished, m_settingsDialog, &QObject::deleteLater);
    m_settingsDialog->open();
}

void CVarnoWDlg::ShowProductInfo() {
    if (m_session->busy()) {
        return;
    }
    m_session->Start<ReadProductInfoOperation>([this](const ReadProductInfoOperation& read) {
        Ended();
        const ProductInfoResult& result = read.result();
        // Only what was read whole is shown: a damaged value fails the whole report.
        const auto failure = Describe(result).failure;
        PresentEnd(read, failure);
        if (failure) {
            return ShowStatus(*failure);
        }
        auto* dialog = new CDlgProductInfo(
            this, m_ui,
            ProductInfoLines(result.info, result.unreadable, m_ui.strings(), m_ui.language()));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_infoDialog = dialog;
        dialog->open();
    });
}

void CVarnoWDlg::ShowNetworkInfo() {
    if (m_session->busy()) {
        return;
    }
    m_session->Start<ReadNetworkInfoOperation>([this](const ReadNetworkInfoOperation& read) {
        Ended();
        const NetworkInfoResult& result = read.result();
        const auto failure = Describe(result).failure;
        PresentEnd(read, failure);
        if (failure) {
            return ShowStatus(*failure);
        }
        const NetworkReports reports = BuildNetworkReports(
            MarkUnreadable(result.info, result.unreadable,
                           m_ui.strings().Text(kTextUnreadable, m_ui.language())),
            m_ui.strings(), m_ui.language());
        auto* dialog = new CDlgNetworkInfo(this, m_ui, reports);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_infoDialog = dialog;
        dialog->open();
    });
}

void CVarnoWDlg::AskValue(const BoardValue& asked) {
    if (m_session->busy()) {
        return;
    }
    m_session->Start<ReadValueOperation>(
        [this](const ReadValueOperation& read) {
            Ended();
            const ValueResult& result = read.result();
            const auto failure = Describe(result).failure;
            PresentEnd(read, failure);
            if (failure) {
                return ShowStatus(*failure);
            }
            // A successful read shows the value's localized label and the value in the status area
            // only.
            ShowStatus(OutcomeText{kMsgBoardValue,
                                   {m_ui(result.asked->label).toStdString(), result.value}});
        },
        asked);
}

void CVarnoWDlg::Upload() {
    if (m_session->busy()) {
        return;
    }
    // With no package chosen a warning is shown and nothing starts.
    if (m_fileList->packagePath().isEmpty()) {
        Warn(kMsgChoosePackage);
        return;
    }
    // Read once, here: the write checks and writes these bytes, whatever becomes of the file.
    const PackageRef checked =
        CheckedPackage::Read(std::filesystem::path(m_fileList->packagePath().toStdU16String()));
    // The package path as UTF-8, used in the status and failure texts of the callback.
    const std::string package = Utf8Of(checked->path());
    // m_writing keeps a handle to the running write so the firmware window and Stop can reach it;
    // the callback resets it when the write ends.
    m_writing = m_session->Start<WritePackageOperation>(
        [this, package](const WritePackageOperation& write) {
            // A firmware window still open shows how the firmware failed, and owns what is
            // told of it, until its user closes it; nothing runs behind it any more.
            if (m_firmwareDialog) {
                m_firmwareDialog->setEnabled(true);
            }
            Ended();
            const WriteResult& result = write.result();
            ShowStatus(WriteStatus(result, m_session->board().portName, package));
            PresentEnd(write, Describe(result, m_session->board().portName, package).failure);
            m_writing.reset();
        },
        checked, UploadOptions{});
}

void CVarnoWDlg::OpenPackage() {
    if (m_session->busy()) {
        return;  // the package being written stays
    }
    const QString chosen =
        QFileDialog::getOpenFileName(this, m_ui(kTextOpenQvk), m_lastFolder, m_ui(kTextQvkFilter));
    if (chosen.isEmpty()) {
        return;
    }
    // The folder is remembered so the next file dialog opens there.
    m_lastFolder = QFileInfo(chosen).absolutePath();
    m_fileList->SetPackagePath(QDir::toNativeSeparators(chosen));
}

void CVarnoWDlg::ChooseLanguage(int language) {
    if (m_language == language) {
        return;
    }
    // Only recorded: ShutDown writes it to the store, and the window's text is not changed until a
    // restart, which the message asks for.
    m_language = language;
    UpdateMenus();
    m_messages.Show(kMsgRestartForLanguage, MessageStyle::Information);
}

void CVarnoWDlg::ShowAbout() {
    CAboutDlg(this, m_ui).exec();
}

void CVarnoWDlg::SetStationWindowMaker(StationWindowMaker make) {
    m_makeStation = std::move(make);
    // An empty maker hides the Station menu item.
    m_station->setVisible(static_cast<bool>(m_makeStation));
}

void CVarnoWDlg::ShowStation() {
    if (!m_makeStation) {
        return;
    }
    // The window is made on first use; later calls only show, raise and focus it.
    if (!m_stationWindow) {
        m_stationWindow = m_makeStation(this, m_ui);
        m_stationWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_stationWindow->show();
    m_stationWindow->raise();
    m_stationWindow->activateWindow();
}

void CVarnoWDlg::closeEvent(QCloseEvent* event) {
    // A station writing boards is asked first, and stopped before anything goes.
    if (m_stationWindow && !m_stationWindow->close()) {
        event->ignore();
        return;
    }
    // The close box and Alt+F4 close the window, and with it the application.
    ShutDown();
    QDialog::reject();
    event->accept();
}

bool CVarnoWDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only key presses in widgets whose top-level window is this one; keys in separate dialogs
        // and windows pass through untouched.
        if (widget && widget->window() == this && HandleKey(static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool CVarnoWDlg::HandleKey(QKeyEvent* event) {
    const int key = event->key();
    // Return, Enter, Escape and F1 are swallowed so QDialog's default-button and reject behaviour
    // cannot act on this window.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
        key == Qt::Key_F1) {
        return true;
    }
    if (event->modifiers() == Qt::ControlModifier) {
        const std::pair<int, CPngButton*> shortcuts[] = {
            {Qt::Key_N, m_connect}, {Qt::Key_I, m_disconnect}, {Qt::Key_S, m_upload}};
        for (const auto& [shortcut, button] : shortcuts) {
            if (key == shortcut) {
                if (button->isEnabled()) {
                    button->click();
                }
                return true;
            }
        }
    }
    return false;
}

void CVarnoWDlg::dragEnterEvent(QDragEnterEvent* event) {
    // Whether a drag is accepted is decided by MayDropPackages on the local paths it carries.
    if (MayDropPackages(LocalFiles(event->mimeData()))) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CVarnoWDlg::dropEvent(QDropEvent* event) {
    if (m_session->busy()) {
        return event->ignore();  // the package being written stays
    }
    // When DroppedPackage picks no name the event is left unaccepted and the package field
    // unchanged.
    if (const auto name = DroppedPackage(LocalFiles(event->mimeData()))) {
        m_fileList->SetPackagePath(QString::fromStdString(*name));
        event->acceptProposedAction();
    }
}

QWidget* CVarnoWDlg::OperationOwner() {
    // Dialogs that follow an operation go over the firmware window first, then the settings
    // dialog, else this window.
    if (m_firmwareDialog) {
        return m_firmwareDialog;
    }
    if (m_settingsDialog) {
        return m_settingsDialog;
    }
    return this;
}

void CVarnoWDlg::ProgressShown(const ProgressState& state) {
    // Any earlier progress dialog is replaced, and the new one is parented to the current owner.
    delete m_progress;
    m_progress = new CDlgProgress(OperationOwner(), state.mode, m_ui);
    m_progress->SetTextAndBar(ShownText(state.text), state.showBar);
    m_progress->open();
}

void CVarnoWDlg::ProgressChanged(const ProgressState& state) {
    if (m_progress) {
        m_progress->SetTextAndBar(ShownText(state.text), state.showBar);
        // Totals and positions are cast to int; updates with no dialog shown are ignored.
        m_progress->SetTotal(static_cast<int>(state.total));
        m_progress->SetCurrent(static_cast<int>(state.current));
    }
}

void CVarnoWDlg::ProgressClosed() {
    if (CDlgProgress* dialog = m_progress) {
        // The pointer is cleared and its signals to this window cut before it is finished, so
        // closing it calls nothing back here; deletion waits for the event loop.
        m_progress = nullptr;
        dialog->disconnect(this);
        dialog->done(0);
        dialog->deleteLater();
    }
}

void CVarnoWDlg::AskLoginPassword(bool again, PasswordAnswer answer) {
    // The connect waits, with no command outstanding, until the dialog is answered.
    auto* dialog = new CDlgUserPW(OperationOwner(), m_ui);
    dialog->setWindowModality(Qt::ApplicationModal);
    // The answer gets the password only on Accept, and nothing on cancel; the field is cleared
    // before the dialog is deleted.
    connect(dialog, &QDialog::finished, this, [dialog, answer = std::move(answer)](int result) {
        std::optional<std::string> password;
        if (result == QDialog::Accepted) {
            password = dialog->password().toStdString();
        }
        dialog->passwordEdit()->clear();
        dialog->deleteLater();
        answer(std::move(password));
    });
    dialog->show();
    if (again) {
        // Told at once, over the dialog that asks again; not left for the connect's end.
        m_messages.Show(kMsgPasswordMismatch, MessageStyle::Warning);
    }
}

void CVarnoWDlg::FirmwareWindowShown(const FirmwareWindowState& state) {
    delete m_firmwareDialog;
    // Closing the window during a write goes through the write, which decides what happens; with
    // no write it is closed directly.
    m_firmwareDialog = new CDlgFWUpgrade(this, m_ui, [this] {
        if (m_writing) {
            m_writing->CloseFirmwareWindow();
        } else {
            FirmwareWindowClosed();  // its upgrade has ended: nothing waits on the window
        }
    });
    m_firmwareDialog->Show(state);
    m_firmwareDialog->open();
}

void CVarnoWDlg::FirmwareWindowChanged(const FirmwareWindowState& state) {
    if (m_firmwareDialog) {
        m_firmwareDialog->Show(state);
    }
}

void CVarnoWDlg::FirmwareWindowClosed() {
    if (CDlgFWUpgrade* dialog = m_firmwareDialog) {
        m_firmwareDialog = nullptr;
        // Cleared before it is finished, so later checks of m_firmwareDialog see no window;
        // deletion waits for the event loop.
        dialog->done(0);
        dialog->deleteLater();
    }
}

void CVarnoWDlg::ShowConnected(bool connected) {
    m_connected = connected;
    UpdateControls();
}

// While an operation runs nothing starts another, and the package stays the one it writes;
// Disconnect stays, to stop it.
void CVarnoWDlg::UpdateControls() {
    const bool busy = m_session && m_session->busy();
    m_connect->setEnabled(!m_connected && !busy);
    m_ports->setEnabled(!m_connected && !busy);
    // Disconnect stays enabled while any operation runs, even before a connection, so a running
    // connect can be stopped.
    m_disconnect->setEnabled(m_connected || busy);
    m_settings->setEnabled(m_connected && !busy);
    m_upload->setEnabled(m_connected && !busy);
    m_fileList->setEnabled(!busy);
    UpdateMenus();
}

std::string CVarnoWDlg::SelectedPort() {
    // The port name kept as item data, not the shown label; an empty list gives an empty string.
    return m_ports->currentData().toString().toStdString();
}

void CVarnoWDlg::SelectPortInList(const std::string& name) {
    // A board back from a restart under another name: the list learns of its new port.
    if (m_ports->findData(QString::fromStdString(name)) < 0) {
        RefillPortList();
    }
    const int index = m_ports->findData(QString::fromStdString(name));
    if (index >= 0) {
        m_ports->setCurrentIndex(index);
    }
}

}  // namespace varnow::gui
