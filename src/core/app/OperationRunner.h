#pragma once

#include <memory>
#include <utility>

#include "app/BoardSession.h"
#include "link/Platform.h"

namespace varnow {

// What runs operations on one board and waits for each: a session over the board and the
// platform whose events drive it. A command's board, a station's job.
class OperationRunner {
public:
    virtual ~OperationRunner() = default;
    virtual Platform& platform() = 0;
    virtual BoardSession& session() = 0;
    // The user stopped the work (Ctrl-C, Stop): the port is closed, the operation abandoned.
    virtual bool interrupted() const = 0;

    // Runs an operation on the board and handles events until it has ended or the work was
    // stopped (interrupted() tells which; the operation tells how far it got).
    template <typename Op, typename... Args>
    std::shared_ptr<Op> Run(Args&&... args) {
        auto operation = std::make_shared<Op>(session(), std::forward<Args>(args)...);
        bool ended = false;
        const bool started = session().Run(operation, [this, &ended] {
            ended = true;
            platform().Wake();
        });
        if (started) {
            platform().RunUntil([this, &ended] { return ended || interrupted(); });
        }
        return operation;
    }
};

}  // namespace varnow
