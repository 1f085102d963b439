/*
 * Decodes UTF-8 one sequence at a time with SequenceAt, which IsValidUtf8 and PrintableText share;
 * a returned length of 0 marks a byte where no valid sequence starts. PrintableText copies
 * printable sequences unchanged and writes control characters and undecodable bytes as \xNN
 * through AppendEscaped.
 */
#include "common/PrintableText.h"

#include <cstdio>

namespace varnow {
namespace {

// The length of the UTF-8 sequence that starts at `at` and its code point; 0 when none does.
std::size_t SequenceAt(ByteView bytes, std::size_t at, std::uint32_t& code) {
    const std::uint8_t lead = bytes[at];
    std::size_t extra = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Enough bytes must remain for the continuation bytes. For example, a 0xE2 lead needs two more
    // bytes, so it fails when it is one of the last two bytes.
    if (bytes.size() - at <= extra) {
        return 0;
    }
    // 0x3F >> extra keeps the lead byte's payload bits: 5 bits for a two-byte form, 4 for three, 3
    // for four.
    code = lead & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((bytes[at + k] & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (bytes[at + k] & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below the minimum of 0x80), UTF-16 surrogates
    // and values past U+10FFFF.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return extra + 1;
}

void AppendEscaped(std::string& text, ByteView bytes) {
    for (const std::uint8_t byte : bytes) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02x", byte);
        text += escape;
    }
}

}  // namespace

bool IsValidUtf8(ByteView bytes) {
    std::uint32_t code = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = SequenceAt(bytes, at, code);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string PrintableText(std::string_view text, bool keepLineBreaks) {
    const ByteView bytes = AsBytes(text);
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < bytes.size();) {
        std::uint32_t code = 0;
        const std::size_t length = SequenceAt(bytes, at, code);
        // Only the one bad byte is escaped and scanning resumes at the next byte, so a valid
        // sequence after it is still shown as text.
        if (length == 0) {  // not UTF-8: the byte alone
            AppendEscaped(shown, bytes.subspan(at, 1));
            ++at;
            continue;
        }
        const bool lineBreak = keepLineBreaks && (code == '\n' || code == '\t');
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        if (control && !lineBreak) {
            // A control character is escaped byte by byte. For example, the C1 control U+0085
            // arrives as C2 85 and is shown as "\xc2\x85".
            AppendEscaped(shown, bytes.subspan(at, length));
        } else {
            shown.append(text.substr(at, length));
        }
        at += length;
    }
    return shown;
}

}  // namespace varnow
