// The program's one device watch tells every listener, on the listener's own thread.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QThread>
#include <atomic>
#include <filesystem>

#include "DeviceWatch.h"
#include "platform/QtEventsForTests.h"
#include "support/TempFolder.h"

namespace varnow::platform {
namespace {

// A listener's count of what it heard, and the thread it heard it on.
struct Heard {
    // Atomic, since the worker thread's callback writes these while the main thread reads them
    // inside RunUntil.
    std::atomic<int> arrivals = 0;
    std::atomic<int> removals = 0;
    std::atomic<QThread*> thread = nullptr;
    // Each call stores the thread it ran on and counts one arrival or one removal, chosen by the
    // flag.
    DeviceWatch::Changed Record() {
        return [this](bool arrived) {
            thread = QThread::currentThread();
            ++(arrived ? arrivals : removals);
        };
    }
};

TEST(DeviceWatchTest, EveryListenerHearsOnItsOwnThreadUntilItsHandleGoes) {
    App();
    testing::TempFolder folder;
    const std::filesystem::path ports = folder.path() / "ports";
    std::filesystem::create_directory(ports);
    // Owner-only rights, since a simulated-ports folder that others could write to is refused, as
    // the port discovery tests show.
    std::filesystem::permissions(ports, std::filesystem::perms::owner_all);
    qputenv("VARNOW_SIM_PORTS", QByteArray::fromStdString(ports.string()));
    int master = -1;
    int slave = -1;
    char device[128] = {};
    ASSERT_EQ(::openpty(&master, &slave, device, nullptr, nullptr), 0);

    DeviceWatch watch;
    QObject here;
    Heard onMain;
    Heard onWorker;
    QThread worker;
    QObject there;
    // Its context object lives on worker, so the check below expects this listener's callback to
    // run on that thread.
    there.moveToThread(&worker);
    worker.start();
    auto mainHandle = watch.Listen(&here, onMain.Record());
    const auto workerHandle = watch.Listen(&there, onWorker.Record());

    // Linking the pseudo-terminal into the watched folder is the arrival that both listeners wait
    // for.
    std::filesystem::create_symlink(device, ports / "board");
    EXPECT_TRUE(RunUntil([&] { return onMain.arrivals > 0 && onWorker.arrivals > 0; }));
    EXPECT_EQ(onMain.thread, QThread::currentThread());
    EXPECT_EQ(onWorker.thread, &worker);

    // Dropping main's handle stops its calls; worker's handle stays, so only that listener should
    // hear the removal.
    mainHandle.reset();
    std::filesystem::remove(ports / "board");
    EXPECT_TRUE(RunUntil([&] { return onWorker.removals > 0; }));
    // Delivers calls still queued for the main thread, so a late removal would show up in the
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(onMain.removals, 0) << "its handle is gone";

    // A QThread that is still running when destroyed aborts the program, so the thread is stopped
    // first.
    worker.quit();
    worker.wait();
    ::close(slave);
    ::close(master);
    qunsetenv("VARNOW_SIM_PORTS");
}

}  // namespace
}  // namespace varnow::platform
