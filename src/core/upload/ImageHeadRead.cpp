/*
 * Asks the board for its KOFS image head and reports the result as one ReadOutcome plus the head
 * bytes. BulkRead sends the command and collects Base64 lines until "411 ", rearming a one-second
 * timeout on each line, within ten seconds overall. The decoded bytes are handed on only when
 * every line arrived well formed and ClassifyBoardHead finds a whole head. A board with no head
 * gives Read with empty bytes. Every shown BulkOutcome ends in exactly one call to done.
 */
#include "upload/ImageHeadRead.h"

#include "link/ChannelBuffers.h"
#include "link/TimerIds.h"
#include "package/PackageChecks.h"

namespace varnow {

// The callback captures this and uses m_read, so the ImageHeadRead must outlive the read it
// starts.
void ImageHeadRead::Start(Done done) {
    // Every line but "411 ", error replies included, is head data; each one buys a second,
    // and the whole head comes within ten.
    m_read.Start(BulkRequest{.command = "send kofs head\r",
                             .timeout = 1s,
                             .capacity = kBulkBufferSize,
                             .rearmPerLine = true,
                             .overallMs = 10000},
                 [this, done = std::move(done)](const Outcome<BulkOutcome>& read) {
                     switch (read.code) {
                         case BulkOutcome::Read: {
                             Bytes head = m_read.Decoded();
                             if (!m_read.WellFormed()) {  // a line damaged on its way
                                 return done({ReadOutcome::Damaged, "send kofs head"}, {});
                             }
                             // None and Whole both report Read; only the empty or filled head
                             // tells the caller which case it was.
                             switch (ClassifyBoardHead(head)) {
                                 case BoardHead::None:
                                     return done({ReadOutcome::Read}, {});
                                 case BoardHead::Whole:
                                     return done({ReadOutcome::Read}, head);
                                 case BoardHead::Damaged:
                                     // Breaks to the shared Damaged return below the switch.
                                     break;
                             }
                             return done({ReadOutcome::Damaged, "send kofs head"}, {});
                         }
                         case BulkOutcome::Overflow:  // no head is that long
                             return done({ReadOutcome::Damaged, "send kofs head"}, {});
                         case BulkOutcome::TimedOut:
                         case BulkOutcome::Refused:
                             // Timeout and refusal both count as Stalled and carry the command the
                             // outcome reports, not the fixed text used for damage.
                             return done({ReadOutcome::Stalled, read.command}, {});
                         case BulkOutcome::PortLost:
                             return done({ReadOutcome::PortLost}, {});
                     }
                 });
}

}  // namespace varnow
