#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "common/Bytes.h"
#include "session/Chain.h"
#include "session/ChainEnd.h"

namespace varnow {

enum class BulkOutcome {
    Read,      // the reply ended with its "411 " line
    Refused,   // it ended with "501 " (where the command may say so)
    Overflow,  // more text came than the block can hold: refused, not cut
    TimedOut,
    PortLost,
};

// How one bulk command reads.
struct BulkRequest {
    std::string command;  // with its CR
    ReplyTimeout timeout{0};
    Secrecy secrecy = Secrecy::None;
    std::size_t capacity = 0;   // of the gathered text
    bool refusable = false;     // "501 " ends the reply as refused, instead of being data
    bool skipEmpty = false;     // empty lines are no data
    bool rearmPerLine = false;  // every data line buys another period, up to `overallMs`
    // With rearmPerLine: the whole reply ends by then however many lines come (a reply that
    // never ends times out).
    int overallMs = 30000;
};

// The one reader of the board's bulk replies (the image head, the firmware's tail, the
// settings and certificate blocks): framed Base64 lines gathered until "411 ". The text may
// hold key material, so it is wiped whenever it is let go.
class BulkRead : private Chain {
public:
    using Done = std::function<void(const Outcome<BulkOutcome>&)>;

    explicit BulkRead(BoardLink& link) : Chain(link) {}
    ~BulkRead() { Wipe(); }

    void Start(BulkRequest request, Done done);
    bool running() const { return static_cast<bool>(m_done); }
    // The reply's Base64 text decoded (after Read); empty when none came.
    Bytes Decoded() const;
    bool empty() const { return m_text.empty(); }
    // Whether the text is Base64 and nothing else: a character outside its alphabet is a line
    // damaged on its way, which the decoder would pass over.
    bool WellFormed() const;
    // Lets go of what was read.
    void Wipe();

private:
    Reply OnLine(const ReplyLine& line);
    void OnTimedOut(const std::string& command) override;
    void OnPortLost() override;
    void Finish(BulkOutcome outcome, std::string command = {});

    BulkRequest m_request;
    std::string m_text;
    std::uint64_t m_startedMs = 0;
    bool m_overflow = false;
    ChainEnd<Done> m_done;
};

}  // namespace varnow
