/*
 * Runs the reboot operation and describes its result with the board's port name, then concludes
 * the command; the field "rebooted" is added only when that description is a success.
 */
#include "RebootCommand.h"

#include "ops/RebootOperation.h"

namespace varnow::cli {

int RebootCommand::OnBoard(CommandContext& context, BoardAccess& board, CliOutput::Fields& fields) {
    const auto reboot = board.Run<RebootOperation>();
    const ResultDescription described = Describe(reboot->result(), board.portName());
    return Conclude(context, board, *reboot, described, fields, [&](CliOutput::Fields& found) {
        if (described.success()) {
            found.push_back({"rebooted", true});
        }
    });
}

}  // namespace varnow::cli
