/*
 * Reads the board's settings block. When the board is in ISP mode or no port is open, it refuses
 * at once and sends nothing. Otherwise it sends "send envs", reads the reply in bulk into a buffer
 * of kEnvironmentBufferSize, and decodes it. The callback gets the decoded data only with the Read
 * outcome. Every other outcome passes empty data and shows a warning, except a lost port, which
 * shows none.
 */
#include "settings/SettingsRead.h"

#include "link/TimerIds.h"
#include "settings/EnvironmentBlock.h"
#include "ui/MessageIds.h"

namespace varnow {

void SettingsRead::Start(Done done) {
    if (m_link.session().isp) {
        m_messenger.Show(kMsgIspModeRefusal, MessageStyle::Warning);
        return done({SettingsReadOutcome::IspMode}, {});
    }
    if (!m_link.portOpen()) {
        m_messenger.Show(kMsgOpenComPort, MessageStyle::Warning);
        return done({SettingsReadOutcome::NoBoard}, {});
    }
    m_read.Start(BulkRequest{.command = "send envs\r",
                             .timeout = 3s,
                             .secrecy = Secrecy::Reply,
                             .capacity = kEnvironmentBufferSize},
                 [this, done = std::move(done)](const Outcome<BulkOutcome>& read) {
                     EnvironmentData data;
                     switch (read.code) {
                         case BulkOutcome::Read:
                             // An empty reply shows its own warning and then falls through, so the
                             // failure warning shows as well and the outcome is Undecodable.
                             if (m_read.empty()) {
                                 m_messenger.Show(kMsgNoConfigurationValue, MessageStyle::Warning);
                             } else if (DecodeEnvironmentBytes(m_read.Decoded(), data)) {
                                 return done({SettingsReadOutcome::Read}, std::move(data));
                             }
                             // Also reached when decoding fails, with `data` then left unused.
                             [[fallthrough]];
                         case BulkOutcome::Overflow:
                         case BulkOutcome::Refused:
                             m_messenger.Show(kMsgGetConfigurationFailed, MessageStyle::Warning);
                             return done({SettingsReadOutcome::Undecodable}, {});
                         case BulkOutcome::TimedOut:
                             m_messenger.Show(kMsgGetConfigurationFailed, MessageStyle::Warning);
                             // Only a timeout passes the command on, for the caller's report.
                             return done({SettingsReadOutcome::TimedOut, read.command}, {});
                         case BulkOutcome::PortLost:
                             return done({SettingsReadOutcome::PortLost}, {});
                     }
                 });
}

}  // namespace varnow
