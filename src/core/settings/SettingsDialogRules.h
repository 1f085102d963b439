#pragma once

#include <string>

#include "common/Bytes.h"

namespace varnow {

// The Settings dialog's own rules, apart from its pages.
struct SettingsDialogRules {
    // "Settings - <product name>"; the name as the board holds it (up to its first zero byte),
    // cut to 1023 characters.
    static std::string Title(const std::string& caption, ByteView productName);

    // Certificates cannot be changed on boards whose FIB id begins with the bytes "f1sP" and
    // goes on after them.
    static bool CertificatesAllowed(const std::string& fibId);
};

}  // namespace varnow
