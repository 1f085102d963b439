#pragma once

#include <mutex>
#include <set>

namespace varnow {

// The boards that restarted and are not back yet. While a board is away alone, a port that
// appeared meanwhile can only be its own; while others are away too, it may be theirs, and a
// board is then claimed only where it can be told apart (its USB identity, its own path, its
// MCU id once it answers). A station shares one among its jobs, which run on threads of their
// own; a tool with one board has its own.
class BoardsAway {
public:
    void Leave(const void* board) {
        const std::lock_guard lock(m_mutex);
        m_away.insert(board);
    }
    void Return(const void* board) {
        const std::lock_guard lock(m_mutex);
        m_away.erase(board);
    }
    bool Alone(const void* board) const {
        const std::lock_guard lock(m_mutex);
        return m_away.size() == 1 && m_away.count(board) == 1;
    }

private:
    mutable std::mutex m_mutex;
    std::set<const void*> m_away;
};

}  // namespace varnow
