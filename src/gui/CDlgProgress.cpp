/*
 * Draws a busy window for an operation: a line of text, with either a progress bar or a spinner
 * below it. The bar appears in upload mode once it is switched on; otherwise the spinner turns on
 * a 100 ms timer. The owner drives the window through SetTextAndBar, SetTotal and SetCurrent and
 * ends it with done or Cancel. Keys, the close box and reject do not close it.
 */
#include "CDlgProgress.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "Look.h"

namespace varnow::gui {
namespace {
// The constructor indexes this by the numeric value of ProgressMode, so the entries follow that
// enum's order.
constexpr int kTextIds[] = {117, 123, 154, 207};
}  // namespace

CDlgProgress::CDlgProgress(QWidget* owner, ProgressMode mode, const UiText& ui)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_mode(mode) {
    InitGuiResources();
    m_spinner = QPixmap(":/images/spinner.png");
    setWindowTitle(ui(kTextCaption));
    const DialogUnits units = DialogUnitsFor(8);
    setFixedSize(units.X(214), units.Y(79));
    m_text = ui(kTextIds[static_cast<int>(mode)]);
    connect(&m_spinTimer, &QTimer::timeout, this, [this] {
        // Steps through frames 0 to 11 and wraps, one full turn every 1.2 seconds.
        m_frame = (m_frame + 1) % 12;
        update();
    });
    m_spinTimer.start(100);
}

void CDlgProgress::SetTextAndBar(const QString& text, bool showBar) {
    m_text = text;
    m_showBar = showBar;
    update();
}

void CDlgProgress::SetCurrent(int current) {
    m_current = current;
    repaint();  // at once: the upload sends its blocks without returning to the loop
}

// The operation it shows closes it: no key or close box hides a write that goes on.
void CDlgProgress::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDlgProgress::closeEvent(QCloseEvent* event) {
    // Ignored, so the window stays open while its operation runs.
    event->ignore();
}

void CDlgProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    painter.fillRect(rect(), kWindowBackground);
    painter.setFont(DialogFont(true));
    painter.setPen(kText);
    const QString shown = painter.fontMetrics().elidedText(m_text, Qt::ElideRight, w);
    painter.drawText(QRect(0, 0, w, 40), Qt::AlignCenter, shown);
    if (m_mode == ProgressMode::Upload && m_showBar) {
        painter.setPen(QPen(kBarFrame, 1));
        painter.setBrush(kBarBrush);
        painter.drawRect(QRect(QPoint(20, 60), QPoint(w - 21, 77)));
        if (m_current > 0 && m_total != 0) {
            // The fill is current's share of the inner width w − 40, computed in long long: with w
            // = 300, total 200 and current 50, fill = 50 × 260 / 200 = 65 pixels. A total of 0
            // draws no fill.
            const int fill =
                static_cast<int>(static_cast<long long>(m_current) * (w - 40) / m_total);
            painter.fillRect(QRect(21, 61, fill, 16), kBarFill);
        }
    } else if (!m_spinner.isNull()) {
        // Takes frame m_frame as a 40-pixel slice of the spinner image, so frame 3 comes from x
        // 120 to 159; the slice is drawn centred under the text.
        painter.drawPixmap(QPoint(w / 2 - 20, 50), m_spinner, QRect(m_frame * 40, 0, 40, 40));
    }
}

}  // namespace varnow::gui
