/*
 * Counts the terminal columns of a UTF-8 string by decoding it one sequence at a time. Each
 * decoded code point is checked against two small tables of inclusive ranges: wide ones count two
 * columns, combining ones count none, and anything else counts one. A malformed or truncated
 * sequence counts its lead byte as one column. Decoding then resumes at the next byte, so the rest
 * of a broken sequence is counted byte by byte.
 */
#include "ui/TerminalColumns.h"

namespace varnow {
namespace {

// Both ends are inclusive.
struct Range {
    char32_t first;
    char32_t last;
};

// East Asian wide and full-width blocks (the ones a Korean or CJK text uses).
constexpr Range kWide[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF},   {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF}, {0xA960, 0xA97F}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF}, {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD},
};

// Code points in these ranges count as zero columns.
constexpr Range kCombining[] = {
    {0x0300, 0x036F}, {0x1160, 0x11FF}, {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE20, 0xFE2F},
};

// A linear scan, which is enough for tables this small.
template <std::size_t N>
bool In(const Range (&ranges)[N], char32_t c) {
    for (const Range& range : ranges) {
        if (c >= range.first && c <= range.last) {
            return true;
        }
    }
    return false;
}

// The length of the UTF-8 sequence a lead byte begins; 0 when it begins none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    // Continuation bytes (10xxxxxx) and bytes 0xF8 and above begin no sequence.
    return 0;
}

}  // namespace

std::size_t TerminalColumns(std::string_view text) {
    std::size_t columns = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = SequenceLength(lead);
        // A sequence is not whole when the text ends inside it or when a following byte is not a
        // continuation byte.
        bool whole = length != 0 && i + length <= text.size();
        // Keeps the lead byte's payload bits: 0x7F >> 2 = 0x1F for a two-byte lead, 0x0F for three
        // bytes, 0x07 for four.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!whole) {
            ++columns;  // a stray byte
            ++i;
            continue;
        }
        // Wide ranges are checked first, so a code point in both tables counts 2.
        columns += In(kWide, c) ? 2 : In(kCombining, c) ? 0 : 1;
        i += length;
    }
    return columns;
}

}  // namespace varnow
