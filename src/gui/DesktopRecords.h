#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "RecordKeeper.h"
#include "TellingRecorder.h"

namespace varnow::gui {

class CVarnoWDlg;

// The desktop tool's production records: the database `address` names ($VARNOW_RECORDS), else
// the data folder's file. A record that cannot be stored waits in the data folder's spool,
// which is sent when the database answers again (asked at a write, at most once a minute) or
// at the next start; the window's status line says so each time, and at start when the
// database cannot be reached or its address is refused.
class DesktopRecords {
public:
    DesktopRecords(CVarnoWDlg& window, const std::string& address,
                   const std::filesystem::path& dataFolder);
    ~DesktopRecords();
    DesktopRecords(const DesktopRecords&) = delete;
    DesktopRecords& operator=(const DesktopRecords&) = delete;

    static constexpr int kRetryMs = 60000;

private:
    CVarnoWDlg& m_window;
    std::unique_ptr<platform::RecordKeeper> m_keeper;
    std::unique_ptr<platform::TellingRecorder> m_recorder;
};

}  // namespace varnow::gui
