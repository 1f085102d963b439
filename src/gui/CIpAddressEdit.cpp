#include "CIpAddressEdit.h"

#include <QRegularExpressionValidator>

namespace varnow::gui {
namespace {
// What may stand in the field while it is typed: up to four numbers of up to three digits.
// Their values are judged by the page, so that a number over 255 shows as typed and refused,
// never cut to what would pass.
const QString kPartialAddress = R"(^(\d{0,3}\.){0,3}\d{0,3}$)";
}  // namespace

CIpAddressEdit::CIpAddressEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new QRegularExpressionValidator(QRegularExpression(kPartialAddress), this));
    setMaxLength(15);
}

void CIpAddressEdit::SetAddress(const std::optional<Ipv4Address>& address) {
    if (!address) {
        clear();
        return;
    }
    setText(QString("%1.%2.%3.%4")
                .arg((*address)[0])
                .arg((*address)[1])
                .arg((*address)[2])
                .arg((*address)[3]));
}

void CIpAddressEdit::ShowRefusal(const QString& why) {
    m_refused = !why.isEmpty();
    setStyleSheet(m_refused ? "QLineEdit { border: 2px solid #c00000; }" : QString());
    setToolTip(why);
}

}  // namespace varnow::gui
