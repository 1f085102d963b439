#pragma once

#include <array>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "records/ProductionRecord.h"
#include "settings/SettingPairs.h"

namespace varnow {

// Where a column's value lives in a record, and so its type.
using RecordField = std::variant<std::string ProductionRecord::*, double ProductionRecord::*,
                                 int ProductionRecord::*, SettingPairs ProductionRecord::*>;

// One field of a production record as everything that keeps or shows records names it: the
// database, the CSV export, the spool and records show.
struct RecordColumn {
    const char* name;     // CSV, spool and JSON
    const char* sqlName;  // the database's column
    RecordField field;
    int schemaVersion;  // the records database's version that added it
};

// Every field of a record, in the CSV export's order: a field added later goes at the end, so
// that what reads an older export reads a newer one, and its database column is added by the
// upgrade to its schema version.
inline constexpr std::array<RecordColumn, 25> kRecordColumns{{
    {"time", "time", &ProductionRecord::time, 1},
    {"station", "station", &ProductionRecord::station, 1},
    {"user", "user_name", &ProductionRecord::user, 1},
    {"mcu_id", "mcu_id", &ProductionRecord::mcuId, 1},
    {"usb_serial", "usb_serial", &ProductionRecord::usbSerial, 1},
    {"port", "port", &ProductionRecord::port, 1},
    {"operation", "operation", &ProductionRecord::operation, 1},
    {"package", "package", &ProductionRecord::package, 1},
    {"image_sha1", "image_sha1", &ProductionRecord::imageSha1, 1},
    {"firmware", "firmware", &ProductionRecord::firmware, 1},
    {"settings", "settings", &ProductionRecord::settings, 1},
    {"certificate_sha256", "certificate_sha256", &ProductionRecord::certificateSha256, 1},
    {"certificate_subject", "certificate_subject", &ProductionRecord::certificateSubject, 1},
    {"certificate_not_before", "certificate_not_before", &ProductionRecord::certificateNotBefore,
     1},
    {"certificate_not_after", "certificate_not_after", &ProductionRecord::certificateNotAfter, 1},
    {"outcome", "outcome", &ProductionRecord::outcome, 1},
    {"result", "result", &ProductionRecord::result, 1},
    {"failed_step", "failed_step", &ProductionRecord::failedStep, 1},
    {"error", "error", &ProductionRecord::error, 1},
    {"trace", "trace", &ProductionRecord::trace, 1},
    {"seconds", "seconds", &ProductionRecord::seconds, 1},
    {"plan", "plan", &ProductionRecord::plan, 1},
    {"plan_line", "plan_line", &ProductionRecord::planLine, 1},
    {"key", "record_key", &ProductionRecord::key, 1},
    {"firmware_name", "firmware_name", &ProductionRecord::firmwareName, 2},
}};

// The records database's version: the last that added a column.
constexpr int RecordSchemaVersion() {
    int version = 0;
    for (const RecordColumn& column : kRecordColumns) {
        version = column.schemaVersion > version ? column.schemaVersion : version;
    }
    return version;
}

// A visitor from lambdas, one a field type.
template <typename... Lambdas>
struct FieldVisitor : Lambdas... {
    using Lambdas::operator()...;
};
template <typename... Lambdas>
FieldVisitor(Lambdas...) -> FieldVisitor<Lambdas...>;

// Every field that `from` holds (a text or list not empty, a number not 0) into `into`.
void CopyFilledFields(const ProductionRecord& from, ProductionRecord& into);

}  // namespace varnow
