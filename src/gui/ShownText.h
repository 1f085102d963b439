#pragma once

#include <QString>

#include <string>

#include "common/PrintableText.h"

namespace varnow::gui {

// A text that came from outside (a board, a package, a USB descriptor, a file name) as a window
// shows it: control characters and bytes that are not UTF-8 are shown as \xNN.
inline QString ShownText(const std::string& text) {
    return QString::fromStdString(PrintableText(text));
}

// The same for a text of several lines; the board's CR LF line ends become line breaks.
inline QString ShownLines(std::string text) {
    std::erase(text, '\r');
    return QString::fromStdString(PrintableText(text, true));
}

}  // namespace varnow::gui
