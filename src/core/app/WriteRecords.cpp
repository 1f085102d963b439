#include "app/WriteRecords.h"

#include "certs/CertificateReport.h"
#include "ops/CertificateOperations.h"
#include "ops/PasswordOperation.h"
#include "ops/SettingsOperations.h"
#include "ops/WritePackageOperation.h"
#include "records/RecordedSettings.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

// A record of how an operation ended, as its result describes it; `step` is the step a
// failure is recorded in when the description names none.
ProductionRecord Ended(const Operation& operation, const SessionRecord& session, const char* name,
                       const ResultDescription& described, const char* step,
                       const StringTable& strings, Language language) {
    ProductionRecord record;
    record.operation = name;
    record.mcuId = session.mcuId;
    record.port = session.portName;
    record.result = described.word;
    record.outcome = described.recorded();
    if (!described.success()) {
        record.failedStep = described.step.empty() ? step : described.step;
        if (described.failure) {
            record.error = FillPlaceholders(strings.Text(described.failure->stringId, language),
                                            described.failure->args);
        }
        record.trace = operation.report().trace.string();
    }
    record.seconds = operation.report().seconds;
    return record;
}

std::optional<ProductionRecord> OfPackage(const WritePackageOperation& write,
                                          const SessionRecord& session, const StringTable& strings,
                                          Language language) {
    const WriteResult& result = write.result();
    if (write.dryRun()) {
        return std::nullopt;
    }
    const std::string package = write.package().packagePath().string();
    ProductionRecord record =
        Ended(write, session, write.part() == PackagePart::FirmwareOnly ? "firmware" : "upload",
              Describe(result, session.portName, package), "upload", strings, language);
    record.package = write.package().packagePath().filename().string();
    record.imageSha1 = result.imageHash;
    if (result.firmware) {
        record.firmware = OutcomeName(result.firmware->code);
        record.firmwareName = result.firmwareName;
    }
    return record;
}

std::optional<ProductionRecord> OfSettings(const ApplySettingsOperation& apply,
                                           const SessionRecord& session, const StringTable& strings,
                                           Language language) {
    const SettingsResult& result = apply.result();
    if (apply.change().dryRun || result.outcome == SettingsOutcome::DryRun) {
        return std::nullopt;
    }
    ProductionRecord record =
        Ended(apply, session, "settings", Describe(result), "settings", strings, language);
    record.settings = apply.change().kind == SettingsChange::Kind::Pairs
                          ? RecordedSettings(apply.change().pairs)
                          : RecordedChanges(result.changes);
    return record;
}

std::optional<ProductionRecord> OfPassword(const PasswordOperation& change,
                                           const SessionRecord& session, const StringTable& strings,
                                           Language language) {
    ProductionRecord record = Ended(change, session, "password", Describe(change.result()),
                                    "password", strings, language);
    record.settings = {{"admin.password", change.deleting() ? "deleted" : kSecretRecordedAs}};
    return record;
}

std::optional<ProductionRecord> OfIdentity(const StoreIdentityOperation& store,
                                           const SessionRecord& session, const StringTable& strings,
                                           Language language) {
    const IdentityResult& result = store.result();
    if (store.dryRun() || result.outcome == IdentityOutcome::DryRun) {
        return std::nullopt;
    }
    ProductionRecord record =
        Ended(store, session, "certificate", Describe(result), "certificate", strings, language);
    if (result.certificate) {
        RecordCertificate(record, *result.certificate);
    }
    return record;
}

// A write stopped before its end: what it was, and the step it stopped in.
struct StoppedWrite {
    const char* operation;
    const char* step;
};

std::optional<StoppedWrite> StoppedWriteOf(const Operation& operation) {
    if (const auto* write = dynamic_cast<const WritePackageOperation*>(&operation)) {
        if (write->dryRun()) {
            return std::nullopt;
        }
        return StoppedWrite{write->part() == PackagePart::FirmwareOnly ? "firmware" : "upload",
                            write->bootLoaderReached() ? "firmware" : "upload"};
    }
    if (dynamic_cast<const ApplySettingsOperation*>(&operation) != nullptr) {
        return StoppedWrite{"settings", "settings"};
    }
    if (dynamic_cast<const PasswordOperation*>(&operation) != nullptr) {
        return StoppedWrite{"password", "password"};
    }
    if (dynamic_cast<const StoreIdentityOperation*>(&operation) != nullptr) {
        return StoppedWrite{"certificate", "certificate"};
    }
    return std::nullopt;
}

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

}  // namespace

void RecordCertificate(ProductionRecord& record, const Certificate& certificate) {
    const CertificateSummary summary = SummariseCertificate(certificate);
    record.certificateSha256 = summary.sha256;
    record.certificateSubject = summary.subject;
    record.certificateNotBefore = summary.notBefore;
    record.certificateNotAfter = summary.notAfter;
}

bool WritesBoard(const Operation& operation) {
    return StoppedWriteOf(operation).has_value();
}

int InterruptedText(const Operation& operation, StoppedFrom from) {
    const InterruptedTexts& texts =
        from == StoppedFrom::Desktop ? kDesktopTexts : kCommandLineTexts;
    const auto* write = dynamic_cast<const WritePackageOperation*>(&operation);
    // The boot loader is named only when the board was sent there.
    return write == nullptr             ? texts.closed
           : write->bootLoaderReached() ? texts.bootLoader
           : write->imageTouched()      ? texts.image
                                        : texts.closed;
}

std::optional<ProductionRecord> RecordOfInterruptedWrite(const Operation& operation,
                                                         const SessionRecord& session,
                                                         const StringTable& strings,
                                                         Language language, StoppedFrom from) {
    const std::optional<StoppedWrite> stopped = StoppedWriteOf(operation);
    if (!stopped) {
        return std::nullopt;
    }
    ProductionRecord record;
    record.operation = stopped->operation;
    record.mcuId = session.mcuId;
    record.port = session.portName;
    record.outcome = "failed";
    record.result = "interrupted";
    record.failedStep = stopped->step;
    record.error = strings.Text(InterruptedText(operation, from), language);
    if (const auto* write = dynamic_cast<const WritePackageOperation*>(&operation)) {
        record.package = write->package().packagePath().filename().string();
    }
    return record;
}

std::optional<ProductionRecord> RecordOfWrite(const Operation& operation,
                                              const SessionRecord& session,
                                              const StringTable& strings, Language language) {
    if (const auto* write = dynamic_cast<const WritePackageOperation*>(&operation)) {
        return OfPackage(*write, session, strings, language);
    }
    if (const auto* apply = dynamic_cast<const ApplySettingsOperation*>(&operation)) {
        return OfSettings(*apply, session, strings, language);
    }
    if (const auto* change = dynamic_cast<const PasswordOperation*>(&operation)) {
        return OfPassword(*change, session, strings, language);
    }
    if (const auto* store = dynamic_cast<const StoreIdentityOperation*>(&operation)) {
        return OfIdentity(*store, session, strings, language);
    }
    return std::nullopt;
}

}  // namespace varnow
