#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace varnow {

// A board's MCU id as the board sends it: hexadecimal pairs, 1 to 20 bytes (40 digits for the
// boards of today; other chips report fewer). Anything else (an odd digit, a character that is
// not hexadecimal, nothing) is a damaged read, from which no key, file name or record may be
// derived. What guards a derived key against a read damaged within its digits is that the id
// is read again and compared, not its length.
inline constexpr std::size_t kLongestMcuId = 40;
inline bool IsMcuId(std::string_view text) {
    return !text.empty() && text.size() <= kLongestMcuId && text.size() % 2 == 0 &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

// An MCU id as records and plans keep it: lower case, so that a board is found however its
// id was typed.
inline std::string LowerMcuId(std::string id) {
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id;
}

}  // namespace varnow
