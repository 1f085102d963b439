/*
 * Paints one socket's tile in paintEvent from the SocketTile and clock last given to Show, which
 * only stores them and schedules a repaint. A table maps each ending look to a colour, a symbol
 * and a text. A writing tile shows its step, the seconds since it started and a progress bar. An
 * empty tile shows a grey notice. A double click hands the socket's name to the rename callback.
 */
#include "StationTile.h"

#include <QPainter>
#include <QTextOption>

#include "Look.h"

namespace varnow::gui {
namespace {

// The end looks: a colour, and a symbol that tells them apart without colour vision.
struct EndLook {
    TileLook look;
    int text;
    const char* symbol;
    QColor background;
};
// Only the three ending looks have entries; Empty and Writing have none.
const EndLook kEndLooks[] = {
    {TileLook::Passed, kTextTilePass, "\u2714", QColor(0xC8, 0xF0, 0xC8)},
    {TileLook::Failed, kTextTileFail, "\u2716", QColor(0xF6, 0xC0, 0xC0)},
    {TileLook::Skipped, kTextTileSkipped, "\u2013", QColor(0xE0, 0xE0, 0xE8)},
};

// Linear search of the table; looks without an entry give nullptr.
const EndLook* EndLookOf(TileLook look) {
    for (const EndLook& end : kEndLooks) {
        if (end.look == look) {
            return &end;
        }
    }
    return nullptr;
}

QFont Sized(int pixels, bool bold) {
    QFont font = DialogFont(bold);
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

StationTile::StationTile(const UiText& ui, std::function<void(const std::string&)> rename,
                         QWidget* parent)
    : QFrame(parent), m_ui(ui), m_rename(std::move(rename)) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMinimumSize(200, 150);
}

void StationTile::Show(const SocketTile& tile, std::uint64_t nowMs) {
    // The copy is what paintEvent draws from. update() schedules a repaint instead of painting
    // now.
    m_tile = tile;
    m_nowMs = nowMs;
    update();
}

// Step names not in the table, including an empty one, show the generic working text.
QString StationTile::StepText(const std::string& step) const {
    static const std::pair<const char*, int> kSteps[] = {
        {"connecting", kTextStepConnecting}, {"sending", kTextStepSending},
        {"storing", kTextStepStoring},       {"verifying", kTextStepVerifying},
        {"firmware", kTextStepFirmware},
    };
    for (const auto& [name, text] : kSteps) {
        if (step == name) {
            return m_ui(text);
        }
    }
    return m_ui(kTextStepWorking);
}

void StationTile::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // The drawing area is inset 8 px on each side and 6 px at the top and bottom.
    const QRect area = contentsRect().adjusted(8, 6, -8, -6);
    const EndLook* end = EndLookOf(m_tile.look);
    // Only ending looks fill the background; the others keep the frame's own.
    if (end != nullptr) {
        painter.fillRect(contentsRect(), end->background);
    }
    painter.setPen(kText);
    // The socket's name, large, at the top left; the board's ids beside it.
    painter.setFont(Sized(22, true));
    // A tile with no label shows a middle dot, so the corner is never blank.
    const QString label = QString::fromStdString(m_tile.label.empty() ? "\u00B7" : m_tile.label);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, label);
    painter.setFont(Sized(12, false));
    QString ids;
    if (!m_tile.mcuId.empty()) {
        // The end of an MCU id tells boards apart; the whole is on record.
        const std::string& mcu = m_tile.mcuId;
        // Example: a 24-character id shows as an ellipsis and its last 8 characters. Ids of 8
        // characters or fewer are shown whole.
        ids = QString::fromStdString(mcu.size() > 8 ? "\u2026" + mcu.substr(mcu.size() - 8) : mcu);
    }
    if (!m_tile.usbSerial.empty()) {
        ids += (ids.isEmpty() ? "" : "  ") + QString::fromStdString("usb:" + m_tile.usbSerial);
    }
    // The ids start 40 px in and 4 px down, right-aligned, beside the large label.
    painter.drawText(area.adjusted(40, 4, 0, 0), Qt::AlignRight | Qt::AlignTop, ids);

    // The body starts 34 px below the area's top, under the label row.
    const QRect body = area.adjusted(0, 34, 0, 0);
    switch (m_tile.look) {
        case TileLook::Empty:
            painter.setPen(Qt::gray);
            painter.drawText(body, Qt::AlignCenter, m_ui(kTextTileEmpty));
            return;
        case TileLook::Writing: {
            // The elapsed time is the clock given to Show minus the start, both in milliseconds.
            // For example, 12400 ms shows as "12" with no decimals.
            const double seconds = static_cast<double>(m_nowMs - m_tile.startedMs) / 1000.0;
            painter.drawText(body, Qt::AlignLeft | Qt::AlignTop, StepText(m_tile.step));
            painter.drawText(
                body, Qt::AlignRight | Qt::AlignTop,
                m_ui(kTextTileSeconds).replace("%s", QString::number(seconds, 'f', 0)));
            // The bar is 18 px tall and sits 26 px below the body's top, under the step line.
            const QRect bar(body.left(), body.top() + 26, body.width(), 18);
            painter.setPen(kBarFrame);
            painter.setBrush(kBarBrush);
            painter.drawRect(bar);
            // A negative percent leaves the bar as an empty frame.
            if (m_tile.percent >= 0) {
                QRect filled = bar.adjusted(1, 1, 0, 0);
                // Integer arithmetic truncates: a 200 px bar at 37 % fills 74 px.
                filled.setWidth(bar.width() * m_tile.percent / 100);
                painter.fillRect(filled, kBarFill);
            }
            return;
        }
        case TileLook::Passed:
        case TileLook::Failed:
        case TileLook::Skipped:
            break;
    }
    // Only Passed, Failed and Skipped reach here, and each has a table entry, so `end` is set.
    painter.setFont(Sized(30, true));
    painter.drawText(body, Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromUtf8(end->symbol) + " " + m_ui(end->text));
    painter.setFont(Sized(11, false));
    const QRect reason = body.adjusted(0, 42, 0, 0);
    // Used when there is no reason: the run's seconds with one decimal.
    const QString seconds =
        m_ui(kTextTileSeconds).replace("%s", QString::number(m_tile.seconds, 'f', 1));
    // A reason may hold a whole MCU id: it breaks between words where it can, else anywhere.
    QTextOption wrapping(Qt::AlignLeft | Qt::AlignTop);
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(QRectF(reason),
                     m_tile.reason.empty() ? seconds : QString::fromStdString(m_tile.reason),
                     wrapping);
}

// Nothing happens without a rename callback or when the tile has no socket name.
void StationTile::mouseDoubleClickEvent(QMouseEvent*) {
    if (m_rename && !m_tile.socket.empty()) {
        m_rename(m_tile.socket);
    }
}

}  // namespace varnow::gui
