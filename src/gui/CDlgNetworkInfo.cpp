/*
 * Shows three read-only text reports, one per tab, in a single plain-text page. ShowTab refills
 * that page whenever the tab bar's current tab changes, reading from the NetworkReports held in
 * m_reports. Esc is held back while the page has focus, and the Close button accepts the dialog.
 */
#include "CDlgNetworkInfo.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "Look.h"
#include "ShownText.h"
#include "ui/MessageIds.h"

namespace varnow::gui {

CDlgNetworkInfo::CDlgNetworkInfo(QWidget* owner, const UiText& ui, const NetworkReports& reports)
    : EnterProofDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_reports(reports) {
    setWindowTitle(ui(kTextNetworkInfo));
    setFont(DialogFont());
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabBar(this);
    m_tabs->addTab(ui(kTextNetworkTab));
    m_tabs->addTab(ui(kTextWirelessTab));
    m_tabs->addTab(ui(kTextTablesTab));
    m_page = new QPlainTextEdit(this);
    m_page->setReadOnly(true);
    m_page->setFont(DialogFont());
    // No wrapping, so long report lines stay whole and scroll sideways.
    m_page->setLineWrapMode(QPlainTextEdit::NoWrap);
    // No spacing, so the tab bar sits directly on the page.
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_page);
    auto* row = new QHBoxLayout;
    auto* close = new QPushButton(ui(kTextClose), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addStretch();
    row->addWidget(close);
    layout->addSpacing(8);
    layout->addLayout(row);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { ShowTab(index); });
    // The tabs were added before the signal was connected, so the first page is filled here by
    // hand.
    ShowTab(0);
    const DialogUnits units = DialogUnitsFor(8);
    resize(units.X(300), units.Y(230));
}

void CDlgNetworkInfo::ShowTab(int index) {
    const std::string* texts[] = {&m_reports.network, &m_reports.wireless, &m_reports.tables};
    // Any other index, such as −1 from a tab bar with no current tab, leaves the page as it is.
    if (index >= 0 && index < 3) {
        // The ARP and neighbour tables are columns: they line up in a fixed-width font.
        m_page->setFont(index == 2 ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                   : DialogFont());
        m_page->setPlainText(ShownLines(*texts[index]));
    }
}

void CDlgNetworkInfo::keyPressEvent(QKeyEvent* event) {
    // Esc typed in the report page is dropped before it reaches the base class, so the dialog
    // stays open; Esc from the Close button is passed on.
    if (event->key() == Qt::Key_Escape && m_page->hasFocus()) {
        return;
    }
    EnterProofDialog::keyPressEvent(event);
}

}  // namespace varnow::gui
