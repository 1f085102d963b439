#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "settings/SettingsEditor.h"

namespace varnow {

// The settings of a batch, one row a board, from a CSV file whose header names the columns as
// the keys of settings set. With an "mcu_id" column a board takes the row of its MCU id;
// without one, boards take the rows in the order they come. Each row is used once. The whole
// file is checked when it is loaded (every cell by the settings rules), so that no board is
// written from a plan that would fail on a later one: a row is refused when its values, or
// their combination, are such that no board would take them. Boards ask for their rows from
// their own threads.
class SettingsPlan {
public:
    static constexpr std::size_t kLargestFile = 4u << 20;

    struct Row {
        int line = 0;       // in the file, for messages
        std::string mcuId;  // lower case; empty without an mcu_id column
        SettingPairs pairs;
        bool used = false;
    };

    // How a row refused by the settings rules is told: the rule's text, in the reader's
    // language. Without it the line says which row and that the rules refused it.
    using DescribeRefusal = std::function<std::string(const SettingRefusal&)>;

    // Nullopt with the reason ("line 4: ...") when the text is refused: nothing of it is used.
    // `everyCell`: a row with fewer cells than columns is refused too (a plan kept in the
    // records database, where a short row is a mistake rather than settings left alone).
    static std::optional<SettingsPlan> Parse(ByteView text, std::string& problem,
                                             bool everyCell = false,
                                             const DescribeRefusal& describe = {});
    // The same for a file, read only when it is a regular file of at most kLargestFile bytes.
    static std::optional<SettingsPlan> Load(const std::filesystem::path& path, std::string& problem,
                                            bool everyCell = false,
                                            const DescribeRefusal& describe = {});

    // Whether a row is left for the board with this MCU id: its own (keyed by an mcu_id cell),
    // else a free one (no mcu_id column, or an empty cell).
    bool HasRowFor(const std::string& mcuId);
    // The settings for the board with this MCU id, which is then used; nullopt when no row is
    // left for it.
    std::optional<SettingPairs> RowFor(const std::string& mcuId);

    bool keyedByMcuId() const { return m_byMcuId; }
    std::size_t rows() const { return m_rows.size(); }
    const std::vector<Row>& allRows() const { return m_rows; }

    SettingsPlan() = default;
    SettingsPlan(SettingsPlan&& other) noexcept;
    SettingsPlan& operator=(SettingsPlan&&) = delete;

private:
    // The board's own row, else the next free one; none for a board without a valid id.
    Row* Find(const std::string& mcuId);
    // The unused row keyed to this (lower-case) id.
    Row* Keyed(const std::string& mcuId);

    bool m_byMcuId = false;
    std::vector<Row> m_rows;
    std::mutex m_mutex;
};

// The records of a CSV text (commas; quoted fields with "" for a quote, which may hold commas
// and line ends), each with the line it starts on; nullopt with the line of an unbalanced
// quote.
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};
std::optional<std::vector<CsvRecord>> ParseCsv(std::string_view text, int& badLine);

}  // namespace varnow
