#include "IdentifyCommand.h"

#include "info/ValueForms.h"

namespace varnow::cli {

int IdentifyCommand::OnBoard(CommandContext& context, BoardAccess& board,
                             CliOutput::Fields& fields) {
    const SessionRecord& session = board.session().board();
    fields.push_back({"isp", session.isp});
    if (session.isp) {
        // A board in its boot loader is found, but not identified: it runs no script.
        return Finish(context, kExitIspMode, "isp-mode", fields, OutcomeText{kErrInBootLoader});
    }
    // An FIB id damaged on its way is not passed on as the board's.
    const bool fibSound = IsFibId(session.fibId);
    fields.push_back({"fib_id", fibSound                ? Json(session.fibId)
                                : context.output.json() ? QJsonValue(QJsonValue::Null)
                                                        : Json(context.Text(kTextUnreadable))});
    fields.push_back({"mcu_id", Json(session.mcuId)});
    fields.push_back({"login", session.login});
    if (!fibSound) {
        return Finish(context, kExitValuesUnreadable, "unreadable", fields,
                      OutcomeText{kErrValuesUnreadable, {"fib_id"}});
    }
    return Finish(context, kExitSuccess, "identified", fields, std::nullopt);
}

}  // namespace varnow::cli
