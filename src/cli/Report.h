#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ExitStatus.h"
#include "Subcommand.h"
#include "ops/Operation.h"
#include "session/ResultDescription.h"
#include "ui/MessageIds.h"

namespace varnow::cli {

class BoardAccess;

// Ends a command: its result, and for a failure one last "error:" line that says what failed,
// what the board may hold and what to do next, with the trace the operation saved. Returns the
// status.
int Finish(CommandContext& context, ExitStatus status, const std::string& outcome,
           CliOutput::Fields fields, const std::optional<OutcomeText>& error,
           const Operation* operation = nullptr);

// Ends a command with an operation's end, as its result describes it.
int Finish(CommandContext& context, const ResultDescription& described, CliOutput::Fields fields,
           const Operation* operation);

// The one end of a command that ran `operation` on the board: interrupted (the port is closed,
// and what the board may hold is told), or as `described` says, after `found` has added what
// the operation found to the fields.
int Conclude(CommandContext& context, BoardAccess& board, const Operation& operation,
             const ResultDescription& described, CliOutput::Fields& fields,
             const std::function<void(CliOutput::Fields&)>& found = {});

// Ends a command that its user interrupted (the port is closed already); `textId` says what
// state the board may be in.
int FinishInterrupted(CommandContext& context, int textId, CliOutput::Fields fields);

// Why a package file cannot be read, in the system's words; nullopt when it can.
std::optional<std::string> PackageUnreadable(const std::filesystem::path& path);

inline QJsonValue Json(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace varnow::cli
