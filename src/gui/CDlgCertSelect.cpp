/*
 * Asks for one file path, a certificate or, in Key mode, a key, and holds it until the dialog is
 * accepted. The Open button runs a file chooser and passes its choice to SetPath, which stores the
 * path and has ShowPath draw it. resizeEvent calls ShowPath again because the shown text depends
 * on the field's width. While no path has been chosen, accept keeps the dialog open and shows a
 * warning.
 */
#include "CDlgCertSelect.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "DialogParts.h"
#include "Look.h"
#include "ui/MessageIds.h"

namespace varnow::gui {

CDlgCertSelect::CDlgCertSelect(QWidget* owner, const UiText& ui, Messenger& messenger, Mode mode)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ui(ui),
      m_messenger(messenger),
      m_mode(mode) {
    setWindowTitle(ui(kMsgSelectCertificate));
    setFont(DialogFont());
    KeepTitleWhole(this);
    auto* layout = new QVBoxLayout(this);
    const bool key = mode == Mode::Key;
    // In Key mode an extra line above the prompt explains why a key is asked for; in the other
    // mode the label is empty.
    layout->addWidget(new QLabel(key ? ui(kTextNoKeyInCertificate) : QString(), this));
    layout->addWidget(new QLabel(ui(key ? kMsgSelectRsaKey : kMsgSelectCertificate), this));
    auto* row = new QHBoxLayout;
    m_field = new QLabel(this);
    m_field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_field->setMinimumWidth(DialogUnitsFor(8).X(180));
    m_open = new QPushButton(ui(kTextOpen), this);
    // Not auto-default, so Enter reaches the default button rather than opening the file chooser.
    m_open->setAutoDefault(false);
    row->addWidget(m_field, 1);
    row->addWidget(m_open);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(ui(114), this);
    auto* cancel = new QPushButton(ui(113), this);
    ok->setDefault(true);  // Enter is OK here
    connect(ok, &QPushButton::clicked, this, &CDlgCertSelect::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_open, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(this, windowTitle());
        // An empty result means the chooser was cancelled, and the earlier path stays as it was.
        if (!chosen.isEmpty()) {
            SetPath(QDir::toNativeSeparators(chosen));
        }
    });
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void CDlgCertSelect::SetPath(const QString& path) {
    m_path = path;
    ShowPath();
}

void CDlgCertSelect::ShowPath() {
    // Elided in the middle so the start and the file name at the end both stay visible; the
    // tooltip carries the whole path.
    m_field->setText(m_field->fontMetrics().elidedText(m_path, Qt::ElideMiddle,
                                                       m_field->contentsRect().width()));
    m_field->setToolTip(m_path);
}

void CDlgCertSelect::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ShowPath();
}

void CDlgCertSelect::accept() {
    if (m_path.isEmpty()) {
        // The warning repeats the prompt of the current mode, and the dialog stays open for
        // another choice.
        m_messenger.Show(m_mode == Mode::Key ? kMsgSelectRsaKey : kMsgSelectCertificate,
                         MessageStyle::Warning);
        return;
    }
    QDialog::accept();
}

}  // namespace varnow::gui
