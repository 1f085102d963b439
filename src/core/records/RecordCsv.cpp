/*
 * Exports production records as CSV. A header of column names comes first, in kRecordColumns
 * order, then one line per record. Each field is turned to text by its type and then made a safe
 * cell. An empty list gives the header alone.
 */
#include "records/RecordCsv.h"

#include <cstdio>
#include <string_view>

#include "records/RecordColumns.h"

namespace varnow {
namespace {

std::string Cell(std::string text) {
    // A spreadsheet takes a cell that begins like a formula as one and runs it: a firmware
    // or package name from outside must stay text.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string::npos) {
        // The apostrophe goes in before quoting, so a formula-like cell stays text even when
        // quoted; -5 becomes '-5.
        text.insert(0, 1, '\'');
    }
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    // Quote characters are doubled inside the quotes: a"b,c becomes "a""b,c".
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

std::string SettingsText(const SettingPairs& settings) {
    std::string text;
    for (const auto& [key, value] : settings) {
        // Pairs join as key=value with "; " and have no escaping of their own; the whole text is
        // quoted later if it needs it.
        text += (text.empty() ? "" : "; ") + key + "=" + value;
    }
    return text;
}

std::string CellText(const ProductionRecord& record, const RecordField& field) {
    return std::visit(
        FieldVisitor{
            [&](std::string ProductionRecord::*text) { return record.*text; },
            [&](double ProductionRecord::*number) {
                char seconds[32];
                // Seconds keep three decimals: 12.5 becomes 12.500.
                std::snprintf(seconds, sizeof seconds, "%.3f", record.*number);
                return std::string(seconds);
            },
            // A line number of 0 is no line.
            [&](int ProductionRecord::*number) {
                return record.*number == 0 ? std::string() : std::to_string(record.*number);
            },
            [&](SettingPairs ProductionRecord::*pairs) { return SettingsText(record.*pairs); },
        },
        field);
}

}  // namespace

std::string RecordsAsCsv(const std::vector<ProductionRecord>& records) {
    std::string csv;
    for (const RecordColumn& column : kRecordColumns) {
        csv += (csv.empty() ? "" : ",") + std::string(column.name);
    }
    csv += "\n";
    for (const ProductionRecord& record : records) {
        for (std::size_t i = 0; i < kRecordColumns.size(); ++i) {
            csv += (i == 0 ? "" : ",") + Cell(CellText(record, kRecordColumns[i].field));
        }
        csv += "\n";
    }
    return csv;
}

}  // namespace varnow
