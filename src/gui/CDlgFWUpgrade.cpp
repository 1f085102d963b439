/*
 * Shows a firmware transfer in a fixed-size window with a progress bar and a status line, which
 * paintEvent draws from the last FirmwareWindowState given to Show. While the state is standby, a
 * 100 ms timer grows a row of dots after the status. The first state that is not standby stops
 * that timer. The window never closes itself: closeEvent is ignored and passed to the
 * closeRequested callback, and Enter and Esc are swallowed.
 */
#include "CDlgFWUpgrade.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "Look.h"
#include "ShownText.h"

namespace varnow::gui {

CDlgFWUpgrade::CDlgFWUpgrade(QWidget* parent, const UiText& ui,
                             std::function<void()> closeRequested)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_closeRequested(std::move(closeRequested)) {
    setWindowTitle(ui(kTextUpgrade));
    setFont(DialogFont());
    const DialogUnits units = DialogUnitsFor(8);
    setFixedSize(units.X(237), units.Y(34));
    connect(&m_dots, &QTimer::timeout, this, [this] {
        // m_ticks only grows; paintEvent takes it modulo 50, so the dots count from 0 to 49 and
        // start over every 5 seconds.
        ++m_ticks;
        update();
    });
    m_dots.start(100);
}

void CDlgFWUpgrade::Show(const FirmwareWindowState& state) {
    m_state = state;
    if (!state.standby) {
        m_dots.stop();  // the dots give way to the percentage for good
    }
    setEnabled(state.enabled);
    // repaint draws at once, before Show returns, instead of waiting for the event loop.
    repaint();
}

void CDlgFWUpgrade::closeEvent(QCloseEvent* event) {
    // The core decides (not while the image is on its way) and closes the window itself.
    event->ignore();
    m_closeRequested();
}

void CDlgFWUpgrade::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDlgFWUpgrade::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    painter.fillRect(rect(), kWindowBackground);
    painter.setPen(QPen(kBarFrame, 1));
    painter.setBrush(kBarBrush);
    painter.drawRect(QRect(QPoint(10, 15), QPoint(w - 21, 34)));
    if (m_state.sent > 0 && m_state.total != 0) {
        // The fill is sent's share of the bar's inner width: with w = 400, sent = 25 and total =
        // 100, right = 25 × 380 / 100 = 95, so the fill spans x 11 to 94 inside the frame drawn
        // from 10 to 379.
        const int right = static_cast<int>(m_state.sent * (w - 20) / m_state.total);
        painter.fillRect(QRect(QPoint(11, 16), QPoint(right - 1, 33)), kBarFill);
    }
    painter.setPen(kText);
    QString status = ShownText(m_state.status);
    if (m_state.standby) {
        status += QString(m_ticks % 50, '.');
    }
    const QRect area(QPoint(12, 15), QPoint(w - 25, 34));
    // Left-aligned while standby, so the text stays put as the dots grow; centred otherwise.
    const Qt::Alignment align =
        Qt::AlignVCenter | (m_state.standby ? Qt::AlignLeft : Qt::AlignHCenter);
    painter.drawText(area, align | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(status, Qt::ElideMiddle, area.width()));
}

}  // namespace varnow::gui
