#pragma once

namespace varnow {

// What of a command's exchange holds a secret, for whatever records the exchange: it is
// withheld there, only its size kept.
enum class Secrecy {
    None,
    Arguments,      // its text past its first two words (a password record, a login's answer)
    Reply,          // what the board answers, up to its "411 " (a settings or certificate
                    // block, a login's challenge)
    FollowingText,  // the text written after it, up to its blank line (a block sent)
};

}  // namespace varnow
