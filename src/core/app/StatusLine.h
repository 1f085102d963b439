#pragma once

#include <string>

#include "ops/ConnectOperation.h"
#include "ops/WritePackageOperation.h"

namespace varnow {

// The status line after an operation: what the board is, or what was written, or the failure.
// `port` is the port as people read it, `fibId` the board's.
OutcomeText ConnectStatus(const ConnectResult& result, const std::string& port,
                          const std::string& fibId);
OutcomeText WriteStatus(const WriteResult& result, const std::string& port,
                        const std::string& package);

// The last part of a port's path: "ttyACM0", a simulated board's name, "COM3".
std::string ShortPortName(const std::string& port);

}  // namespace varnow
