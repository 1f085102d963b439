#include "Report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "BoardAccess.h"
#include "app/WriteRecords.h"
#include "files/Utf8Path.h"

namespace varnow::cli {

int Finish(CommandContext& context, ExitStatus status, const std::string& outcome,
           CliOutput::Fields fields, const std::optional<OutcomeText>& error,
           const Operation* operation) {
    std::string text;
    if (status != kExitSuccess) {
        text = error ? context.Text(error->stringId, error->args)
                     : "the command failed (" + outcome + ")";
        // What went over the line is kept for whoever looks into the failure.
        if (operation != nullptr && !operation->report().trace.empty()) {
            const std::string trace = Utf8Of(operation->report().trace);
            fields.push_back({"trace", Json(trace)});
            text += " " + context.Text(kCliTraceSaved, {trace});
        }
    }
    // The result is the last event of a JSON stream; for people the error line comes last.
    const bool errorFirst = context.output.json();
    if (status != kExitSuccess && errorFirst) {
        context.output.Error(text);
    }
    context.output.Result(status, outcome, fields);
    if (status != kExitSuccess && !errorFirst) {
        context.output.Error(text);
    }
    return status;
}

int Finish(CommandContext& context, const ResultDescription& described, CliOutput::Fields fields,
           const Operation* operation) {
    return Finish(context, described.status, described.word, std::move(fields), described.failure,
                  operation);
}

int Conclude(CommandContext& context, BoardAccess& board, const Operation& operation,
             const ResultDescription& described, CliOutput::Fields& fields,
             const std::function<void(CliOutput::Fields&)>& found) {
    if (board.interrupted()) {
        return FinishInterrupted(context, InterruptedText(operation), fields);
    }
    if (found) {
        found(fields);
    }
    return Finish(context, described, fields, &operation);
}

int FinishInterrupted(CommandContext& context, int textId, CliOutput::Fields fields) {
    return Finish(context, kExitInterrupted, "interrupted", std::move(fields),
                  OutcomeText{textId, {}});
}

std::optional<std::string> PackageUnreadable(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    if (type == std::filesystem::file_type::directory) {
        return std::strerror(EISDIR);
    }
    // A pipe or a device is never opened: one with nobody at its other end would wait for
    // ever. (A path that is not there is left to the open, which says why.)
    if (!error && type != std::filesystem::file_type::regular) {
        return "not a regular file";
    }
#ifdef _WIN32
    std::FILE* file =
        ::_wfopen(path.c_str(), L"rb");  // the path as typed, not in the ANSI code page
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (file == nullptr) {
        return std::strerror(errno);
    }
    std::fclose(file);
    return std::nullopt;
}

}  // namespace varnow::cli
