/*
 * Draws a fixed-size message box: an optional icon in a 90-pixel left column, wrapped text lines
 * to its right, and a row of push buttons centred in a 33-pixel bottom band. The constructor
 * measures and wraps the text with the same ShownText conversion that paintEvent draws with. It
 * sizes the window from that measure and then places the buttons through LayOutButtons. Each
 * button ends the dialog with its own result, and Enter gives the result of the leftmost, default
 * button.
 */
#include "CDlgMessage.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include "Look.h"
#include "ShownText.h"
#include "ui/MessageLayout.h"

namespace varnow::gui {
namespace {

constexpr int kButtonWidth = 74;  // 49 x 15 dialog units at 8 points
constexpr int kButtonHeight = 24;
// Height of the bottom band that holds the buttons; paintEvent also centres the icon in the height
// above it.
constexpr int kButtonBand = 33;

QString IconFor(unsigned style) {
    // An icon value with no case gives an empty path, so the constructor leaves m_icon null and no
    // icon is drawn.
    switch (MessageIcon(style)) {
        case 16:
            return ":/images/icon_error.png";
        case 32:
            return ":/images/icon_question.png";
        case 48:
            return ":/images/icon_warning.png";
        case 64:
            return ":/images/icon_information.png";
        default:
            return {};
    }
}

}  // namespace

CDlgMessage::CDlgMessage(QWidget* owner, const QString& text, unsigned style, const UiText& ui)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    InitGuiResources();
    setWindowTitle(ui(kTextCaption));
    setFont(DialogFont());
    const QString iconPath = IconFor(style);
    if (!iconPath.isEmpty()) {
        m_icon = QPixmap(iconPath);
    }
    const QFontMetrics metrics(font());
    // Widths are measured on the text as it will be shown, so the wrapping and the window width
    // match what paintEvent draws.
    const auto width = [&](const std::string& line) {
        return metrics.horizontalAdvance(ShownText(line));
    };
    const auto lines = WrapMessageLines(SplitMessageLines(text.toStdString()), width);
    int textWidth = 0;
    for (const auto& line : lines) {
        m_lines.push_back(ShownText(line));
        textWidth = std::max(textWidth, width(line));
    }
    m_lineHeight = metrics.height();
    const MessageBoxSize size =
        MessageDialogSize(textWidth, m_lineHeight, static_cast<int>(m_lines.size()));

    const auto buttons = MessageButtons(style);
    m_buttonCount = static_cast<int>(buttons.size());
    for (int i = 0; i < m_buttonCount; ++i) {
        // The rightmost button is the first of the array.
        const MessageButton& button = buttons[buttons.size() - 1 - static_cast<std::size_t>(i)];
        auto* push = new QPushButton(ui(button.captionId), this);
        // Not auto-default, so moving focus between buttons never changes what Enter does;
        // keyPressEvent handles Enter itself.
        push->setAutoDefault(false);
        push->resize(kButtonWidth, kButtonHeight);
        const int result = static_cast<int>(button.result);
        // Each button ends the dialog with the MessageResult of its entry, which becomes exec's
        // return value.
        connect(push, &QPushButton::clicked, this, [this, result] { done(result); });
        m_buttons[static_cast<std::size_t>(i)] = push;
    }
    // The first button (leftmost) is the default one, as in a message box: OK, or Yes.
    if (m_buttonCount > 0) {
        m_buttons[static_cast<std::size_t>(m_buttonCount - 1)]->setDefault(true);
        // The array's first entry is the leftmost button, so its result is the one Enter returns.
        m_defaultResult = static_cast<int>(buttons.front().result);
    }
    setFixedSize(size.width, size.height);
    LayOutButtons();
}

QList<QPushButton*> CDlgMessage::visibleButtons() const {
    QList<QPushButton*> list;
    // Lists the buttons left to right, which is the order of the array they were made from.
    for (int i = m_buttonCount - 1; i >= 0; --i) {
        list.push_back(m_buttons[static_cast<std::size_t>(i)]);
    }
    return list;
}

void CDlgMessage::LayOutButtons() {
    const int w = width();
    // Centres the buttons vertically in the bottom band, (33 − 24) / 2 = 4 pixels below the band's
    // top.
    const int y = (kButtonBand - kButtonHeight) / 2 + height() - kButtonBand;
    int x = 0;
    // x is where m_buttons[0], the rightmost button, starts; each further button sits 78 pixels to
    // the left. With w = 300, one button starts at 113 and is centred. Two start at 152 and 74,
    // which leaves a 4-pixel gap at the centre. Three start at 191, 113 and 35, with the middle
    // one centred.
    switch (m_buttonCount) {
        case 1:
            x = (w - kButtonWidth) / 2;
            break;
        case 2:
            x = w / 2 + 2;
            break;
        default:
            x = (w - kButtonWidth) / 2 + kButtonWidth + 4;
            break;
    }
    for (int i = 0; i < m_buttonCount; ++i) {
        m_buttons[static_cast<std::size_t>(i)]->move(x - i * (kButtonWidth + 4), y);
    }
}

void CDlgMessage::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_buttonCount > 0) {
        LayOutButtons();
    }
}

void CDlgMessage::keyPressEvent(QKeyEvent* event) {
    // Enter is taken here instead of being left to QDialog, so it always gives the default result;
    // with no buttons it is swallowed and the dialog stays open.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (m_buttonCount > 0) {
            done(m_defaultResult);  // Enter presses the default button
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDlgMessage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kWindowBackground);
    if (!m_icon.isNull()) {
        // Centres the icon in the 90-pixel column and in the height above the button band.
        painter.drawPixmap((90 - m_icon.width()) / 2,
                           (height() - m_icon.height() - kButtonBand) / 2, m_icon);
    }
    painter.setFont(font());
    painter.setPen(kText);
    int y = 28;
    for (const QString& line : m_lines) {
        painter.drawText(QRect(90, y, width() - 90, m_lineHeight), Qt::AlignLeft | Qt::AlignTop,
                         line);
        // Each line moves down by its height plus 8 pixels, starting 28 pixels from the top.
        y += m_lineHeight + 8;
    }
}

}  // namespace varnow::gui
