#pragma once

#include <string>
#include <vector>

#include "records/ProductionRecord.h"

namespace varnow {

// Records as CSV for a spreadsheet: a header line and one line a record; settings as
// "key=value; key=value". Cells that hold a comma, a quote or a line end are quoted; a cell that
// begins with =, +, -, @, a tab or a CR (a formula to a spreadsheet) begins with ' instead, so
// that it stays text.
std::string RecordsAsCsv(const std::vector<ProductionRecord>& records);

}  // namespace varnow
