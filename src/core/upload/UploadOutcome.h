#pragma once

#include <string>

#include "session/Outcome.h"
#include "session/ResultDescription.h"

namespace varnow {

// How an upload ended. Every value has its row in UploadOutcome.cpp, in this order.
enum class UploadOutcome {
    Verified,         // "410 OK" after a hash equal to the image's
    HashMismatch,     // the board's hash differed from the image's
    Unverified,       // no hash of what the board stored came (nothing, or "410 OK" alone)
    Unverifiable,     // the board cannot report the hash of what it stored ("501 "): written
    PackageRefused,   // unreadable, not a package, damaged, or too large
    ProductMismatch,  // the package is for another product
    HeadDamaged,      // the board's image head came, but not whole: nothing written
    IspMode,          // the board is in its boot loader
    NoBoard,          // the port is not open
    TimedOut,         // a step got no reply in time: message, operation ended
    Stalled,          // a step got no reply in time and the upload stopped without a word
    SendFailed,       // the image text could not be written
    BoardLost,        // the board's port vanished
    FirmwareOnly,     // a firmware package: nothing to upload
    Unchanged,        // the board already holds the image (its hash is the image's): not written
    DryRun,           // everything checked up to the first write, and nothing written
};

// How an upload goes about it.
struct UploadOptions {
    bool skipUnchanged = false;  // ask the board for the hash of what it holds first
    bool dryRun = false;         // stop before the first write
};

struct UploadResult : Outcome<UploadOutcome> {
    // The package's firmware, checked, is to be written next: a firmware package's own, or a
    // combined package's, which follows whatever became of its image.
    bool firmwareFollows = false;
    // The board's file system was erased: unless the outcome is a success, it now holds
    // nothing or a part of the image.
    bool erased = false;
    // "set state 0 run" after the image went unanswered: the board's program may be stopped.
    bool scriptStopped = false;
};

const char* OutcomeName(UploadOutcome outcome);
// `package` is the package's path as its texts name it (empty: none was chosen).
ResultDescription Describe(const UploadResult& result, const std::string& package);

}  // namespace varnow
