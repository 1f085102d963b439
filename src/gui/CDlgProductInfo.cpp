/*
 * Lists product information as selectable plain-text labels, one per input line, above a single
 * button that accepts the dialog; an empty list gives a dialog with only the button.
 */
#include "CDlgProductInfo.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogParts.h"
#include "Look.h"
#include "ShownText.h"

namespace varnow::gui {

CDlgProductInfo::CDlgProductInfo(QWidget* owner, const UiText& ui,
                                 const std::vector<std::string>& lines)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(ui(kTextProductInfo));
    setFont(DialogFont());
    auto* layout = new QVBoxLayout(this);
    for (const std::string& line : lines) {
        auto* label = new QLabel(ShownText(line), this);
        // Plain text, so characters in a line are never read as rich-text markup.
        label->setTextFormat(Qt::PlainText);
        label->setFont(DialogFont());
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);  // a MAC can be copied
        layout->addWidget(label);
        m_labels << label;
    }
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(ui(114), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    row->addStretch();
    row->addWidget(ok);
    layout->addSpacing(8);
    layout->addLayout(row);
    // The minimum width is 200 horizontal dialog units at 8 points, however short the lines are.
    setMinimumWidth(DialogUnitsFor(8).X(200));
    KeepTitleWhole(this);
}

}  // namespace varnow::gui
