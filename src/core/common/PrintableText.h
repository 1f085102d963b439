#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/Bytes.h"

namespace varnow {

// Whether the bytes are UTF-8 as the standard has it: no overlong forms, no surrogates,
// nothing past U+10FFFF, no sequence cut short.
bool IsValidUtf8(ByteView bytes);

// A text from outside (a board, a package, a file) as it may reach a terminal or a label:
// control characters (C0, DEL and C1: ESC, BEL, CR, ...) and bytes that are not UTF-8 are shown
// as \xNN, so that nothing in it can move the cursor, clear the screen or set a title. Line
// feeds stay when `keepLineBreaks` (a text of several lines), and so do tabs then.
std::string PrintableText(std::string_view text, bool keepLineBreaks = false);

}  // namespace varnow
