#include "DesktopRecords.h"

#include "CVarnoWDlg.h"
#include "files/Utf8Path.h"
#include "ui/MessageIds.h"

namespace varnow::gui {

DesktopRecords::DesktopRecords(CVarnoWDlg& window, const std::string& address,
                               const std::filesystem::path& dataFolder)
    : m_window(window) {
    const std::filesystem::path spool = platform::DefaultSpool(dataFolder);
    std::string problem;
    const std::optional<RecordsAddress> parsed =
        ParseRecordsAddress(address, platform::DefaultRecordsFile(dataFolder), problem);
    auto tell = [&window](const OutcomeText& note) { window.ShowRecordsNote(note); };
    // With an address refused, no database is asked: every record waits in the spool.
    RecordsAddress unusable;
    unusable.file = address;  // never opened: it only names what was given
    m_keeper = std::make_unique<platform::RecordKeeper>(parsed.value_or(unusable), spool);
    m_recorder =
        std::make_unique<platform::TellingRecorder>(*m_keeper, kDesktopRecordSpooled, tell);
    m_window.SetRecorder(m_recorder.get());
    if (!parsed) {
        m_keeper->MarkDown(problem);
        tell(OutcomeText{kDesktopRecordsAddressRefused, {address, problem, Utf8Of(spool)}});
        return;
    }
    if (parsed->TlsOptional()) {
        // Said once, as a warning the user answers: the address itself lets the password go
        // in clear.
        m_window.messages().Show(kRecordsTlsOptional, MessageStyle::Warning, {parsed->TlsMode()});
    }
    m_keeper->RetryEvery(kRetryMs);
    if (!m_keeper->Open()) {
        tell(OutcomeText{kDesktopRecordsAway,
                         {m_keeper->address().Display(), m_keeper->problem(), Utf8Of(spool)}});
        return;
    }
    m_keeper->SendSpool();
}

DesktopRecords::~DesktopRecords() {
    m_window.SetRecorder(nullptr);
}

}  // namespace varnow::gui
