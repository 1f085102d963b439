// A board's line that hangs up is seen at once, whether or not a device event tells it.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QThread>
#include <atomic>

#include "QtSerialPort.h"
#include "platform/QtEventsForTests.h"

namespace varnow::platform {
namespace {

// A pseudo-terminal whose other end the test holds, as a USB board's driver would.
class PseudoTerminal {
public:
    PseudoTerminal() {
        char name[128] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0) {
            m_name = name;
        }
    }
    ~PseudoTerminal() {
        ::close(m_slave);
        CloseMaster();
    }
    const std::string& name() const { return m_name; }
    int slave() const { return m_slave; }
    void CloseMaster() {
        if (m_master >= 0) {
            ::close(m_master);
            m_master = -1;
        }
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_name;
};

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
