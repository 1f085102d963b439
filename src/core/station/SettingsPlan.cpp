/*
 * Turns a CSV settings plan into rows of key and value pairs and hands them out to boards by MCU
 * id. Parse checks everything before any row is taken: UTF-8 on each physical line, the CSV
 * quoting, a header of distinct writable keys plus an optional mcu_id column, and each row against
 * the settings rules. RowFor, under the plan's mutex, gives a board its own keyed row or the next
 * free one and marks it used, so no row goes to two boards. HasRowFor asks the same question
 * without taking the row.
 */
#include "station/SettingsPlan.h"

#include <algorithm>
#include <cctype>

#include "common/McuId.h"
#include "common/PrintableText.h"
#include "files/RegularFile.h"
#include "settings/AnyBoardRules.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

std::string Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    return std::string(text);
}

std::string WithoutFullStop(std::string text) {
    // Trailing spaces and full stops are cut because the text is placed after a line number.
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

std::string AtLine(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

std::optional<std::vector<CsvRecord>> ParseCsv(std::string_view text, int& badLine) {
    std::vector<CsvRecord> records;
    // Each record keeps the line it starts on, and its field list always holds at least one
    // string.
    CsvRecord record{1, {std::string()}};
    int line = 1;
    bool quoted = false;
    int quoteLine = 0;
    bool fieldStarted = false;
    auto endRecord = [&] {
        // A record of one field that is empty or whitespace is a blank line and is dropped. A lone
        // "," makes two fields and is kept.
        const bool blank = record.fields.size() == 1 && Trimmed(record.fields.front()).empty();
        if (!blank) {
            records.push_back(std::move(record));
        }
        record = CsvRecord{line, {std::string()}};
        fieldStarted = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote is one quote, so "b""c" gives b"c. Newlines count as
            // lines, and carriage returns are kept.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                record.fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                line += c == '\n' ? 1 : 0;
                record.fields.back() += c;
            }
        } else if (c == '"' && !fieldStarted) {
            quoted = true;
            quoteLine = line;
            fieldStarted = true;
        } else if (c == '"') {
            badLine = line;  // a quote inside an unquoted field
            return std::nullopt;
        } else if (c == ',') {
            record.fields.emplace_back();
            fieldStarted = false;
        } else if (c == '\n') {
            ++line;
            endRecord();
        } else if (c != '\r') {
            if (!std::isspace(static_cast<unsigned char>(c))) {
                fieldStarted = true;
            }
            record.fields.back() += c;
        }
    }
    if (quoted) {
        // An unclosed quote is reported at the line where it opened.
        badLine = quoteLine;
        return std::nullopt;
    }
    endRecord();
    return records;
}

// The mutex is not moved; the new plan has its own.
SettingsPlan::SettingsPlan(SettingsPlan&& other) noexcept
    : m_byMcuId(other.m_byMcuId), m_rows(std::move(other.m_rows)) {}

std::optional<SettingsPlan> SettingsPlan::Load(const std::filesystem::path& path,
                                               std::string& problem, bool everyCell,
                                               const DescribeRefusal& describe) {
    const UserFile file = ReadRegularFile(path, kLargestFile);
    if (!file.ok()) {
        problem = file.problem;
        return std::nullopt;
    }
    return Parse(file.bytes, problem, everyCell, describe);
}

std::optional<SettingsPlan> SettingsPlan::Parse(ByteView bytes, std::string& problem,
                                                bool everyCell, const DescribeRefusal& describe) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);  // a byte-order mark, as spreadsheets write one
    }
    // Values go to the boards as they stand: a text that is not UTF-8 (a spreadsheet's own
    // code page) is refused, never changed.
    int lineNumber = 1;
    // Physical lines are counted here, one per newline, so a bad byte inside a quoted cell is
    // still reported at its own line.
    for (std::string_view rest = text; !rest.empty(); ++lineNumber) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        if (!IsValidUtf8(AsBytes(rest.substr(0, end)))) {
            problem = AtLine(lineNumber, "it is not UTF-8 text (save the file as UTF-8)");
            return std::nullopt;
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    int badLine = 0;
    const std::optional<std::vector<CsvRecord>> records = ParseCsv(text, badLine);
    if (!records) {
        problem = AtLine(badLine, "a quote is not closed, or stands inside an unquoted cell");
        return std::nullopt;
    }
    if (records->empty()) {
        problem = "it is empty";
        return std::nullopt;
    }
    std::vector<std::string> header;
    // The first record is the header. Names are trimmed, and each must be mcu_id or a writable
    // key, named only once.
    for (const std::string& name : records->front().fields) {
        const std::string column = Trimmed(name);
        if (std::find(header.begin(), header.end(), column) != header.end()) {
            problem = AtLine(1, "the column " + column + " is named twice");
            return std::nullopt;
        }
        if (column != "mcu_id") {
            if (!SettingsEditor::IsWritable(column)) {
                problem = AtLine(1, "the column " + column +
                                        " is no setting that can be written (see settings set "
                                        "--help)");
                return std::nullopt;
            }
        }
        header.push_back(column);
    }
    SettingsPlan plan;
    // Only whether the column exists is kept; a row with an empty mcu_id cell is a free row either
    // way.
    plan.m_byMcuId = std::find(header.begin(), header.end(), "mcu_id") != header.end();
    for (std::size_t r = 1; r < records->size(); ++r) {
        const CsvRecord& record = (*records)[r];
        if (record.fields.size() > header.size()) {
            problem = AtLine(record.line, "more cells than columns");
            return std::nullopt;
        }
        // Missing trailing cells are allowed unless everyCell asks for all of them; they leave
        // those settings as the board has them.
        if (everyCell && record.fields.size() < header.size()) {
            problem = AtLine(record.line, "fewer cells than columns");
            return std::nullopt;
        }
        Row row;
        row.line = record.line;
        for (std::size_t i = 0; i < record.fields.size(); ++i) {
            const std::string value = Trimmed(record.fields[i]);
            if (header[i] == "mcu_id") {
                // An empty cell is a free row: any board without a row of its own takes it.
                row.mcuId = LowerMcuId(value);
                // The id is checked and compared in the form LowerMcuId gives, both here and in
                // Find.
                if (!row.mcuId.empty() && !IsMcuId(row.mcuId)) {
                    problem = AtLine(record.line,
                                     "the MCU id is not 1 to 20 pairs of hexadecimal digits");
                    return std::nullopt;
                }
                continue;
            }
            if (!value.empty()) {  // an empty cell leaves that setting as the board has it
                row.pairs.emplace_back(header[i], value);
            }
        }
        // No row is used yet during parsing, so Keyed finds any earlier row with this id.
        if (!row.mcuId.empty() && plan.Keyed(row.mcuId) != nullptr) {
            problem = AtLine(record.line, "the MCU id " + row.mcuId + " has a row already");
            return std::nullopt;
        }
        // Checked by the settings rules now: a row is refused before any board is written.
        // The rules' texts never repeat a secret value.
        if (const auto refusal = RefusalOnEveryBoard(row.pairs)) {
            // The describer's text loses its final full stop because it follows "line N: ".
            problem = AtLine(record.line, describe ? WithoutFullStop(describe(*refusal))
                                                   : "the settings rules refuse this row (see "
                                                     "settings set --help)");
            return std::nullopt;
        }
        plan.m_rows.push_back(std::move(row));
    }
    // A header with no data rows is refused.
    if (plan.m_rows.empty()) {
        problem = "it holds no rows";
        return std::nullopt;
    }
    return plan;
}

SettingsPlan::Row* SettingsPlan::Find(const std::string& mcuId) {
    // A board is known by its id: one that told none could be any board, and takes no row,
    // keyed or not.
    if (!IsMcuId(mcuId)) {
        return nullptr;
    }
    // Its own row first; else the next free one (a row keyed to a board is that board's alone).
    if (Row* own = Keyed(LowerMcuId(mcuId))) {
        return own;
    }
    for (Row& row : m_rows) {
        if (!row.used && row.mcuId.empty()) {
            return &row;
        }
    }
    return nullptr;
}

SettingsPlan::Row* SettingsPlan::Keyed(const std::string& mcuId) {
    for (Row& row : m_rows) {
        // Used rows are skipped, so each keyed row is handed out once.
        if (!row.used && !row.mcuId.empty() && row.mcuId == mcuId) {
            return &row;
        }
    }
    return nullptr;
}

bool SettingsPlan::HasRowFor(const std::string& mcuId) {
    const std::lock_guard lock(m_mutex);
    return Find(mcuId) != nullptr;
}

std::optional<SettingPairs> SettingsPlan::RowFor(const std::string& mcuId) {
    const std::lock_guard lock(m_mutex);
    Row* row = Find(mcuId);
    if (row == nullptr) {
        return std::nullopt;
    }
    // The row is marked under the same lock that found it, so two boards asking at once never get
    // the same row.
    row->used = true;
    return row->pairs;
}

}  // namespace varnow
