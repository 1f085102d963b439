/*
 * Shows a text column of line figures beside a chart of the shift. Show takes one LineState
 * snapshot and rewrites every label from UiText patterns, using Rate for numbers that may be
 * missing. It then hands the hours to ShowChart, which builds a new QChart each time and retires
 * the previous one. The labels and the chart view are children of this widget, so Qt frees them
 * with it.
 */
#include "StationFigures.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include "Look.h"
#include "ui/StringTable.h"

namespace varnow::gui {
namespace {

// At most this many failure causes are listed, taken in the order `today.failures` gives them; the
// rest are not shown.
constexpr int kCausesShown = 5;

// FillPlaceholders works on std::string, so the pattern goes out to std::string and the result
// comes back as a QString.
QString Filled(const QString& pattern, const std::vector<std::string>& args) {
    return QString::fromStdString(FillPlaceholders(pattern.toStdString(), args));
}

}  // namespace

StationFigures::StationFigures(const UiText& ui, QWidget* parent)
    : QWidget(parent),
      m_ui(ui),
      m_run(new QLabel(this)),
      m_today(new QLabel(this)),
      m_plan(new QLabel(this)),
      m_records(new QLabel(this)),
      m_causes(new QLabel(this)),
      m_chartView(new QChartView(this)) {
    // The run and today lines get a larger 15 px font. The three wrapping labels below them keep
    // the plain dialog font.
    QFont large = DialogFont(true);
    large.setPixelSize(15);
    for (QLabel* label : {m_run, m_today}) {
        label->setFont(large);
    }
    for (QLabel* label : {m_plan, m_records, m_causes}) {
        label->setFont(DialogFont());
        label->setWordWrap(true);
    }
    // The causes label gets the column's spare height (stretch 1 below), so top alignment keeps
    // its list just under the records line.
    m_causes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_chartView->setMinimumSize(360, 180);
    m_chartView->setRenderHint(QPainter::Antialiasing);

    auto* text = new QVBoxLayout;
    text->addWidget(m_run);
    text->addWidget(m_today);
    text->addWidget(m_plan);
    text->addWidget(m_records);
    text->addWidget(m_causes, 1);
    // The row takes `this` as parent and becomes the widget's layout. The text column and the
    // chart get equal stretch, so they split the width evenly.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(text, 1);
    row->addWidget(m_chartView, 1);
}

// A missing value shows the unknown-figure text. For example, 0.953 with `percent` gives "95.3 %",
// and 12.0 without it gives "12.0".
QString StationFigures::Rate(const std::optional<double>& value, bool percent) const {
    if (!value) {
        return m_ui(kTextFigureUnknown);
    }
    return percent ? QString::number(*value * 100, 'f', 1) + " %" : QString::number(*value, 'f', 1);
}

void StationFigures::Show(const LineState& state) {
    const auto count = [](int value) { return std::to_string(value); };
    // The run pattern takes five values (passed, failed, skipped, yield, boards per hour). The
    // today pattern below takes four, with no skipped count.
    m_run->setText(Filled(m_ui(kTextFiguresRun),
                          {count(state.run.ok), count(state.run.failed), count(state.runSkipped),
                           Rate(state.run.FirstPassYield(), true).toStdString(),
                           Rate(state.run.BoardsPerHour(), false).toStdString()}));
    m_today->setText(
        Filled(m_ui(kTextFiguresToday), {count(state.today.ok), count(state.today.failed),
                                         Rate(state.today.FirstPassYield(), true).toStdString(),
                                         Rate(state.today.BoardsPerHour(), false).toStdString()}));
    // The plan line appears only while a plan row count is known; otherwise it is hidden.
    if (state.planRowsLeft) {
        // Low: fewer rows than boards in the sockets, or than the threshold chosen.
        const int below = std::max(state.planWarnBelow, state.boardsInSockets);
        const bool low = *state.planRowsLeft < below;
        m_plan->setText(
            low ? Filled(m_ui(kTextFiguresPlanLow), {count(*state.planRowsLeft), count(below)})
                : Filled(m_ui(kTextFiguresPlanRows), {count(*state.planRowsLeft)}));
        // The empty style sheet clears the red bold left over from an earlier low warning.
        m_plan->setStyleSheet(low ? "color: #B00000; font-weight: bold;" : "");
        m_plan->show();
    } else {
        m_plan->hide();
    }
    // While records are down the label shows the spooled count and the spool; otherwise it shows
    // the database. databaseText() reads back whichever was set.
    m_records->setText(state.recordsDown ? Filled(m_ui(kTextFiguresRecordsDown),
                                                  {count(state.spooled), state.spool})
                                         : Filled(m_ui(kTextFiguresRecordsUp), {state.database}));
    m_records->setStyleSheet(state.recordsDown ? "color: #B00000;" : "");
    QString causes = m_ui(kTextFiguresCauses) + ":";
    int shown = 0;
    for (const FailureCause& cause : state.today.failures) {
        // The post-increment compares the count before this cause. With 5, causes 0 to 4 are
        // added, and the sixth pass breaks before adding anything.
        if (shown++ == kCausesShown) {
            break;
        }
        // A cause with no step shows "-" in place of the step name.
        causes +=
            "\n  " + QString::number(cause.count) + "  " +
            QString::fromStdString((cause.step.empty() ? "-" : cause.step) + ": " + cause.word);
    }
    m_causes->setText(causes);
    ShowChart(state.hours);
}

void StationFigures::ShowChart(const std::vector<HourFigures>& hours) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(2, 2, 2, 2));
    auto* passed = new QBarSet(m_ui(kTextChartBoardsPerHour));
    auto* yield = new QLineSeries;
    yield->setName(m_ui(kTextChartYield));
    yield->setPointsVisible(true);  // a shift's first hour is one point, which draws no line
    QStringList labels;
    // Starting at 1 keeps the count axis from being 0..0 when no board passed or there are no
    // hours.
    int most = 1;
    for (std::size_t i = 0; i < hours.size(); ++i) {
        const HourFigures& hour = hours[i];
        *passed << hour.ok;
        most = std::max(most, hour.ok);
        // The label is the hour's start in local time as two digits; `start` is seconds since the
        // epoch.
        labels << QDateTime::fromSecsSinceEpoch(static_cast<qint64>(hour.start)).toString("HH");
        // An hour without a yield gets no point. The x value is the hour's index, so each point
        // sits over its own bar category.
        if (const auto share = hour.FirstPassYield()) {
            // The share is scaled by 100 to fit the 0..100 percent axis on the right.
            yield->append(static_cast<qreal>(i), *share * 100);
        }
    }
    auto* bars = new QBarSeries;
    bars->append(passed);
    chart->addSeries(bars);
    chart->addSeries(yield);
    auto* hoursAxis = new QBarCategoryAxis;
    hoursAxis->append(labels);
    auto* countAxis = new QValueAxis;
    countAxis->setRange(0, most);
    countAxis->setLabelFormat("%d");
    auto* percentAxis = new QValueAxis;
    percentAxis->setRange(0, 100);
    percentAxis->setLabelFormat("%d");
    // Series and axes must both be on the chart before attachAxis links them. The bars use the
    // hours and count axes; the yield line uses the hours and percent axes.
    chart->addAxis(hoursAxis, Qt::AlignBottom);
    chart->addAxis(countAxis, Qt::AlignLeft);
    chart->addAxis(percentAxis, Qt::AlignRight);
    bars->attachAxis(hoursAxis);
    bars->attachAxis(countAxis);
    yield->attachAxis(hoursAxis);
    yield->attachAxis(percentAxis);
    // setChart releases the previous chart without deleting it, so it is deleted here, after the
    // view already holds the new one.
    QChart* old = m_chartView->chart();
    m_chartView->setChart(chart);
    delete old;
}

}  // namespace varnow::gui
