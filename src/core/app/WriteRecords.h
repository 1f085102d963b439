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

// A certificate's fingerprint, subject and validity into a record.
void RecordCertificate(ProductionRecord& record, const Certificate& certificate);

}  // namespace varnow
