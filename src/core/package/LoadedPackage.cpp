/*
 * Deletes the split-off firmware file along with its owner; clearing the path makes a second
 * removal do nothing.
 */
#include "package/LoadedPackage.h"

#include <system_error>

namespace varnow {

LoadedPackage::~LoadedPackage() {
    RemoveExtractedFirmware();
}

void LoadedPackage::RemoveExtractedFirmware() {
    if (!m_extractedFirmware.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_extractedFirmware, ignored);
        m_extractedFirmware.clear();
    }
}

}  // namespace varnow
