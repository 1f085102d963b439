#pragma once

#include <string>

#include "CliHost.h"
#include "app/OperationRunner.h"

namespace varnow::cli {

// What a board command works with: a session over the chosen board, the platform whose events
// drive it, and the command line's host. The real port (or the embedded board) in the
// program; a simulated board on a virtual clock in tests.
class BoardAccess : public OperationRunner {
public:
    virtual CliHost& host() = 0;
    virtual const std::string& portName() const = 0;
};

}  // namespace varnow::cli
