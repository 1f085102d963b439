#pragma once

#include <span>
#include <string>
#include <string_view>

namespace varnow {

// A value the board tells when asked: one question, and one line with the value before "410
// OK". Each row is one read in every front end: the command line's `read <name>`, an item of
// the desktop tool's "Ask the product" menu, and the operation both run. Adding a read of the
// board is a row here and its texts in res/strings.tsv.
struct BoardValue {
    const char* name;     // the command line's word; its JSON field is the same with '_' for '-'
    const char* command;  // the question, without its CR
    const char* help;     // the command line's description (its Korean in res/strings.tsv)
    int label;            // the value's name in the reader's language: menu item and report
    // Whether a line is the value, and not one damaged on its way.
    bool (*wellFormed)(std::string_view line);
};

std::span<const BoardValue> BoardValues();
const BoardValue* FindBoardValue(std::string_view name);
// "kofs-capacity" -> "kofs_capacity".
std::string FieldName(const BoardValue& value);

// The forms a value may have.
bool IsPrintableLine(std::string_view line);  // printable UTF-8, at most 120 bytes
bool IsDecimalNumber(std::string_view line);  // 1 to 10 digits

}  // namespace varnow
