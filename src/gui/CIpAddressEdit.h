#pragma once

#include <QLineEdit>
#include <optional>

#include "settings/NetworkPage.h"

namespace varnow::gui {

// An IPv4 address field: digits and dots, at most four numbers of three digits. What is typed
// stays as typed; the network page judges it, and a text that is no address (an octet over 255,
// numbers missing) is shown as refused, with why, until it is mended.
class CIpAddressEdit : public QLineEdit {
public:
    explicit CIpAddressEdit(QWidget* parent);

    void SetAddress(const std::optional<Ipv4Address>& address);
    // Why the text is refused (a red frame and the reason as its tip), or empty when it is not.
    void ShowRefusal(const QString& why);
    bool refused() const { return m_refused; }

private:
    bool m_refused = false;
};

}  // namespace varnow::gui
