#pragma once

#include "records/ProductionRecord.h"

namespace varnow {

// Where the record of every board write goes once the write has ended. The front end keeps
// it (a database, or a spool file while the database is away); it fills in the time, the
// station and the user.
class WriteRecorder {
public:
    virtual ~WriteRecorder() = default;
    virtual void Record(ProductionRecord record) = 0;
};

}  // namespace varnow
