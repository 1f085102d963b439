#pragma once

#include <cstddef>
#include <string_view>

namespace varnow {

// The columns a UTF-8 text takes on a terminal: two for a wide character (Hangul, CJK,
// full-width forms), none for a combining mark, one for any other character or for a byte
// that is not UTF-8. Columns of help and tables line up by this, not by bytes.
std::size_t TerminalColumns(std::string_view text);

}  // namespace varnow
