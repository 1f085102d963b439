/*
 * Reads the board's product information and turns it into report fields. OnBoard runs the read and
 * passes the result to Conclude, whose callback adds the product fields only when the read
 * succeeded. ProductFields replaces each value the read flagged as unreadable: with null for JSON
 * output, or with the localized unreadable text otherwise. Version and size come from info.fib()
 * and appear only when they are present and the FIB id was not flagged.
 */
#include "InfoCommand.h"

#include <QJsonArray>
#include <algorithm>

#include "info/DurationText.h"
#include "info/ValueForms.h"
#include "ops/InfoOperations.h"

namespace varnow::cli {
namespace {

CliOutput::Fields ProductFields(CommandContext& context, const ProductInfoResult& result) {
    const ProductInfo& info = result.info;
    // Looks the given name up in the read's list of damaged values.
    const auto unreadable = [&](const char* name) {
        return NamedUnreadable(result.unreadable, name);
    };
    // A value that came damaged is not passed on as if the board had said it.
    const QJsonValue missing =
        context.output.json() ? QJsonValue(QJsonValue::Null)
                              : QJsonValue(QString::fromStdString(context.Text(kTextUnreadable)));
    const FibInfo fib = info.fib();
    // The pattern itself: its fields are filled by DurationText, not as placeholders.
    const std::string pattern = context.strings.Text(kTextUptimePattern, context.options.language);
    // Both uptime fields depend on the single "uptime" name, so the text and the seconds are
    // replaced together. product_name is never replaced.
    CliOutput::Fields fields{
        {"product_name", Json(info.productName)},
        {"kofs_name", unreadable("kofs_name") ? missing : Json(info.kofsName)},
        {"uptime",
         unreadable("uptime") ? missing : Json(DurationText(pattern, info.uptimeSeconds()))},
        {"uptime_seconds",
         unreadable("uptime") ? missing : QJsonValue(static_cast<double>(info.uptimeSeconds()))},
        {"mac", unreadable("mac") ? missing : Json(info.mac)},
        {"firmware_name", unreadable("firmware_name") ? missing : Json(info.firmwareName)},
        {"fib_id", unreadable("fib_id") ? missing : Json(info.fibId)},
    };
    // A FIB id flagged as unreadable suppresses both version and size, even when fib() yielded
    // them.
    if (fib.version && !unreadable("fib_id")) {
        // Version 1.2.3 becomes [1,2,3] in JSON and "1.2.3" as text.
        const FirmwareVersion& v = *fib.version;
        // Three numbers for scripts; one text for people.
        fields.push_back(
            {"version", context.output.json()
                            ? QJsonValue(QJsonArray{v.major, v.minor, v.patch})
                            : Json(std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                                   std::to_string(v.patch))});
    }
    if (fib.sizeKib && !unreadable("fib_id")) {
        fields.push_back({"size_kib", *fib.sizeKib});
    }
    return fields;
}

}  // namespace

int InfoCommand::OnBoard(CommandContext& context, BoardAccess& board, CliOutput::Fields& fields) {
    const auto read = board.Run<ReadProductInfoOperation>();
    const ProductInfoResult& result = read->result();
    return Conclude(context, board, *read, read->Described(), fields,
                    [&](CliOutput::Fields& found) {
                        // Any other outcome adds no product fields; Conclude still reports the
                        // outcome itself.
                        if (result.outcome.code == ProductInfoOutcome::Read) {
                            const CliOutput::Fields product = ProductFields(context, result);
                            found.insert(found.end(), product.begin(), product.end());
                        }
                    });
}

}  // namespace varnow::cli
