/*
 * Merges one record into another column by column. Each field whose value differs from its type's
 * default, such as an empty text or a 0, overwrites the target.
 */
#include "records/RecordColumns.h"

namespace varnow {

void CopyFilledFields(const ProductionRecord& from, ProductionRecord& into) {
    for (const RecordColumn& column : kRecordColumns) {
        std::visit(
            [&](auto ProductionRecord::*field) {
                using Value = std::remove_reference_t<decltype(from.*field)>;
                if (from.*field != Value{}) {
                    into.*field = from.*field;
                }
            },
            column.field);
    }
}

}  // namespace varnow
