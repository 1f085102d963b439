/*
 * Turns production records into line figures: counts by outcome, boards told apart by MCU id,
 * first-pass and final-pass counts, ranked failure causes and the time span, for all records and
 * per station, plus an hour-by-hour table on a local clock. RecordSeconds parses the records' UTC
 * time text into seconds since 1970. A record whose time does not parse still counts in the line
 * figures but is left out of spans and of the hourly table. Records are read only through pointers
 * into the caller's vector, so the vector must stay alive and unchanged while a summary is built.
 */
#include "records/RecordSummary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>

namespace varnow {
namespace {

// Below a minute BoardsPerHour gives nullopt; for example, 2 boards over 10 s would otherwise
// scale to 720 an hour.
constexpr double kShortestSpanSeconds = 60;

// Reads exactly `count` decimal digits starting at `at`, so "0815" from 0 with count 4 gives 815.
// It gives nullopt when the text is too short or any character is not 0-9, so signs and spaces are
// refused. Callers keep count at 9 or less, so the value fits an int.
std::optional<int> Digits(const std::string& text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// One board's records in the order they were written.
struct BoardHistory {
    // Pointers into the records being summed up; they are sorted by time text before the first and
    // last are read.
    std::vector<const ProductionRecord*> records;
};

// A record without an MCU id is keyed by its index, so each such record counts as a board of its
// own. The index is the record's position in the list the caller passes, and that list differs
// between Figures and FiguresByHour.
std::string BoardKey(const ProductionRecord& record, std::size_t index) {
    return record.mcuId.empty() ? "#" + std::to_string(index) : record.mcuId;
}

// Works in one pass over the records and then one over the boards. Outcomes other than "ok" and
// "failed" count as unverifiable, and each failed record adds one to its (step, word) cause. The
// span runs from the earliest start (end time minus the record's seconds, with negatives taken as
// 0) to the latest end; for example, a record ending at 1000 s that took 90 s began at 910 s.
LineFigures Figures(const std::vector<const ProductionRecord*>& records) {
    LineFigures figures;
    std::map<std::string, BoardHistory> boards;
    std::map<std::pair<std::string, std::string>, int> causes;
    std::optional<double> start;
    std::optional<double> end;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ProductionRecord& record = *records[i];
        ++figures.records;
        if (record.outcome == "ok") {
            ++figures.ok;
        } else if (record.outcome == "failed") {
            ++figures.failed;
            // Keyed by the pair, so the same word from different steps stays two causes; the map
            // also gives ties a fixed order, by step and then by word, for the stable sort below.
            ++causes[{record.failedStep, record.result}];
        } else {
            ++figures.unverifiable;
        }
        boards[BoardKey(record, i)].records.push_back(&record);
        // Records whose time does not parse are counted above but leave from, to and the span
        // unchanged.
        if (const auto ended = RecordSeconds(record.time)) {
            const double began = *ended - std::max(0.0, record.seconds);
            if (!start || began < *start) {
                start = began;
                // `from` keeps the time text of the record that began first, and that text is the
                // record's end time.
                figures.from = record.time;
            }
            if (!end || *ended > *end) {
                end = *ended;
                figures.to = record.time;
            }
        }
    }
    for (auto& [key, board] : boards) {
        // Times are compared as strings; the sort is stable, so records with equal times keep the
        // order they were written in.
        std::stable_sort(
            board.records.begin(), board.records.end(),
            [](const ProductionRecord* a, const ProductionRecord* b) { return a->time < b->time; });
        ++figures.boards;
        // A board that failed and then passed counts in boardsPassed but not in firstPassed; one
        // that passed and then failed counts in firstPassed only.
        figures.firstPassed += board.records.front()->outcome == "ok" ? 1 : 0;
        figures.boardsPassed += board.records.back()->outcome == "ok" ? 1 : 0;
    }
    for (const auto& [cause, count] : causes) {
        figures.failures.push_back({cause.first, cause.second, count});
    }
    // Most frequent first; the sort is stable, so causes with equal counts keep the step-then-word
    // order from the map.
    std::stable_sort(
        figures.failures.begin(), figures.failures.end(),
        [](const FailureCause& a, const FailureCause& b) { return a.count > b.count; });
    // The span is 0 when no record's time parsed, which makes BoardsPerHour give nullopt.
    figures.spanSeconds = start && end ? *end - *start : 0;
    return figures;
}

}  // namespace

std::optional<double> LineFigures::FirstPassYield() const {
    if (boards == 0) {
        return std::nullopt;
    }
    // For example, 3 of 4 boards passing their first write gives 0.75.
    return static_cast<double>(firstPassed) / boards;
}

std::optional<double> LineFigures::BoardsPerHour() const {
    if (spanSeconds < kShortestSpanSeconds) {
        return std::nullopt;
    }
    // Counts boards whose last record passed, not records: 30 such boards over 5400 s gives 30 *
    // 3600 / 5400 = 20.
    return boardsPassed * 3600.0 / spanSeconds;
}

// Accepts only the fixed layout: at least 20 characters, separators at positions 4, 7, 10, 13 and
// 16, and a closing Z. A second of 60 passes the range check, and whether the day fits the month
// is left to the calendar check below.
std::optional<double> RecordSeconds(const std::string& time) {
    // YYYY-MM-DDTHH:MM:SS, then an optional fraction, then Z.
    if (time.size() < 20 || time[4] != '-' || time[7] != '-' || time[10] != 'T' ||
        time[13] != ':' || time[16] != ':' || time.back() != 'Z') {
        return std::nullopt;
    }
    const auto year = Digits(time, 0, 4);
    const auto month = Digits(time, 5, 2);
    const auto day = Digits(time, 8, 2);
    const auto hour = Digits(time, 11, 2);
    const auto minute = Digits(time, 14, 2);
    const auto second = Digits(time, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *hour > 23 || *minute > 59 ||
        *second > 60) {
        return std::nullopt;
    }
    double fraction = 0;
    if (time.size() > 20) {
        // After the seconds come '.', the digits and 'Z', so the fraction has size - 21 digits.
        // For example, ".250Z" gives 3 digits and the value 250, which becomes 0.25 after three
        // divisions by 10. Allowing at most 9 digits keeps the value within an int.
        const std::size_t digits = time.size() - 21;
        if (time[19] != '.' || digits == 0 || digits > 9) {
            return std::nullopt;
        }
        const auto value = Digits(time, 20, digits);
        if (!value) {
            return std::nullopt;
        }
        fraction = *value;
        for (std::size_t i = 0; i < digits; ++i) {
            fraction /= 10;
        }
    }
    // The calendar check rejects dates such as the 31st of a 30-day month, or the 29th of February
    // in a year that is not a leap year.
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) {
        return std::nullopt;
    }
    // Days since 1970 on the civil calendar, to which the time of day is added; the result is
    // negative for years before 1970.
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    return static_cast<double>(days) * 86400 + *hour * 3600 + *minute * 60 + *second + fraction;
}

std::optional<double> HourFigures::FirstPassYield() const {
    // An hour without any first write gives nullopt rather than 0.
    if (firstWrites == 0) {
        return std::nullopt;
    }
    return static_cast<double>(firstPassed) / firstWrites;
}

// Keeps only records whose time parses, orders them by end time, and puts each into the local hour
// it ended in. A board's first write is its earliest parsed record across all hours, so it counts
// in one hour only.
std::vector<HourFigures> FiguresByHour(const std::vector<ProductionRecord>& records,
                                       int utcOffsetSeconds) {
    struct Ended {
        double seconds;
        const ProductionRecord* record;
    };
    std::vector<Ended> ended;
    for (const ProductionRecord& record : records) {
        if (const auto seconds = RecordSeconds(record.time)) {
            ended.push_back({*seconds, &record});
        }
    }
    if (ended.empty()) {
        return {};
    }
    // Sorting by parsed seconds rather than by text decides which of a board's records comes
    // first; the stable sort keeps ties in the caller's order.
    std::stable_sort(ended.begin(), ended.end(),
                     [](const Ended& a, const Ended& b) { return a.seconds < b.seconds; });
    // The hour an end falls in, on the local clock, as its start in UTC seconds.
    const auto hourOf = [utcOffsetSeconds](double seconds) {
        // For example, with an offset of 19800 (5:30 ahead) and an end at 08:10 UTC, local 13:40
        // floors to 13:00, which is 07:30 UTC. With such an offset, hours start on the half hour
        // in UTC.
        const double local = seconds + utcOffsetSeconds;
        return local - std::fmod(local, 3600.0) - utcOffsetSeconds;
    };
    const double first = hourOf(ended.front().seconds);
    // There is one entry per hour from the first to the last, empty hours included. Ends in the
    // local 08, 09 and 10 o'clock hours give 3 entries, and ends in only the 08 and 10 o'clock
    // hours also give 3.
    const auto hours = static_cast<std::size_t>((hourOf(ended.back().seconds) - first) / 3600) + 1;
    std::vector<HourFigures> figures(hours);
    for (std::size_t i = 0; i < hours; ++i) {
        figures[i].start = first + 3600.0 * static_cast<double>(i);
    }
    std::set<std::string> seen;
    for (std::size_t i = 0; i < ended.size(); ++i) {
        const ProductionRecord& record = *ended[i].record;
        // The index stays within range, since every end lies between the first and the last hour
        // start.
        HourFigures& hour =
            figures[static_cast<std::size_t>((hourOf(ended[i].seconds) - first) / 3600)];
        hour.ok += record.outcome == "ok" ? 1 : 0;
        hour.failed += record.outcome == "failed" ? 1 : 0;
        // The set is keyed by BoardKey with the sorted position, so a record without an MCU id is
        // always a first write.
        if (seen.insert(BoardKey(record, i)).second) {
            ++hour.firstWrites;
            hour.firstPassed += record.outcome == "ok" ? 1 : 0;
        }
    }
    return figures;
}

// Stations come out in name order from the map, and records with an empty station name form a
// station of their own. Each station's figures are worked out separately, so a board written at
// two stations counts once in each and once in `all`.
RecordSummary SummarizeRecords(const std::vector<ProductionRecord>& records) {
    std::vector<const ProductionRecord*> all;
    std::map<std::string, std::vector<const ProductionRecord*>> byStation;
    for (const ProductionRecord& record : records) {
        all.push_back(&record);
        byStation[record.station].push_back(&record);
    }
    RecordSummary summary{Figures(all), {}};
    for (const auto& [station, stationRecords] : byStation) {
        summary.stations.push_back({station, Figures(stationRecords)});
    }
    return summary;
}

}  // namespace varnow
