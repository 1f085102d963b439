/*
 * Runs the settings dialog for a connected board: a network tab, a wireless tab when the pages
 * have one, and buttons to write the settings, change the password and handle the certificate.
 * Each board action goes through m_session.Start with a callback that holds a QPointer to the
 * dialog, so a result that arrives after the dialog is gone is dropped. The certificate block is
 * read as the dialog opens, and the callback of that read calls UpdateButtons. An application-wide
 * event filter stops Enter, and Esc inside the pages, from closing the dialog.
 */
#include "CDlgSetting.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "CDlgCert.h"
#include "CDlgCertInfo.h"
#include "CDlgCertMake.h"
#include "CDlgCertSelect.h"
#include "CDlgUserPW.h"
#include "GuiImportQuestions.h"
#include "Look.h"
#include "ShownText.h"
#include "app/StatusLine.h"
#include "certs/BoardCertificate.h"
#include "certs/SelfSignedCertificate.h"
#include "common/Cleanse.h"
#include "files/Utf8Path.h"
#include "ops/RebootOperation.h"
#include "settings/AddressText.h"
#include "settings/PasswordChange.h"
#include "settings/SettingsDialogRules.h"
#include "ui/MessageIds.h"

namespace varnow::gui {
namespace {

// The main Enter key and the keypad Enter key both count.
bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

CDlgSetting::CDlgSetting(QWidget* owner, const UiText& ui, BoardSession& session,
                         MessageQueue& messages, ResultView& results, EnvironmentData settings)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ui(ui),
      m_session(session),
      m_messages(messages),
      m_results(results),
      m_pages(std::move(settings)),
      m_mcuId(session.board().mcuId),
      m_login(session.board().login) {
    setFont(DialogFont());
    setWindowTitle(ShownText(
        SettingsDialogRules::Title(ui(kTextSettings).toStdString(), m_pages.store().productName)));
    const DialogUnits units = DialogUnitsFor(8);
    setMinimumSize(units.X(330), units.Y(285));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_network = new CDlgSettingNetwork(m_tabs, ui, m_pages.network(), m_pages.store());
    m_tabs->addTab(m_network, ui(kTextNetworkTab));
    // The wireless tab exists only when the pages have a wireless part, so m_wlan is tested before
    // each use.
    if (m_pages.hasWlan()) {
        m_wlan =
            new CDlgSettingWLAN(m_tabs, ui, messages.messenger(), m_pages.wlan(), m_pages.data());
        m_tabs->addTab(m_wlan, ui(kTextWirelessTab));
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { ShowTab(index); });
    layout->addWidget(m_tabs);
    auto* row = new QWidget(this);
    BuildButtons(row);
    layout->addWidget(row);
    m_network->Show();
    // The certificate read starts last; its callback sets m_certificatesLoaded and calls
    // UpdateButtons again.
    LoadCertificates();
    // Enter never closes the dialog; Esc closes it only from its own buttons, not the pages.
    qApp->installEventFilter(this);
}

CDlgSetting::~CDlgSetting() {
    qApp->removeEventFilter(this);
    // A write still running when the dialog goes has its callback dropped, so the wait cursor is
    // restored here instead of in OnWritten.
    EndWait();
}

void CDlgSetting::BuildButtons(QWidget* row) {
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_koManager = new QPushButton(m_ui(kTextKoManager), row);
    m_password = new QPushButton(m_ui(kTextPassword), row);
    m_certificate = new QPushButton(m_ui(kTextCertificate), row);
    m_write = new QPushButton(m_ui(kTextWrite), row);
    m_close = new QPushButton(m_ui(kTextClose), row);
    for (QPushButton* button : {m_koManager, m_password, m_certificate, m_write, m_close}) {
        // No button is auto-default, so Enter never presses one; the event filter also drops
        // Enter.
        button->setAutoDefault(false);
    }
    // Made and placed in the row but kept hidden, with no click handler connected.
    m_koManager->hide();
    UpdateButtons();
    connect(m_password, &QPushButton::clicked, this, [this] { ChangePassword(); });
    connect(m_certificate, &QPushButton::clicked, this, [this] { ShowCertificates(); });
    connect(m_write, &QPushButton::clicked, this, [this] { Write(); });
    // Close rejects; Esc from these buttons reaches QDialog and does the same.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_koManager);
    buttons->addWidget(m_password);
    buttons->addWidget(m_certificate);
    buttons->addStretch();
    buttons->addWidget(m_write);
    buttons->addWidget(m_close);
}

void CDlgSetting::UpdateButtons() {
    // The block of certificates is read as the dialog opens; until that read has ended the
    // board is busy, and a click on a button that writes would be refused without a word.
    m_write->setEnabled(m_certificatesLoaded);
    m_password->setEnabled(m_certificatesLoaded);
    // The certificate button also needs the rules to allow certificates for the board's fibId.
    m_certificate->setEnabled(m_certificatesLoaded &&
                              SettingsDialogRules::CertificatesAllowed(m_session.board().fibId));
}

void CDlgSetting::ShowTab(int index) {
    if (index == 0) {
        // The IPv4 group follows what the wireless LAN page has now.
        m_pages.LockNetworkPage();
        m_network->Show();
    }
}

bool CDlgSetting::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only key presses aimed at widgets in this dialog's window are judged; every other event goes
    // on untouched.
    if (widget == nullptr || widget->window() != this) {
        return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool onPage = m_tabs->isAncestorOf(widget);
    // Returning true swallows the key: Enter anywhere in the window, and Esc only from a widget
    // inside the tabs. Esc from a button returns false, and QDialog then rejects.
    return IsEnter(key) || (key == Qt::Key_Escape && onPage);
}

void CDlgSetting::Write() {
    // Only one write runs at a time, and none while the session runs another operation; a refused
    // click gives a beep.
    if (m_writing || m_session.busy()) {
        QApplication::beep();
        return;
    }
    // Collect checks every page. On a problem the message is shown and each page is offered the id
    // of the control to focus; the network page ignores ids it does not own.
    const PageCheck check = m_pages.Collect();
    if (!check.ok()) {
        m_messages.Show(check.messageId, MessageStyle::Warning, check.args);
        m_network->Focus(check.focus);
        if (m_wlan) {
            m_wlan->Focus(check.focus);
        }
        return;
    }
    // The wait cursor goes up before the operation starts and comes down first thing in OnWritten.
    BeginWait();
    SettingsChange change;
    change.kind = SettingsChange::Kind::Edited;
    change.edited = m_pages.data();
    QPointer<CDlgSetting> self(this);
    m_session.Start<ApplySettingsOperation>(
        [self](const ApplySettingsOperation& write) {
            if (self) {
                self->OnWritten(write);
            }
        },
        std::move(change));
}

void CDlgSetting::OnWritten(const ApplySettingsOperation& write) {
    EndWait();
    const SettingsResult& result = write.result();
    // On success the pages record what was sent, the status names the backup file, and one
    // question joins the success text with the offer to reboot.
    if (result.outcome.code == SettingsOutcome::Written) {
        m_pages.Written(result.sent);
        m_results.ShowStatus(OutcomeText{kStatusSettingsWritten, {Utf8Of(result.backup)}});
        Messenger& messenger = m_messages.messenger();
        const std::string question =
            messenger.Text(kMsgSettingSucceeded) + "\r\n\r\n" + messenger.Text(kMsgAskReboot);
        QPointer<CDlgSetting> self(this);
        // Message id 0 carries ready-made text; only a Yes answer, given while the dialog still
        // exists, reboots.
        m_messages.Show(Message{0, question, MessageStyle::Question}, [self](MessageResult answer) {
            if (self && answer == MessageResult::Yes) {
                self->Reboot();
            }
        });
        return;
    }
    // The status line shows the failure, or a general not-written text when Describe gives none.
    m_results.ShowStatus(
        Describe(result).failure.value_or(OutcomeText{kStatusSettingsNotWritten, {}}));
    if (result.outcome.code == SettingsOutcome::Unchanged) {
        return;  // nothing to write: the board holds these settings
    }
    // Messages from the operation's report come first. Otherwise a failed backup gets its own
    // message with its problem text, and any other failure gets one message from Describe.
    if (!write.report().messages.empty()) {
        m_messages.Present(write.report().messages);
    } else if (result.outcome.code == SettingsOutcome::BackupFailed) {
        m_messages.Show(kCliBackupFailed, MessageStyle::Warning, {result.backupProblem});
    } else {
        // What failed, with what the board may hold, in one message.
        const OutcomeText failure =
            Describe(result).failure.value_or(OutcomeText{kMsgSettingFailed, {}});
        m_messages.Show(failure.stringId, MessageStyle::Warning, failure.args);
    }
}

void CDlgSetting::Reboot() {
    QPointer<CDlgSetting> self(this);
    m_session.Start<RebootOperation>([self](const RebootOperation& reboot) {
        if (!self) {
            return;
        }
        const RestartResult& result = reboot.result();
        const std::string& port = self->m_session.board().portName;
        // After the reboot the status shows the failure text. On success it shows the outcome of
        // the session's last connect, when there is one.
        self->m_results.PresentEnd(reboot, Describe(result, port).failure);
        if (!reboot.succeeded()) {
            self->m_results.ShowStatus(*Describe(result, port).failure);
        } else if (const auto& connect = self->m_session.lastConnect()) {
            self->m_results.ShowStatus(
                ConnectStatus(connect->outcome, connect->board.portName, connect->board.fibId));
        }
    });
}

void CDlgSetting::BeginWait() {
    // m_writing keeps the pair balanced: QApplication stacks override cursors, so a second
    // BeginWait pushes nothing and EndWait restores exactly one.
    if (!m_writing) {
        m_writing = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void CDlgSetting::EndWait() {
    if (m_writing) {
        m_writing = false;
        QApplication::restoreOverrideCursor();
    }
}

void CDlgSetting::ChangePassword() {
    // Whether the warning comes first depends on the login state held in m_login.
    if (PasswordChange::WarnsFirst(m_login)) {
        // The dialog follows the warning once it has been read.
        QPointer<CDlgSetting> self(this);
        // Whatever the answer, the password dialog follows if the settings dialog still exists.
        m_messages.Show(kMsgNoPasswordRestoration, MessageStyle::Warning, {},
                        [self](MessageResult) {
                            if (self) {
                                self->AskNewPassword();
                            }
                        });
        return;
    }
    AskNewPassword();
}

void CDlgSetting::AskNewPassword() {
    auto* dialog =
        new CDlgUserPW(this, m_ui, CDlgUserPW::Mode::Change, PasswordChange::OffersDelete(m_login));
    // Shown without exec, so the result comes through finished; application modality blocks other
    // windows in the meantime.
    dialog->setWindowModality(Qt::ApplicationModal);
    QPointer<CDlgSetting> self(this);
    connect(dialog, &QDialog::finished, this, [self, dialog](int accepted) {
        // deleteLater waits for the event loop, so the dialog can still be used for the rest of
        // this handler.
        dialog->deleteLater();
        if (self && accepted == QDialog::Accepted) {
            self->SendPassword(*dialog);
        }
        // The typed text is cleared from both fields after SendPassword has copied it, and also
        // after a cancel.
        dialog->passwordEdit()->clear();
        dialog->retypeEdit()->clear();
    });
    dialog->show();
}

void CDlgSetting::SendPassword(CDlgUserPW& dialog) {
    // Checked before any progress window opens: with the port closed or busy, the user is told to
    // open the port.
    if (!m_session.portOpen() || m_session.busy()) {
        // Nothing can be written: no progress for a command that never went out.
        m_messages.Show(kMsgOpenComPort, MessageStyle::Warning);
        return;
    }
    PasswordRequest request;
    if (!dialog.deleted()) {
        // A deletion sends no new password; in every other case the typed text goes into the
        // request.
        request.newPassword = dialog.password().toStdString();
    }
    // The desktop tool waits for the board's port only: its user connects again and logs in.
    request.reconnect = false;
    const bool deleted = dialog.deleted();
    QPointer<CDlgSetting> self(this);
    m_session.Start<PasswordOperation>(
        [self](const PasswordOperation& change) {
            if (self) {
                self->OnPasswordBack(change);
            }
        },
        std::move(request));
    // Any earlier progress window is deleted before a new one is made; each window also deletes
    // itself later once it has finished.
    delete m_passwordProgress;
    m_passwordProgress = new CDlgProgress(this, ProgressMode::Password, m_ui);
    connect(m_passwordProgress, &QDialog::finished, m_passwordProgress, &QObject::deleteLater);
    m_passwordProgress->show();
    // Set as soon as the change is sent, before its result arrives: after a deletion the board
    // counts as having no login. This decides the warning and the delete offer of the next
    // ChangePassword.
    m_login = !deleted;
}

void CDlgSetting::OnPasswordBack(const PasswordOperation& change) {
    // The member is cleared before done(0). done emits finished, which deletes the window later
    // through deleteLater.
    if (CDlgProgress* progress = m_passwordProgress) {
        m_passwordProgress = nullptr;
        progress->done(0);
    }
    const std::optional<OutcomeText> failure = Describe(change.result()).failure;
    // Success shows the password-changed status, and a failure shows its own text.
    m_results.ShowStatus(failure.value_or(OutcomeText{kStatusPasswordChanged, {}}));
    m_results.PresentEnd(change, failure);
}

void CDlgSetting::LoadCertificates() {
    QPointer<CDlgSetting> self(this);
    const auto started =
        m_session.Start<ReadCertificateOperation>([self](const ReadCertificateOperation& read) {
            if (self) {
                self->m_certificates = read.result().records;
                self->m_certificatesLoaded = true;
                self->UpdateButtons();
                // A board that stopped answering or went away is told at once; a board
                // without a certificate block, or with a damaged one, is told when its
                // certificate is asked for.
                const CertificateReadOutcome code = read.result().outcome.code;
                if (code == CertificateReadOutcome::TimedOut ||
                    code == CertificateReadOutcome::PortLost) {
                    const auto failure = Describe(read.result()).failure;
                    self->m_results.ShowStatus(*failure);
                    self->m_results.PresentEnd(read, failure);
                }
            }
        });
    // When the read does not start, no callback will set the flag, so it is set here.
    if (!started) {
        m_certificatesLoaded = true;  // the board is busy: nothing was read, nothing waits
    }
}

void CDlgSetting::ShowCertificates() {
    CDlgCert chooser(this, m_ui);
    // The chooser only picks an action; each action then opens its own dialog.
    if (chooser.exec() != QDialog::Accepted) {
        return;
    }
    switch (chooser.action()) {
        case CDlgCert::Action::MakeSelfSigned:
            return MakeSelfSignedCertificate();
        case CDlgCert::Action::ImportSigned:
            return ImportCertificate();
        case CDlgCert::Action::ReadFromProduct:
            return ShowBoardCertificate();
    }
}

void CDlgSetting::MakeSelfSignedCertificate() {
    CDlgCertMake dialog(this, m_ui, m_messages.messenger(),
                        DottedQuad(m_pages.store().ipv4Address));
    // The board may have become busy while the dialog was open, so this is checked after it
    // closes; this refusal is silent.
    if (dialog.exec() != QDialog::Accepted || m_writing || m_session.busy()) {
        return;
    }
    Store(NewIdentity{dialog.bits(), dialog.subject()});
}

void CDlgSetting::ImportCertificate() {
    CDlgCertSelect select(this, m_ui, m_messages.messenger(), CDlgCertSelect::Mode::Certificate);
    if (select.exec() != QDialog::Accepted) {
        return;
    }
    GuiImportQuestions questions(this, m_ui, m_messages.messenger());
    ImportResult result =
        ImportCertificateFile(std::filesystem::path(select.path().toStdU16String()), questions);
    // Id 0 means no message. An import can warn and still give an identity, and that identity is
    // then stored.
    if (const int message = ImportMessageId(result.outcome); message != 0) {
        m_messages.Show(message, MessageStyle::Warning, {result.reason});
    }
    if (result.identity) {
        Store(std::move(*result.identity));
    }
}

template <typename Identity>
void CDlgSetting::Store(Identity identity) {
    // The same guard as Write, for both a newly made identity and an imported one.
    if (m_writing || m_session.busy()) {
        QApplication::beep();
        return;
    }
    BeginWait();
    QPointer<CDlgSetting> self(this);
    m_session.Start<StoreIdentityOperation>(
        [self](const StoreIdentityOperation& store) {
            if (self) {
                self->OnStored(store);
            }
        },
        std::move(identity), StoreIdentityOperation::Options{});
}

void CDlgSetting::OnStored(const StoreIdentityOperation& store) {
    EndWait();
    const IdentityResult& result = store.result();
    // The list after the store replaces the one read at opening, so reading the certificate from
    // the product later shows the new one without another read.
    m_certificates = result.after;
    m_results.PresentEnd(store, Describe(result).failure);
}

void CDlgSetting::ShowBoardCertificate() {
    const BoardCertificateLookup lookup = FindBoardCertificate(m_certificates);
    // A non-zero message id means the lookup found no certificate to show, so the reason is shown
    // and nothing else.
    if (lookup.messageId != 0) {
        m_messages.Show(lookup.messageId, MessageStyle::Warning);
        return;
    }
    if (lookup.certificate) {
        CDlgCertInfo(this, m_ui, *lookup.certificate, false).exec();
    }
}

}  // namespace varnow::gui
