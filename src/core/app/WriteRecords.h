#pragma once

#include <optional>

#include "certs/TlsObjects.h"
#include "ops/Operation.h"
#include "records/ProductionRecord.h"
#include "session/SessionRecord.h"
#include "ui/StringTable.h"

namespace varnow {

// The record of a board write that has ended: a package, settings, the password or a TLS
// identity. Nullopt for what writes nothing (a read, a connect, a dry run). The board is
// named as the session knows it; the time, the station and the user are the recorder's.
std::optional<ProductionRecord> RecordOfWrite(const Operation& operation,
                                              const SessionRecord& session,
                                              const StringTable& strings, Language language);

// The fields an operation writes into its record (the image, the firmware, the settings, the
// certificate) into `record`: a station's one record of several writes.
void AddWrittenFields(const Operation& operation, ProductionRecord& record);

// Where its user stopped a write: each front end's text names its own way to go on.
enum class StoppedFrom { CommandLine, Desktop };

// Whether the operation writes to the board (not a read, a connect or a dry run): stopping it
// may leave the board with part of the change.
bool WritesBoard(const Operation& operation);

// What a write stopped by its user (Ctrl-C, Disconnect) leaves the board holding, as a text id:
// a partial image, the boot loader, or nothing said beyond the closed port.
int InterruptedText(const Operation& operation, StoppedFrom from = StoppedFrom::CommandLine);

// The record of a board write stopped by its user before it ended: outcome failed, result
// interrupted, and what the board may hold. Nullopt for what writes nothing.
std::optional<ProductionRecord> RecordOfInterruptedWrite(
    const Operation& operation, const SessionRecord& session, const StringTable& strings,
    Language language, StoppedFrom from = StoppedFrom::CommandLine);

}  // namespace varnow
