#include "app/WriteRecords.h"

#include "files/Utf8Path.h"
#include "records/RecordColumns.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

// What a stopped write may leave, by where it was stopped from: nothing said beyond the
// closed port, a partial image, the boot loader.
struct InterruptedTexts {
    int closed;
    int image;
    int bootLoader;
};
constexpr InterruptedTexts kCommandLineTexts{kCliInterrupted, kCliInterruptedInImage,
                                             kCliInterruptedInFirmware};
constexpr InterruptedTexts kDesktopTexts{kGuiStopped, kGuiStoppedInImage, kGuiStoppedInFirmware};

// What every record of a write holds: its name, the board, the package.
ProductionRecord RecordOf(const RecordedWrite& write, const SessionRecord& session) {
    ProductionRecord record;
    record.operation = write.operation;
    record.mcuId = session.mcuId;
    record.port = session.portName;
    record.package = write.package;
    return record;
}

}  // namespace

bool WritesBoard(const Operation& operation) {
    return operation.recordedAs().has_value();
}

int InterruptedText(const Operation& operation, StoppedFrom from) {
    const InterruptedTexts& texts =
        from == StoppedFrom::Desktop ? kDesktopTexts : kCommandLineTexts;
    switch (operation.stoppedIn()) {
        case StoppedIn::BootLoader:
            return texts.bootLoader;
        case StoppedIn::Image:
            return texts.image;
        case StoppedIn::Nothing:
            break;
    }
    return texts.closed;
}

std::optional<ProductionRecord> RecordOfInterruptedWrite(const Operation& operation,
                                                         const SessionRecord& session,
                                                         const StringTable& strings,
                                                         Language language, StoppedFrom from) {
    const std::optional<RecordedWrite> write = operation.recordedAs();
    if (!write) {
        return std::nullopt;
    }
    ProductionRecord record = RecordOf(*write, session);
    record.outcome = "failed";
    record.result = "interrupted";
    record.failedStep = write->step;
    record.error = strings.Text(InterruptedText(operation, from), language);
    return record;
}

std::optional<ProductionRecord> RecordOfWrite(const Operation& operation,
                                              const SessionRecord& session,
                                              const StringTable& strings, Language language) {
    const std::optional<RecordedWrite> write = operation.recordedAs();
    if (!write) {
        return std::nullopt;
    }
    const ResultDescription described = operation.Described();
    ProductionRecord record = RecordOf(*write, session);
    record.result = described.word;
    record.outcome = described.recorded();
    if (!described.success()) {
        record.failedStep = described.step.empty() ? write->step : described.step;
        if (described.failure) {
            record.error = FillPlaceholders(strings.Text(described.failure->stringId, language),
                                            described.failure->args);
        }
        record.trace = Utf8Of(operation.report().trace);
    }
    record.seconds = operation.report().seconds;
    operation.FillRecord(record);
    return record;
}

void AddWrittenFields(const Operation& operation, ProductionRecord& record) {
    ProductionRecord own;
    operation.FillRecord(own);
    CopyFilledFields(own, record);
}

}  // namespace varnow
