#pragma once

#include <functional>

#include "RecordKeeper.h"
#include "files/Utf8Path.h"
#include "session/ResultDescription.h"

namespace varnow::platform {

// A front end's recorder: every write's record goes to the keeper, and a record that could only
// be kept in the spool is told at once, as `spooledText` with the database, why it was not
// reached and the spool, for the front end to show.
class TellingRecorder : public WriteRecorder {
public:
    using Tell = std::function<void(const OutcomeText&)>;

    TellingRecorder(RecordKeeper& keeper, int spooledText, Tell tell)
        : m_keeper(keeper), m_spooledText(spooledText), m_tell(std::move(tell)) {}

    void Record(ProductionRecord record) override {
        m_keeper.Record(std::move(record));
        if (m_keeper.lastSpooled()) {
            m_tell(OutcomeText{m_spooledText,
                               {m_keeper.address().Display(), m_keeper.problem(),
                                Utf8Of(m_keeper.spool().file())}});
        }
    }

private:
    RecordKeeper& m_keeper;
    int m_spooledText;
    Tell m_tell;
};

}  // namespace varnow::platform
