#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "EventWait.h"

namespace varnow::platform {

// The application object the platform's Qt parts need, made once for the test program.
inline QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "varnow_platform_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the loop until `done`; the bound is only there so that a fault fails instead of hanging.
template <typename Done>
bool RunUntil(Done done) {
    return RunEventsUntil(done, QDeadlineTimer(10000));
}

}  // namespace varnow::platform
