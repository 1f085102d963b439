#pragma once

#include <QLabel>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "UiText.h"
#include "records/RecordSummary.h"

class QChart;
class QChartView;

namespace varnow::gui {

// What the line's figures show at a moment.
struct LineState {
    LineFigures run;     // this run's records
    int runSkipped = 0;  // boards of this run skipped as written before (they make no record)
    LineFigures today;   // today's records of this station
    std::vector<HourFigures> hours;   // today, hour by hour
    std::optional<int> planRowsLeft;  // with a plan of the records database
    int planWarnBelow = 0;            // the plan is low below this many rows
    int boardsInSockets = 0;
    bool recordsDown = false;
    int spooled = 0;
    std::string spool;
    std::string database;  // the database, as it is shown
};

// The line's figures at the top of the station window: this run and today (passed, failed,
// skipped, first-pass yield, boards per hour), the plan rows left (a warning when they run
// low), the records database's state, a chart of the shift hour by hour, and the most
// frequent causes of failure.
class StationFigures : public QWidget {
public:
    explicit StationFigures(const UiText& ui, QWidget* parent = nullptr);

    void Show(const LineState& state);
    QString databaseText() const { return m_records->text(); }

private:
    QString Rate(const std::optional<double>& value, bool percent) const;
    void ShowChart(const std::vector<HourFigures>& hours);

    const UiText& m_ui;
    QLabel* m_run;
    QLabel* m_today;
    QLabel* m_plan;
    QLabel* m_records;
    QLabel* m_causes;
    QChartView* m_chartView;
};

}  // namespace varnow::gui
