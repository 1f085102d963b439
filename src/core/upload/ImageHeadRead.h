#pragma once

#include <functional>

#include "common/Bytes.h"
#include "session/BulkRead.h"

namespace varnow {

enum class ReadOutcome {
    Read,
    Stalled,  // no line for a second: the chain stops without a word
    PortLost,
    Damaged,  // a head came, but not whole: a line lost or damaged on its way
};

// "send kofs head": the head of the KOFS image the board holds, as Base64 lines up to "411 ".
// Empty when the board holds none (it sent nothing, or blank flash); a head that is not whole
// ends the read as Damaged, never as no head.
class ImageHeadRead {
public:
    using Done = std::function<void(const Outcome<ReadOutcome>&, const Bytes& head)>;

    explicit ImageHeadRead(BoardLink& link) : m_read(link) {}
    void Start(Done done);

private:
    BulkRead m_read;
};

}  // namespace varnow
