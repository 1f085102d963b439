#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/ProductionRecord.h"

namespace varnow {

// A failure's cause as records tell it: the step that failed and the outcome's word.
struct FailureCause {
    std::string step;  // upload, firmware, settings, certificate, ...; "" when none was named
    std::string word;  // board-lost, hash-mismatch, ...
    int count = 0;

    bool operator==(const FailureCause&) const = default;
};

// The figures of a production line over some records. A board is known by its MCU id (a
// record without one is a board of its own); its first record in the range is its first pass.
struct LineFigures {
    int records = 0;
    int ok = 0;
    int failed = 0;
    int unverifiable = 0;
    int boards = 0;
    int boardsPassed = 0;  // boards whose last record is ok
    int firstPassed = 0;   // boards whose first record is ok
    std::string from;      // the time of the record that began first (UTC, as records keep it)
    std::string to;        // the time of the last record
    std::vector<FailureCause> failures;  // the most frequent first

    // Of the boards, the share whose first write passed; nullopt without boards.
    std::optional<double> FirstPassYield() const;
    // Boards that passed per hour from the first write's start to the last one's end;
    // nullopt when the records span less than a minute.
    std::optional<double> BoardsPerHour() const;

    double spanSeconds = 0;  // from the first write's start to the last one's end
};

struct StationFigures {
    std::string station;
    LineFigures figures;
};

struct RecordSummary {
    LineFigures all;
    std::vector<StationFigures> stations;  // by name
};

// The figures of `records` (in any order), for all of them and per station.
RecordSummary SummarizeRecords(const std::vector<ProductionRecord>& records);

// One hour of a shift: the records that ended in it, and its boards' first writes.
struct HourFigures {
    double start = 0;  // seconds since 1970 (UTC) at the hour's start, on the local clock given
    int ok = 0;
    int failed = 0;
    int firstWrites = 0;  // boards whose first write in the records ended in this hour
    int firstPassed = 0;  // ... and passed
    // Of the boards first written in this hour, the share that passed; nullopt without any.
    std::optional<double> FirstPassYield() const;
};

// The records hour by hour, on a clock `utcOffsetSeconds` ahead of UTC (the line's own): one
// entry an hour from the first record's to the last one's, hours without records included.
std::vector<HourFigures> FiguresByHour(const std::vector<ProductionRecord>& records,
                                       int utcOffsetSeconds);

// Seconds since 1970 of a time as records keep it ("2026-12-14T08:00:01.250Z"); nullopt for
// anything else.
std::optional<double> RecordSeconds(const std::string& time);

}  // namespace varnow
