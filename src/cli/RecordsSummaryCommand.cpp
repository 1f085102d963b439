/*
 * Computes the line's figures from the filtered records and prints them. Execute builds the filter
 * from the time and source options, queries the records, and hands them to SummarizeRecords, which
 * gives figures for all records and for each station. Under --json the whole summary is one row:
 * the all-stations figures as fields, plus a stations array. For people the all-stations figures
 * come first, then each station's figures indented by two spaces.
 */
#include "RecordsSummaryCommand.h"

#include <CLI/CLI.hpp>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

#include "RecordsCommand.h"
#include "Report.h"
#include "records/RecordSummary.h"

namespace varnow::cli {
namespace {

// An absent figure becomes JSON null rather than a number.
QJsonValue Share(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

std::string Percent(const CommandContext& context, const std::optional<double>& share) {
    if (!share) {
        return context.Text(kCliFigureUnknown);
    }
    char text[16];
    // The share is a fraction, so 0.875 prints as "87.5 %"; snprintf cuts any longer text to the
    // 16-byte buffer.
    std::snprintf(text, sizeof text, "%.1f %%", *share * 100);
    return text;
}

// One decimal place with no unit: a rate of 12.345 prints as "12.3".
std::string Rate(const CommandContext& context, const std::optional<double>& rate) {
    if (!rate) {
        return context.Text(kCliFigureUnknown);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", *rate);
    return text;
}

// Each failure cause becomes an object of its step, outcome word and count; the yield and the rate
// go through Share, so either may be null.
QJsonObject FiguresJson(const LineFigures& figures) {
    QJsonArray failures;
    for (const FailureCause& cause : figures.failures) {
        failures.append(QJsonObject{{"step", QString::fromStdString(cause.step)},
                                    {"outcome", QString::fromStdString(cause.word)},
                                    {"count", cause.count}});
    }
    return QJsonObject{{"records", figures.records},
                       {"ok", figures.ok},
                       {"failed", figures.failed},
                       {"unverifiable", figures.unverifiable},
                       {"boards", figures.boards},
                       {"boards_passed", figures.boardsPassed},
                       {"first_passed", figures.firstPassed},
                       {"first_pass_yield", Share(figures.FirstPassYield())},
                       {"boards_per_hour", Share(figures.BoardsPerHour())},
                       {"from", QString::fromStdString(figures.from)},
                       {"to", QString::fromStdString(figures.to)},
                       {"failures", failures}};
}

// The figures for people: the counts, the rates, and the causes of failures.
void ShowFigures(CommandContext& context, const LineFigures& figures, const std::string& indent) {
    context.output.Document(
        indent + context.Text(kCliSummaryRecords,
                              {std::to_string(figures.records), std::to_string(figures.ok),
                               std::to_string(figures.failed), std::to_string(figures.unverifiable),
                               figures.from, figures.to}));
    context.output.Document(
        indent + context.Text(kCliSummaryBoards,
                              {std::to_string(figures.boards), std::to_string(figures.boardsPassed),
                               Percent(context, figures.FirstPassYield()),
                               Rate(context, figures.BoardsPerHour())}));
    // With no failures the failures heading is left out as well.
    if (figures.failures.empty()) {
        return;
    }
    context.output.Document(indent + context.Text(kCliSummaryFailures));
    for (const FailureCause& cause : figures.failures) {
        // The count comes first, then the step, or "-" when the cause has none, then the outcome
        // word.
        context.output.Document(indent + "  " + std::to_string(cause.count) + "  " +
                                (cause.step.empty() ? "-" : cause.step) + ": " + cause.word);
    }
}

}  // namespace

void RecordsSummaryCommand::Define(CLI::App& command) {
    DefineTimeOptions(command, m_since, m_until);
    DefineSourceOptions(command, m_station, m_plan);
}

int RecordsSummaryCommand::Execute(CommandContext& context) {
    RecordFilter filter{.station = m_station, .plan = m_plan};
    // A refused time ends the command before the database is opened.
    if (const auto refused = FilterByTimes(context, m_since, m_until, filter)) {
        return *refused;
    }
    int status = kExitSuccess;
    const auto records = QueryRecords(context, filter, status);
    if (!records) {
        return status;
    }
    const RecordSummary summary = SummarizeRecords(*records);
    if (context.output.json()) {
        QJsonArray stations;
        for (const StationFigures& station : summary.stations) {
            QJsonObject object = FiguresJson(station.figures);
            object.insert("station", QString::fromStdString(station.station));
            stations.append(object);
        }
        QJsonObject all = FiguresJson(summary.all);
        CliOutput::Fields fields;
        // The all-stations figures are flattened into the row's own fields, so a JSON reader finds
        // records, ok and the rest at the top, with stations beside them.
        for (auto it = all.begin(); it != all.end(); ++it) {
            fields.push_back({it.key().toStdString(), it.value()});
        }
        fields.push_back({"stations", stations});
        context.output.Row("summary", fields);
    } else if (summary.all.records == 0) {
        context.output.Document(context.Text(kCliSummaryNoRecords));
    } else {
        ShowFigures(context, summary.all, "");
        for (const StationFigures& station : summary.stations) {
            context.output.Document(context.Text(kCliSummaryStation, {station.station}));
            ShowFigures(context, station.figures, "  ");
        }
    }
    // The result counts the records read, whatever was printed.
    return Finish(context, kExitSuccess, "summarized",
                  {{"records", static_cast<int>(records->size())}}, std::nullopt);
}

}  // namespace varnow::cli
