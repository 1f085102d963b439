/*
 * Reads the tool's numbered texts from tab-separated lines and fills printf-like patterns with
 * ready-made argument texts. Parse turns each "id, English, Korean" line into a map entry and
 * refuses the whole text if any line is malformed. BuiltIn parses the embedded data and throws if
 * that fails. Shared builds that table once, on first use, as a function-local static. Text looks
 * up an id and falls back to English when the Korean text is empty, or to "#id" when the id is
 * absent. FillPlaceholders only inserts the given strings, with optional padding, and does no
 * number formatting.
 */
#include "ui/StringTable.h"

#include <charconv>
#include <stdexcept>

namespace varnow {
namespace {

// Backslash followed by r, n or t becomes that control character; any other escaped character
// stands for itself, so "\\" gives one backslash. A backslash at the very end is kept.
std::string Unescape(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            text.push_back(field[i]);
            continue;
        }
        switch (field[++i]) {
            case 'r':
                text.push_back('\r');
                break;
            case 'n':
                text.push_back('\n');
                break;
            case 't':
                text.push_back('\t');
                break;
            default:
                text.push_back(field[i]);
                break;
        }
    }
    return text;
}

// Splits at every tab, with no quoting: n tabs give n+1 fields, empty ones included, so a line
// with a stray extra tab gives four fields and is refused.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string_view::npos;
         tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

}  // namespace

std::optional<StringTable> StringTable::Parse(std::string_view data) {
    StringTable table;
    while (!data.empty()) {
        const std::size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        // A last line with no newline is still read; the loop ends once the data is used up.
        data = (end == std::string_view::npos) ? std::string_view{} : data.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Blank lines, including those that held only a carriage return, and lines starting with
        // '#' are skipped.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto fields = SplitTabs(line);
        int id = 0;
        const auto [ptr, error] =
            std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), id);
        // The pointer check refuses trailing characters after the number, as in "12a"; any bad
        // line discards the whole table, not just that line.
        if (fields.size() != 3 || error != std::errc{} ||
            ptr != fields[0].data() + fields[0].size()) {
            return std::nullopt;
        }
        // A repeated id overwrites the earlier line's texts.
        table.m_texts[id] = Entry{Unescape(fields[1]), Unescape(fields[2])};
    }
    return table;
}

StringTable StringTable::BuiltIn() {
    auto table = Parse(BuiltInStringData());
    if (!table) {
        throw std::logic_error("the built-in string table is malformed");
    }
    return *std::move(table);
}

const StringTable& StringTable::Shared() {
    // Initialised on the first call; if BuiltIn throws there, the exception reaches that caller
    // and the next call tries again.
    static const StringTable table = BuiltIn();
    return table;
}

std::string StringTable::Text(int id, Language language) const {
    const auto found = m_texts.find(id);
    if (found == m_texts.end()) {
        return "#" + std::to_string(id);
    }
    const std::string& text =
        (language == Language::Korean) ? found->second.korean : found->second.english;
    return text.empty() ? found->second.english : text;
}

std::vector<int> StringTable::Ids() const {
    std::vector<int> ids;
    // Ascending id order, as the map keeps it.
    for (const auto& [id, entry] : m_texts) {
        ids.push_back(id);
    }
    return ids;
}

std::string FillPlaceholders(std::string_view pattern, const std::vector<std::string>& args) {
    std::string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A '%' as the last character is copied as plain text.
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            text.push_back(pattern[i]);
            continue;
        }
        std::size_t j = i + 1;
        if (pattern[j] == '%') {
            text.push_back('%');
            i = j;
            continue;
        }
        // Zero padding applies only when the width starts with '0': "%05d" with "42" gives
        // "00042", and "%5s" with "42" gives three spaces and then "42".
        const bool zeroPad = pattern[j] == '0';
        std::size_t width = 0;
        for (; j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9'; ++j) {
            width = width * 10 + static_cast<std::size_t>(pattern[j] - '0');
        }
        // An "I64" size prefix is skipped, so "%I64d" takes its argument just as "%d" does.
        if (pattern.substr(j, 3) == "I64") {
            j += 3;
        }
        // An unknown conversion such as "%q" is copied up to j. Setting i to j - 1 makes the loop
        // resume at j, so that character is read again: it becomes plain text, or the start of a
        // new placeholder if it is '%'.
        if (j >= pattern.size() ||
            std::string_view("sduxX").find(pattern[j]) == std::string_view::npos) {
            text.append(pattern.substr(i, j - i));
            i = j - 1;
            continue;
        }
        // Arguments are used in order whatever the conversion letter. Once they run out, the
        // placeholder is dropped and its letter is skipped.
        if (next < args.size()) {
            const std::string& arg = args[next++];
            if (arg.size() < width) {
                text.append(width - arg.size(), zeroPad ? '0' : ' ');
            }
            text.append(arg);
        }
        i = j;
    }
    return text;
}

}  // namespace varnow
