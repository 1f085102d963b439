/*
 * Holds the list of values the board tells when asked, each with its name, its question, its help
 * text, its label and a check for the answer line. Lookups by name search this list in order,
 * FieldName derives a value's JSON field from its name, and the two form checks below are what the
 * rows use to accept an answer.
 */
#include "info/BoardValues.h"

#include <algorithm>
#include <array>

#include "common/PrintableText.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

// BoardValues hands out this array in this order. Each row's wellFormed points at one of the
// checks below.
constexpr std::array kBoardValues{
    BoardValue{"script-state", "get state 0",
               "the state of the board's script, as the board tells it", kTextScriptState,
               IsPrintableLine},
    BoardValue{"kofs-capacity", "get sys kofs",
               "the size of the board's KOFS file system in KiB, as the board tells it",
               kTextKofsCapacity, IsDecimalNumber},
    BoardValue{"kofs-id", "get id kofs",
               "the name the board gives its KOFS file system, as the board tells it", kTextKofsId,
               IsPrintableLine},
};

}  // namespace

std::span<const BoardValue> BoardValues() {
    return kBoardValues;
}

// A linear search with exact, case-sensitive comparison; an unknown name gives nullptr.
const BoardValue* FindBoardValue(std::string_view name) {
    const auto found = std::find_if(kBoardValues.begin(), kBoardValues.end(),
                                    [name](const BoardValue& value) { return name == value.name; });
    return found == kBoardValues.end() ? nullptr : &*found;
}

std::string FieldName(const BoardValue& value) {
    std::string field = value.name;
    // Every '-' is replaced, not just the first: "kofs-capacity" becomes "kofs_capacity".
    std::replace(field.begin(), field.end(), '-', '_');
    return field;
}

bool IsPrintableLine(std::string_view line) {
    constexpr std::size_t kLongest = 120;
    // The line passes only if PrintableText leaves it unchanged; the 120 limit counts bytes, not
    // characters.
    return !line.empty() && line.size() <= kLongest && PrintableText(line) == line;
}

bool IsDecimalNumber(std::string_view line) {
    // Ten digits at most, with no sign; leading zeros pass, so "0042" is accepted.
    return !line.empty() && line.size() <= 10 &&
           std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace varnow
