/*
 * Reads the board's tail block with "send tail" and passes done the FirmwareName of it. In Dialog
 * mode failures are also shown to the user, and a timeout cancels the progress and disconnects.
 * Empty lines are skipped. An overflowing read is still used as far as it came, cut to
 * kTailBufferSize.
 */
#include "upload/TailBlockRead.h"

#include "link/ChannelBuffers.h"
#include "link/TimerIds.h"
#include "ui/MessageIds.h"

namespace varnow {

void TailBlockRead::Start(Done done, Mode mode) {
    // Only Dialog mode shows messages or cancels the progress; other modes report outcomes
    // silently.
    const bool told = mode == Mode::Dialog;
    // With no open port, nothing is sent and done is called before Start returns.
    if (!m_link.portOpen()) {
        if (told) {
            m_messenger.Show(kMsgOpenComPort, MessageStyle::Warning);
        }
        return done({TailOutcome::NoBoard}, {});
    }
    m_read.Start(BulkRequest{.command = "send tail\r",
                             .timeout = 1s,
                             .capacity = kBulkBufferSize,
                             .skipEmpty = true},
                 [this, told, done = std::move(done)](const Outcome<BulkOutcome>& read) {
                     switch (read.code) {
                         case BulkOutcome::Read:
                         // Overflow is not a failure here: whatever was decoded is used.
                         case BulkOutcome::Overflow: {
                             Bytes block = m_read.Decoded();
                             if (block.size() > kTailBufferSize) {
                                 block.resize(kTailBufferSize);
                             }
                             return done({TailOutcome::Read}, FirmwareName(block));
                         }
                         case BulkOutcome::TimedOut:
                         case BulkOutcome::Refused:
                             if (told) {
                                 // The progress is cancelled and the link disconnected before the
                                 // warning is shown, and only in Dialog mode; other modes leave
                                 // the link as it is.
                                 m_link.CancelProgressAndDisconnect();
                                 m_messenger.Show(kMsgGetConfigurationFailed,
                                                  MessageStyle::Warning);
                             }
                             return done({TailOutcome::TimedOut, "send tail"}, {});
                         case BulkOutcome::PortLost:
                             return done({TailOutcome::PortLost}, {});
                     }
                 });
}

}  // namespace varnow
