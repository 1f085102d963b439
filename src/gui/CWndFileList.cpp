/*
 * Keeps the package path and paints it as one left-aligned line in the field's top 20 pixels,
 * shortened in the middle to fit. Setting a path only stores it and asks for a repaint.
 */
#include "CWndFileList.h"

#include <QPainter>

#include "Look.h"

namespace varnow::gui {

CWndFileList::CWndFileList(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFont(DialogFont());
}

void CWndFileList::SetPackagePath(const QString& path) {
    m_path = path;
    update();
}

QString CWndFileList::packagePath() const {
    return m_path;
}

QString CWndFileList::shownText() const {
    return fontMetrics().elidedText(packagePath(), Qt::ElideMiddle, width() - 15);
}

void CWndFileList::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.fillRect(rect(), kFieldBackground);
        painter.setPen(kText);
        painter.drawText(QRect(QPoint(5, 0), QPoint(width() - 10, 20)),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
    }
    QFrame::paintEvent(event);
}

}  // namespace varnow::gui
