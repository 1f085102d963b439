/*
 * Reads the board's network information and reports it as JSON fields or as a text document. On
 * success, OnBoard's callback builds the people's reports from a copy with unreadable values
 * marked. It then either flattens the top-level keys of NetworkObject into the found fields, or
 * prints the three reports as one document. NetworkObject keeps the raw values, nulls each
 * unreadable one by its dotted name, and carries the reports alongside.
 */
#include "NetInfoCommand.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

#include "info/DurationText.h"
#include "info/ValueForms.h"
#include "ops/InfoOperations.h"
#include "session/ResultDescription.h"

namespace varnow::cli {
namespace {

// Each line becomes one JSON string, in the same order.
QJsonArray Lines(const std::vector<std::string>& lines) {
    QJsonArray array;
    for (const std::string& line : lines) {
        array.append(Json(line));
    }
    return array;
}

QJsonObject NetworkObject(const NetworkInfoResult& result, const NetworkReports& reports) {
    const NetworkInfo& info = result.info;
    // A value that came damaged is null, never what the line made of it.
    const auto value = [&](const char* name, QJsonValue given) {
        // The dotted name is looked up in result.unreadable; for example, "ipv4.dns" being listed
        // nulls name_server.
        return NamedUnreadable(result.unreadable, name) ? QJsonValue(QJsonValue::Null) : given;
    };
    // "operative" is true whenever the mode text is non-empty and is never nulled. signal_dbm is
    // the negated LeadingDecimal of the signal text. "unreadable" lists every flagged name, so a
    // script can tell a null value from an empty one.
    return QJsonObject{
        {"ipv4", QJsonObject{{"address", value("ipv4.address", Json(info.ipv4Address))},
                             {"netmask", value("ipv4.netmask", Json(info.subnetMask))},
                             {"gateway", value("ipv4.gateway", Json(info.gateway))},
                             {"name_server", value("ipv4.dns", Json(info.nameServer))}}},
        {"ipv6", QJsonObject{{"link_local", value("ipv6.link_local", Json(info.linkLocal))},
                             {"global", value("ipv6.global", Json(info.global))},
                             {"prefix", value("ipv6.prefix", info.prefix6)},
                             {"gateway", value("ipv6.gateway", Json(info.gateway6))}}},
        {"conflict", QJsonObject{{"count", value("conflict.count", info.conflictCount)},
                                 {"mac", value("conflict.mac", Json(info.conflictMac))},
                                 {"seconds", value("conflict.seconds",
                                                   static_cast<double>(info.conflictSeconds))}}},
        {"wireless",
         QJsonObject{{"operative", !info.mode.empty()},
                     {"mode", value("wlan.mode", Json(info.mode))},
                     {"ssid", value("wlan.ssid", Json(info.ssid))},
                     {"signal_dbm",
                      value("wlan.signal", -static_cast<double>(LeadingDecimal(info.signal)))},
                     {"security", value("wlan.security", Json(info.security))},
                     {"certification", value("wlan.certification", Json(info.certification))},
                     {"encryption", value("wlan.encryption", Json(info.encryption))}}},
        {"arp", value("arp", Lines(info.arp))},
        {"neighbours", value("neighbours", Lines(info.neighbours))},
        {"unreadable", Lines(result.unreadable)},
        {"reports", QJsonObject{{"network", Json(reports.network)},
                                {"wireless", Json(reports.wireless)},
                                {"tables", Json(reports.tables)}}},
    };
}

std::string ForPeople(std::string text) {
    // Removes every carriage return, so text with CRLF line ends prints with plain newlines.
    std::erase(text, '\r');
    return text;
}

}  // namespace

int NetInfoCommand::OnBoard(CommandContext& context, BoardAccess& board,
                            CliOutput::Fields& fields) {
    const auto read = board.Run<ReadNetworkInfoOperation>();
    const NetworkInfoResult& result = read->result();
    return Conclude(
        context, board, *read, read->Described(), fields, [&](CliOutput::Fields& found) {
            // Any other outcome adds nothing; Conclude reports the outcome itself.
            if (result.outcome.code != NetworkInfoOutcome::Read) {
                return;
            }
            // The report for people marks what came damaged.
            const NetworkInfo shown =
                MarkUnreadable(result.info, result.unreadable, context.Text(kTextUnreadable));
            // Built from the marked copy, so the reports in both the document and the JSON
            // "reports" object show the unreadable text where values were damaged.
            const NetworkReports reports =
                BuildNetworkReports(shown, context.strings, context.options.language);
            if (context.output.json()) {
                const QJsonObject network = NetworkObject(result, reports);
                // QJsonObject iterates its keys in sorted order, so the found fields run arp,
                // conflict, ipv4, ipv6, and so on.
                for (auto it = network.begin(); it != network.end(); ++it) {
                    found.push_back({it.key().toStdString(), it.value()});
                }
            } else {
                // The three reports are separated by blank lines and end with a newline. This path
                // adds nothing to found.
                context.output.Document(ForPeople(reports.network) + "\n\n" +
                                        ForPeople(reports.wireless) + "\n\n" +
                                        ForPeople(reports.tables) + "\n");
            }
        });
}

}  // namespace varnow::cli
