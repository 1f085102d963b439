/*
 * Builds the Settings dialog's title and decides from the FIB id's leading bytes whether
 * certificates may be changed.
 */
#include "settings/SettingsDialogRules.h"

#include <algorithm>

#include "common/BoardText.h"
#include "common/Utf8Text.h"
#include "settings/AddressText.h"

namespace varnow {
namespace {
constexpr std::size_t kLongestTitleName = 1023;
constexpr std::uint8_t kF1sP[] = {0x66, 0x31, 0x73, 0x50};
}  // namespace

std::string SettingsDialogRules::Title(const std::string& caption, ByteView productName) {
    return caption + " - " +
           Utf8Prefix(BoardTextToUtf8(UpToFirstNul(productName)), kLongestTitleName);
}

bool SettingsDialogRules::CertificatesAllowed(const std::string& fibId) {
    const Bytes bytes = HexPairsToBytes(fibId);
    // An id no longer than kF1sP allows changes; only a longer id that begins with those bytes
    // forbids them.
    return bytes.size() <= std::size(kF1sP) ||
           !std::equal(std::begin(kF1sP), std::end(kF1sP), bytes.begin());
}

}  // namespace varnow
