#pragma once

#include <string>

#include "session/ResultDescription.h"
#include "ui/MessageIds.h"

namespace varnow {

// A package the write would not take; with no package named, the user has not chosen one yet.
inline OutcomeText RefusedPackage(const std::string& package) {
    if (package.empty()) {
        return OutcomeText{kMsgChoosePackage, {}};
    }
    return OutcomeText{kErrPackageRefused, {package}};
}

}  // namespace varnow
