/*
 * Opens the board a command names and runs the start that every board command shares.
 * OpenChosenBoard reads the password first, then settles on one port: the --port argument, with
 * any serial link followed and resolved against the listed ports, or else the single port found.
 * Execute calls the command's Prepare, opens the records when the command writes, then opens and
 * connects the board. It hands over to OnBoard only when the connection succeeded or a wanted boot
 * loader answered. Each refusal is reported through Finish, and its status is returned.
 */
#include "BoardCommand.h"

#include "PortDiscovery.h"
#include "RecordsAccess.h"
#include "Secrets.h"
#include "link/PortIdentity.h"

namespace varnow::cli {

// Every early nullptr leaves the already reported exit status in status, so the caller only has to
// return it.
std::unique_ptr<BoardAccess> OpenChosenBoard(CommandContext& context, int& status) {
    const SecretRead password =
        ReadBoardPassword(context.options.password, context.options.passwordFromEnvironment);
    // The password is checked before any port is listed or opened, so a missing secret costs no
    // port work.
    if (password.problem) {
        status = Finish(context, kExitUsage, "no-password", {}, password.problem);
        return nullptr;
    }
    std::string port = context.options.port;
    if (!port.empty()) {
        const std::optional<std::string> named =
            ResolvePortArgument(platform::FollowSerialLink(port), context.listPorts());
        if (!named) {
            status =
                Finish(context, kExitNoPort, "no-port", {}, OutcomeText{kCliNoPortMatches, {port}});
            return nullptr;
        }
        port = *named;
    } else {
        const auto ports = context.listPorts();
        // With no port, or with two or more, the names found are noted (none for zero) and the
        // command ends with kExitNoPort; only exactly one port is taken.
        if (ports.size() != 1) {
            for (const auto& found : ports) {
                context.output.Note("  " + found.name);
            }
            const int text = ports.empty() ? kCliNoBoardPort : kCliSeveralBoardPorts;
            status = Finish(context, kExitNoPort, "no-port", {}, OutcomeText{text, {}});
            return nullptr;
        }
        port = ports.front().name;
    }
    return context.openBoard(port, password.secret);
}

int BoardCommand::Execute(CommandContext& context) {
    if (const std::optional<int> refused = Prepare(context)) {
        return *refused;
    }
    int status = kExitSuccess;
    // The records are opened first; when the database cannot be reached, the records of
    // this command's writes are kept in the spool (and the earlier spooled ones wait).
    std::unique_ptr<platform::RecordKeeper> records;
    if (Writes()) {
        records = RecordsOf(context, status);
        if (!records) {
            return status;
        }
        // The spool is sent only when the database opened; otherwise the earlier spooled records
        // stay queued with this command's.
        if (records->Open()) {
            records->SendSpool();
        }
    }
    const std::unique_ptr<BoardAccess> board = OpenChosenBoard(context, status);
    if (!board) {
        return status;
    }
    std::optional<platform::TellingRecorder> recorder;
    if (records) {
        // The session is given a pointer to the recorder in this frame; with no records (a command
        // that does not write) no recorder is set.
        recorder.emplace(CliRecorder(context, *records));
        board->session().SetRecorder(&*recorder);
    }
    CliOutput::Fields fields{{"port", Json(board->portName())}};
    const auto connect = board->Run<ConnectOperation>(board->portName(), TakesBootLoader());
    const ConnectReport& connected = connect->result();
    const ResultDescription described = connect->Described();
    // IspMode counts as connected only for a command that takes the boot loader; for any other
    // command that outcome ends the command.
    const bool bootLoader = connected.outcome.code == ConnectOutcome::IspMode && TakesBootLoader();
    if (board->interrupted() || (!described.success() && !bootLoader)) {
        return Conclude(context, *board, *connect, described, fields);
    }
    return OnBoard(context, *board, fields);
}

}  // namespace varnow::cli
