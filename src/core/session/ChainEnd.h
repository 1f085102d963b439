#pragma once

#include <utility>

namespace varnow {

// A chain's end: the callback its start was given, run at most once. It is taken out before it
// runs, so that an end heard again (a time-out after the last reply, a lost port after the
// end) does nothing, and a callback that starts the chain's next step may give it a new end.
template <typename Done>
class ChainEnd {
public:
    ChainEnd& operator=(Done done) {
        m_done = std::move(done);
        return *this;
    }
    // The chain has yet to end.
    explicit operator bool() const { return static_cast<bool>(m_done); }

    template <typename... Args>
    void operator()(Args&&... args) {
        if (Done done = std::exchange(m_done, nullptr)) {
            done(std::forward<Args>(args)...);
        }
    }

private:
    Done m_done;
};

}  // namespace varnow
