// A board's line that hangs up is seen at once, whether or not a device event tells it.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QThread>
#include <atomic>

#include "QtSerialPort.h"
#include "platform/PseudoTerminal.h"
#include "platform/QtEventsForTests.h"

namespace varnow::platform {
namespace {

TEST(SerialHangUpTest, ALineThatHangsUpIsALostPortAtOnce) {
    App();
    struct Case {
        const char* name;
        void (*hangUp)(PseudoTerminal& terminal);
    };
    const Case cases[] = {
        {"the other end closed", [](PseudoTerminal& terminal) { terminal.CloseMaster(); }},
        {"a hang-up of the line (the device stays)",
         [](PseudoTerminal& terminal) { ::ioctl(terminal.slave(), TIOCVHANGUP, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name).starts_with("a hang-up") && ::geteuid() != 0) {
            GTEST_SKIP() << "hanging a line up takes root";
        }
        PseudoTerminal terminal;
        ASSERT_FALSE(terminal.name().empty());
        QtSerialPort port;
        bool failed = false;
        port.SetNotifiers([] {}, [&failed] { failed = true; });
        ASSERT_EQ(port.Open(terminal.name()), kSerialOk);
        c.hangUp(terminal);
        EXPECT_TRUE(RunUntil([&] { return failed; }));
        EXPECT_FALSE(port.IsOpen());
    }
}

// A station writes each board from a thread of its own while other jobs probe the ports for
// their boards: a probe must never make a job's own open of its port fail.
TEST(SerialHangUpTest, ProbesFromOtherThreadsNeverMakeAnOpenFail) {
    App();
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.name().empty());
    constexpr int kOpens = 400;
    std::atomic<int> failedOpens = 0;
    std::atomic<bool> opening = true;
    QThread* opener = QThread::create([&] {
        for (int i = 0; i < kOpens; ++i) {
            QtSerialPort port;
            if (port.Open(terminal.name()) != kSerialOk) {
                ++failedOpens;
            }
            port.Close();
        }
        opening = false;
    });
    opener->start();
    int probes = 0;
    while (opening) {
        const PortProbe probe = ProbeSerialPort(terminal.name());
        EXPECT_TRUE(probe == PortProbe::Free || probe == PortProbe::InUse);
        ++probes;
    }
    opener->wait();
    delete opener;
    EXPECT_EQ(failedOpens, 0) << "after " << probes << " probes";
}

}  // namespace
}  // namespace varnow::platform
