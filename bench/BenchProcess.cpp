/*
 * Starts the child processes the benchmarks measure. Spawn runs a program to its end, reads its
 * standard output through a pipe, and takes its wall time, CPU time, peak memory and exit status
 * from wait4. StartSimulator launches a simulator in the background and waits for its link to
 * appear, and StopSimulator ends and reaps it. SimulatedLine combines these: it makes a folder,
 * names it in VARNOW_SIM_PORTS for this process and the children it starts later, brings up one
 * simulator per board, and stops them all when it is destroyed.
 */
#include "BenchProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace varnow::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Both fork paths end here. execv returns only on failure, and _exit(127) then ends the child
// without running the parent's atexit handlers, so Spawn sees status 127.
void Exec(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

}  // namespace

Run Spawn(const std::vector<std::string>& arguments) {
    int pipeFds[2];
    // If the pipe cannot be made, a default Run comes back: zero times and status -1.
    if (pipe(pipeFds) != 0) {
        return {};
    }
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(pipeFds[1], 1);
        dup2(null, 2);
        close(pipeFds[0]);
        Exec(arguments);
    }
    // The parent must close its copy of the write end. Otherwise read never sees end of file,
    // because a writer would stay open after the child exits.
    close(pipeFds[1]);
    Run run;
    char buffer[4096];
    // All output is drained before wait4, so a child that fills the pipe buffer is never left
    // blocked while the parent waits.
    for (ssize_t count; (count = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    run.peakKib = usage.ru_maxrss;
    // A child ended by a signal reports -1, the same as a Run that never started.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

pid_t StartSimulator(const std::string& sim, const std::string& name, const std::string& baud,
                     const std::filesystem::path& folder, const std::vector<std::string>& extra) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<std::string> arguments{sim, "--name", name, "--baud", baud};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        Exec(arguments);
    }
    // Polls for the link at most 200 times, 20 ms apart, which is about 4 s. The pid comes back
    // whether or not the link appeared.
    for (int i = 0; i < 200 && !std::filesystem::is_symlink(folder / name); ++i) {
        usleep(20000);
    }
    return pid;
}

void StopSimulator(pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

SimulatedLine::SimulatedLine(const std::string& sim, int boards, const std::filesystem::path& root,
                             unsigned firstMcu)
    : m_folder(root / ("line-" + std::to_string(boards))) {
    std::filesystem::create_directories(m_folder);
    setenv("VARNOW_SIM_PORTS", m_folder.c_str(), 1);
    for (int i = 0; i < boards; ++i) {
        char mcu[48];
        // A zero-padded, 40-digit hex id. For example, firstMcu 0xb0a0 and board 2 give 36 zeros
        // followed by b0a2.
        std::snprintf(mcu, sizeof mcu, "%040x", firstMcu + static_cast<unsigned>(i));
        const std::string name = "board" + std::to_string(i);
        m_simulators.push_back(StartSimulator(sim, name, "115200", m_folder, {"--mcu", mcu}));
        if (!std::filesystem::is_symlink(m_folder / name)) {
            // Measuring a line without its boards would wait for them until its bound.
            std::fprintf(stderr, "%s did not come up as %s\n", sim.c_str(),
                         (m_folder / name).c_str());
            std::exit(2);
        }
    }
}

SimulatedLine::~SimulatedLine() {
    for (const pid_t pid : m_simulators) {
        StopSimulator(pid);
    }
}

}  // namespace varnow::bench
