/*
 * Converts board bytes to UTF-8. Valid UTF-8 is kept as it is; otherwise each byte is taken as a
 * Latin-1 code point and re-encoded.
 */
#include "common/BoardText.h"

#include <algorithm>

#include "common/PrintableText.h"

namespace varnow {

std::string BoardTextToUtf8(ByteView bytes) {
    if (IsValidUtf8(bytes)) {
        return AsText(bytes);
    }
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        if (byte < 0x80) {
            text.push_back(static_cast<char>(byte));
        } else {
            // For example, 0xE9 becomes 0xC3 0xA9, while bytes below 0x80 stay single bytes.
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

ByteView UpToFirstNul(ByteView bytes) {
    const auto nul = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes.first(static_cast<std::size_t>(nul - bytes.begin()));
}

}  // namespace varnow
