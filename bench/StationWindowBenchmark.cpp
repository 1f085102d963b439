// The station window writing N boards served by varno-sim at 115200 baud at once (N = 1, 8, 32),
// each board's image verified, in this process on the offscreen platform: the run's time
// against one board's, the window thread's longest wait for an event (a 10 ms timer's lateness),
// the program's CPU time per board and its peak memory.
// Usage: station-window-benchmark VARNO_SIM [--quick]
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "CStationWindow.h"
#include "DeviceWatch.h"
#include "EventWait.h"
#include "SamplePackages.h"
#include "StationBoard.h"
#include "package/PackageFile.h"

namespace {

using namespace varnow;
using namespace varnow::bench;

// Adding the two microsecond fields before dividing can exceed a million, but the division still
// gives the right fraction of seconds.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The peak of the process's resident memory so far, in MiB.
double PeakMiB() {
    // VmHWM is given in kB. atof skips the spaces after the label and stops at the unit. The value
    // is the process's peak so far, so each row also includes the peaks of the rows before it. The
    // result is 0 when the line is missing.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atof(line.c_str() + 6) / 1024.0;
        }
    }
    return 0;
}

struct WindowRun {
    int boards = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    double longestWaitMs = 0;
    int passed = 0;
};

WindowRun WriteBoards(const std::string& sim, int boards, const std::filesystem::path& root,
                      const std::filesystem::path& package, const StringTable& strings) {
    // The line is declared first and so is destroyed last: the window and the device watch go
    // before the simulators stop. Each board count gets its own data folder under root.
    const SimulatedLine line(sim, boards, root, 0xc0a0);
    const gui::UiText ui(strings, Language::English);
    const auto devices = std::make_shared<platform::DeviceWatch>();
    gui::CStationWindow window(
        ui,
        station::MachineStationBoards(
            app::TracedBoard::Options{.devices = devices, .language = Language::English}, strings),
        root / ("data-" + std::to_string(boards)), "");
    window.SetPackage(QString::fromStdString(package.string()));
    window.show();

    // The window thread's responsiveness: how late a 10 ms timer fires, at worst.
    WindowRun run{boards};
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // The first tick only starts the interval timer. Later ticks record how far each interval ran
    // past 10 ms. An early tick gives a negative value, which never lowers the maximum below its
    // starting 0.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (sinceTick.isValid()) {
            run.longestWaitMs =
                std::max(run.longestWaitMs, static_cast<double>(sinceTick.elapsed()) - 10.0);
        }
        sinceTick.start();
    });
    // Taken after the window is built, so the CPU measure covers only the start and the writing.
    const double cpuBefore = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    tick.start(10);
    window.Start();
    // Recounts passed on every check, so the final value matches the tiles' state when the wait
    // ends. A tile counts as done once it has either passed or failed.
    const auto ended = [&] {
        int done = 0;
        run.passed = 0;
        for (const SocketTile& tile : window.tiles().tiles()) {
            done += tile.look == TileLook::Passed || tile.look == TileLook::Failed ? 1 : 0;
            run.passed += tile.look == TileLook::Passed ? 1 : 0;
        }
        return done == boards;
    };
    // The wait gives up after 600000 ms, which is 10 minutes. On a timeout, the time covers the
    // full wait, and passed falls short of boards, which makes the run unsound.
    platform::RunEventsUntil(ended, QDeadlineTimer(600000));
    run.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    run.cpuSeconds = CpuSeconds() - cpuBefore;
    // The tick is stopped before Stop, so waits during shutdown are not counted as lateness.
    tick.stop();
    window.Stop();
    // The wait has no bound: the window must have finished stopping before it and the line are
    // destroyed.
    platform::RunEventsUntil([&] { return !window.running(); },
                             QDeadlineTimer(QDeadlineTimer::Forever));
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: station-window-benchmark VARNO_SIM [--quick]\n");
        return 2;
    }
    // Must be set before QApplication is constructed, because the platform plugin is chosen at
    // construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::string sim = argv[1];
    const bool quick = argc > 2 && std::string(argv[2]) == "--quick";
    const auto root = std::filesystem::temp_directory_path() /
                      ("varnow-station-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    // Keeps the window's settings inside root, which is removed at the end.
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    const StringTable strings = StringTable::BuiltIn();
    const unsigned kib = quick ? 16 : 64;
    const auto package = root / "line.qvk";
    WriteFileBytes(package, samples::MakeKofsImage({.sizeKib = kib}));

    std::printf("station window at 115200 baud, %u KiB image\n", kib);
    std::printf(
        "  boards   total s   / one board   longest wait ms   CPU per board (%% of a "
        "core)   peak MiB   passed\n");
    double one = 0;
    bool sound = true;
    for (const int boards : {1, 8, 32}) {
        const WindowRun run = WriteBoards(sim, boards, root, package, strings);
        if (boards == 1) {
            one = run.seconds;
        }
        const double cpuShare = run.cpuSeconds / boards / run.seconds * 100.0;
        std::printf("  %6d   %7.2f   %11.3f   %15.1f   %29.2f   %8.1f   %6d\n", boards, run.seconds,
                    run.seconds / one, run.longestWaitMs, cpuShare, PeakMiB(), run.passed);
        // The run counts as sound only if every board passed in every run.
        sound = sound && run.passed == boards;
    }
    std::printf(
        "  targets: 32 boards in at most 1.1 x one board's time; no wait over 50 ms; CPU "
        "per board under 1 %%; under 64 MiB\n");
    std::filesystem::remove_all(root);
    return sound ? 0 : 1;
}
