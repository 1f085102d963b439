#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "link/ReplyLine.h"
#include "link/Secrecy.h"

namespace varnow {

// Which reply lines a command takes: the board's framed replies, the unframed lines of its
// echo and of the boot loader, or both.
enum class Lines { Framed = 1, Unframed = 2, Both = 3 };

// A reply handler's verdict on the outstanding command.
enum class Reply {
    Pending,  // more lines are to come; the reply timer keeps running
    Done,     // the command has its answer: the channel cancels its timer and goes idle
};

using namespace std::chrono_literals;

// How long a command waits for its reply; zero: without a time-out of its own (its chain
// bounds the wait).
using ReplyTimeout = std::chrono::milliseconds;

// One command as one work item: what is written, its reply time-out, whether its exchange
// holds a secret, and the handlers of its replies and of its time-out.
struct Command {
    std::string text{};  // written exactly, as many bytes as characters
    ReplyTimeout timeout{0};
    Secrecy secrecy = Secrecy::None;
    Lines lines = Lines::Framed;
    std::function<Reply(const ReplyLine&)> onReply = nullptr;
    // The reply timer expired: the channel has ended the command (its timer cancelled, the
    // channel idle) and the handler decides what follows.
    std::function<void()> onTimeout = nullptr;
    // The board's port vanished while the command was outstanding; the command has ended.
    std::function<void()> onPortLost = nullptr;
};

}  // namespace varnow
