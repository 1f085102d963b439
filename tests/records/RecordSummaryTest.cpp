// A line's figures from its records: counts, first-pass yield, boards per hour, failures by
// cause, per station.
#include <gtest/gtest.h>

#include "records/RecordSummary.h"

namespace varnow {
namespace {

ProductionRecord Write(std::string time, std::string station, std::string mcu, std::string outcome,
                       std::string step = {}, std::string word = {}, double seconds = 30) {
    ProductionRecord record;
    record.time = std::move(time);
    record.station = std::move(station);
    record.mcuId = std::move(mcu);
    record.outcome = std::move(outcome);
    record.failedStep = std::move(step);
    record.result = word;
    record.seconds = seconds;
    return record;
}

TEST(RecordSummaryTest, CountsFirstPassYieldAndBoardsPerHourComeFromEachBoardsFirstAndLastWrite) {
    // Two stations over one hour (the first write began at 08:00:00): board a passed at once,
    // b failed and then passed, c failed twice, d was written but cannot be checked, and one
    // record names no board.
    const std::vector<ProductionRecord> records = {
        Write("2026-12-14T08:00:30Z", "line-1", "aa", "ok"),
        Write("2026-12-14T08:10:00Z", "line-1", "bb", "failed", "upload", "board-lost"),
        Write("2026-12-14T08:20:00.500Z", "line-2", "bb", "ok"),
        Write("2026-12-14T08:30:00Z", "line-2", "cc", "failed", "upload", "board-lost"),
        Write("2026-12-14T08:40:00Z", "line-2", "cc", "failed", "settings", "refused"),
        Write("2026-12-14T08:50:00Z", "line-1", "dd", "unverifiable"),
        Write("2026-12-14T09:00:00Z", "line-1", "", "ok"),
    };
    const RecordSummary summary = SummarizeRecords(records);
    const LineFigures& all = summary.all;
    EXPECT_EQ(all.records, 7);
    EXPECT_EQ(all.ok, 3);
    EXPECT_EQ(all.failed, 3);
    EXPECT_EQ(all.unverifiable, 1);
    EXPECT_EQ(all.boards, 5);
    EXPECT_EQ(all.firstPassed, 2) << "a and the board without an id";
    EXPECT_EQ(all.boardsPassed, 3) << "a, b on its second write, and the one without an id";
    ASSERT_TRUE(all.FirstPassYield());
    EXPECT_DOUBLE_EQ(*all.FirstPassYield(), 2.0 / 5);
    ASSERT_TRUE(all.BoardsPerHour());
    EXPECT_DOUBLE_EQ(*all.BoardsPerHour(), 3.0) << "three boards passed in one hour";
    EXPECT_EQ(all.from, "2026-12-14T08:00:30Z");
    EXPECT_EQ(all.to, "2026-12-14T09:00:00Z");
    const std::vector<FailureCause> causes = {{"upload", "board-lost", 2},
                                              {"settings", "refused", 1}};
    EXPECT_EQ(all.failures, causes);

    ASSERT_EQ(summary.stations.size(), 2u);
    EXPECT_EQ(summary.stations[0].station, "line-1");
    EXPECT_EQ(summary.stations[0].figures.records, 4);
    EXPECT_EQ(summary.stations[0].figures.failed, 1);
    EXPECT_EQ(summary.stations[1].station, "line-2");
    EXPECT_EQ(summary.stations[1].figures.boards, 2);
    EXPECT_EQ(summary.stations[1].figures.firstPassed, 1) << "b's first write on this station";
}

TEST(RecordSummaryTest, NoRecordsOrAShortSpanGiveNoRatesRatherThanMadeUpOnes) {
    const RecordSummary none = SummarizeRecords({});
    EXPECT_EQ(none.all.records, 0);
    EXPECT_FALSE(none.all.FirstPassYield());
    EXPECT_FALSE(none.all.BoardsPerHour());
    const RecordSummary one = SummarizeRecords({Write("2026-12-14T08:00:30Z", "s", "aa", "ok")});
    EXPECT_DOUBLE_EQ(one.all.FirstPassYield().value_or(-1), 1.0);
    EXPECT_FALSE(one.all.BoardsPerHour()) << "thirty seconds tell no rate per hour";
}

TEST(RecordSummaryTest, TheShiftHourByHourOnTheLinesOwnClock) {
    // A line nine hours ahead of UTC: 23:30Z and 00:10Z are 08:30 and 09:10 there, two hours;
    // 02:05Z is 11:05, with an hour without records between.
    const std::vector<ProductionRecord> records = {
        Write("2026-12-13T23:30:00Z", "s", "aa", "ok"),
        Write("2026-12-13T23:40:00Z", "s", "bb", "failed", "upload", "board-lost"),
        Write("2026-12-14T00:10:00Z", "s", "bb", "ok"),
        Write("2026-12-14T00:20:00Z", "s", "cc", "ok"),
        Write("2026-12-14T02:05:00Z", "s", "dd", "failed", "upload", "board-lost"),
    };
    const std::vector<HourFigures> hours = FiguresByHour(records, 9 * 3600);
    ASSERT_EQ(hours.size(), 4u);
    EXPECT_EQ(hours[0].start, *RecordSeconds("2026-12-13T23:00:00Z"));
    EXPECT_EQ(hours[0].ok, 1);
    EXPECT_EQ(hours[0].failed, 1);
    EXPECT_EQ(hours[0].firstWrites, 2);
    EXPECT_DOUBLE_EQ(hours[0].FirstPassYield().value_or(-1), 0.5);
    EXPECT_EQ(hours[1].ok, 2);
    EXPECT_EQ(hours[1].firstWrites, 1) << "b was first written the hour before";
    EXPECT_EQ(hours[2].ok + hours[2].failed, 0);
    EXPECT_FALSE(hours[2].FirstPassYield());
    EXPECT_EQ(hours[3].failed, 1);
    EXPECT_TRUE(FiguresByHour({}, 0).empty());
}

TEST(RecordSummaryTest, RecordTimesAreReadOnlyInTheFormRecordsKeep) {
    struct Case {
        const char* time;
        std::optional<double> seconds;
    };
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0.0},
        {"1970-01-02T00:00:01.5Z", 86401.5},
        {"2026-12-14T08:00:00Z", 1797235200.0},
        {"2024-02-29T00:00:00Z", 1709164800.0},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2026-12-14 08:00:00Z", std::nullopt},
        {"2026-12-14T08:00:00", std::nullopt},
        {"2026-12-14T08:00:00.Z", std::nullopt},
        {"2026-12-14T25:00:00Z", std::nullopt},
        {"2026-12-14T-1:00:00Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordSeconds(c.time), c.seconds) << c.time;
    }
}

}  // namespace
}  // namespace varnow
