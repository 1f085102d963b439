// varno-sim: serves one simulated board on a pseudo-terminal that the tool lists as a port.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "PtyLink.h"
#include "RealTimeScheduler.h"
#include "SimBoard.h"
#include "link/SimulatedPortsFolder.h"

namespace {

using namespace varnow;
using namespace varnow::sim;

// Printed for --help and after any option error.
constexpr const char* kUsage = R"(usage: varno-sim [options]
Serves one simulated Varno board on a pseudo-terminal and links it into the simulated-ports
folder (--dir, else $VARNOW_SIM_PORTS, else $XDG_RUNTIME_DIR/varnow-sim; made for its user
alone), where the tool lists it when $VARNOW_SIM_PORTS names that folder.
Prints the link's path, then reads control commands on standard input:
  unplug | replug | break | silent on | silent off | save kofs FILE | save firmware FILE
  save commands FILE (every command line received, one a line) | quit
It ends when its standard input closes. Without control input (started in the background of
a shell, with standard input from /dev/null, or with --detach) it runs until it is killed.

identity:  --name NAME (link name, default board0)  --dir FOLDER  --detach
           --come-back-as NAME (repeatable: each restart links the board under the next
           name in turn, as a USB port that re-enumerates under another name)
           --fib TEXT (repeatable)  --mcu HEX  --pdb TEXT  --old-firmware  --no-mcu-id
modes:     --password PW  --isp  --latency MS  --seed N  --product-id N  --erased
           --reboot-ms MS  --baud N (line rate of what the tool sends; default 115200, 0: none)
faults:    --silent  --drop N  --garble N  --ignore COMMAND (repeatable)  --late COMMAND=MS
           --wrong-hash  --upper-case-hash  --no-hash  --silent-after-stored
           --unplug-after-text N  --no-wlan  --no-settings  --settings-refused
           --no-certificates  --certificates-refused  --certificates-silent
           --mac TEXT  --conflicts N  --refuse-query Q  --silent-query Q (Q as "net0 ipaddr6 1")
           --endless-tables
           --pause-reading-after N=MS (once N bytes have come from the tool, reads nothing
           for MS: a board busy with its flash, or on a loaded machine; once)
)";

// Set by SIGINT, SIGTERM or a "quit" control line; the main loop checks it once per round.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

struct Options {
    bool detach = false;
    // Line rate in bits per second used to pace reads from the tool; 0 turns pacing off.
    unsigned long baud = 115200;
    std::uint64_t pauseAfterBytes = 0;  // 0: reading never pauses
    std::uint64_t pauseMs = 0;
    std::string name = "board0";
    // Names for the link after each restart, used in turn and starting again from the first.
    std::vector<std::string> returnNames;
    // Empty when neither environment variable yields a folder and no --dir is given; main then
    // exits with status 2.
    std::optional<std::filesystem::path> folder =
        SimulatedPortsFolder(std::getenv("VARNOW_SIM_PORTS"), std::getenv("XDG_RUNTIME_DIR"));
    BoardConfig config;
    BoardFaults faults;
};

// "NAME=MS" of an option's value, as the option's own form says.
std::pair<std::string, std::uint64_t> NameEqualsMs(const std::string& option,
                                                   const std::string& name,
                                                   const std::string& spec) {
    // Splits at the first '=', e.g. "get id=250" gives {"get id", 250}; a missing or non-numeric
    // number makes stoull throw, which main reports as a usage error.
    const auto equals = spec.find('=');
    if (equals == std::string::npos) {
        throw std::invalid_argument(option + " takes " + name + "=MS");
    }
    return {spec.substr(0, equals), std::stoull(spec.substr(equals + 1))};
}

// Any error is thrown instead of returned, so the result is always true; options are applied in
// order, and a later one overrides an earlier one that sets the same field.
bool ParseOptions(int argc, char** argv, Options& options) {
    bool fibGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Takes the next argument as this option's value and moves i past it, so a value is never
        // read as an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                throw std::invalid_argument(option + " needs a value");
            }
            return argv[++i];
        };
        if (option == "--name")
            options.name = value();
        else if (option == "--come-back-as")
            options.returnNames.push_back(value());
        else if (option == "--detach")
            options.detach = true;
        else if (option == "--dir")
            options.folder = value();
        else if (option == "--fib") {
            // The first --fib replaces the configured lines; each later one adds a line.
            if (!fibGiven)
                options.config.fibLines.clear();
            fibGiven = true;
            options.config.fibLines.push_back(value());
        } else if (option == "--mcu")
            options.config.mcuId = value();
        else if (option == "--pdb")
            options.config.pdbLine = value();
        else if (option == "--old-firmware")
            options.config.pdbLine.reset();
        else if (option == "--no-mcu-id")
            options.config.mcuIdSupported = false;
        else if (option == "--password")
            options.config.password = value();
        else if (option == "--isp")
            options.config.ispMode = true;
        else if (option == "--latency")
            options.config.latencyMs = std::stoul(value());
        else if (option == "--seed")
            options.config.seed = static_cast<std::uint32_t>(std::stoul(value()));
        else if (option == "--product-id")
            options.config.productId = static_cast<std::uint8_t>(std::stoul(value()));
        else if (option == "--erased")
            options.config.startsWithImage = false;
        else if (option == "--reboot-ms")
            options.config.rebootMs = std::stoul(value());
        else if (option == "--baud")
            options.baud = std::stoul(value());
        else if (option == "--wrong-hash")
            options.faults.wrongHash = true;
        else if (option == "--upper-case-hash")
            options.faults.upperCaseHash = true;
        else if (option == "--no-hash")
            options.faults.refusedCommands.insert("get id kofs hash");
        else if (option == "--silent-after-stored")
            options.faults.silentAfterStored = true;
        else if (option == "--unplug-after-text")
            options.faults.unplugAfterTextBytes = std::stoul(value());
        else if (option == "--no-wlan")
            options.config.wlanRecords = false;
        else if (option == "--no-settings")
            options.faults.refusedCommands.insert("send envs");
        else if (option == "--settings-refused")
            options.faults.settingsRefused = true;
        else if (option == "--no-certificates")
            options.faults.refusedCommands.insert("send envc");
        else if (option == "--certificates-refused")
            options.faults.certificatesRefused = true;
        else if (option == "--certificates-silent")
            options.faults.certificateReply.clear();
        else if (option == "--mac")
            options.config.network.mac = value();
        else if (option == "--conflicts")
            options.config.network.conflicts = std::stoi(value());
        else if (option == "--refuse-query")
            options.faults.refusedQueries.insert(value());
        else if (option == "--silent-query")
            options.faults.silentQueries.insert(value());
        else if (option == "--endless-tables")
            options.faults.endlessTables = true;
        else if (option == "--silent")
            options.faults.silent = true;
        else if (option == "--drop")
            options.faults.dropReplies = std::stoi(value());
        else if (option == "--garble")
            options.faults.garbleReplies = std::stoi(value());
        else if (option == "--ignore")
            options.faults.ignoredCommands.insert(value());
        else if (option == "--late") {
            const auto [command, ms] = NameEqualsMs(option, "COMMAND", value());
            options.faults.lateCommands[command] = ms;
        } else if (option == "--pause-reading-after") {
            const auto [bytes, ms] = NameEqualsMs(option, "N", value());
            options.pauseAfterBytes = std::stoull(bytes);
            options.pauseMs = ms;
        } else if (option == "--help" || option == "-h") {
            // Exits at once, so options after --help are not looked at.
            std::cout << kUsage;
            std::exit(0);
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    return true;
}

// Whether standard input can carry control commands: not /dev/null, and not a terminal that
// belongs to the foreground job while this one runs in the background (reading it there
// would stop the board).
bool HasControlInput() {
    // Standard input that cannot be inspected counts as having no control input.
    struct stat input {};
    struct stat null {};
    if (fstat(0, &input) != 0) {
        return false;
    }
    // /dev/null is recognised by its device number, so any path that leads to it is excluded.
    if (stat("/dev/null", &null) == 0 && S_ISCHR(input.st_mode) && input.st_rdev == null.st_rdev) {
        return false;
    }
    // A pipe or file can always be read; a terminal only while this process group is its
    // foreground group.
    return !isatty(0) || tcgetpgrp(0) == getpgrp();
}

// Handles one control line; false to stop.
bool Control(const std::string& line, PtyLink& link, SimBoard& board) {
    // "quit" gets no reply: the caller stops the loop.
    if (line == "quit") {
        return false;
    }
    std::string error;
    if (line == "unplug") {
        link.Unplug();
    } else if (line == "replug") {
        // Replug acts only when unplugged, and the board restarts only once the new
        // pseudo-terminal is in place; a failed Plug is answered with "error" and its reason.
        if (!link.plugged() && link.Plug(error)) {
            board.Restart();
        }
    } else if (line == "break") {
        // Sent to the tool unasked, as if it came from the board.
        board.SendUnsolicited("602 0 BREAK init.php 1");
    } else if (line == "silent on" || line == "silent off") {
        board.faults().silent = line == "silent on";
    } else if (line.starts_with("save commands ")) {
        // 14 is the length of "save commands ", so the rest of the line is the file name, spaces
        // included.
        std::ofstream file(line.substr(14), std::ios::trunc);
        for (const std::string& command : board.commands()) {
            file << command << "\n";
        }
        if (!file) {
            error = "cannot write " + line.substr(14);
        }
    } else if (line.starts_with("save kofs ") || line.starts_with("save firmware ")) {
        const bool kofs = line.starts_with("save kofs ");
        // 10 and 14 are the lengths of "save kofs " and "save firmware ".
        const std::string path = line.substr(kofs ? 10 : 14);
        const Bytes& bytes = kofs ? board.kofs() : board.firmware();
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            error = "cannot write " + path;
        }
    } else if (!line.empty()) {
        // Unknown commands get no reply on standard output, only a message on standard error; an
        // empty line falls through and gets a bare "ok ".
        std::cerr << "varno-sim: unknown control command: " << line << "\n";
        return true;
    }
    // Each handled command gets one reply line, flushed at once so a controlling program can wait
    // for it.
    std::cout << (error.empty() ? "ok " + line : "error " + error) << std::endl;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        // Any exception from parsing, including a bad number, ends the program with status 2 and
        // the usage text.
        ParseOptions(argc, argv, options);
    } catch (const std::exception& error) {
        std::cerr << "varno-sim: " << error.what() << "\n" << kUsage;
        return 2;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // With SIGPIPE ignored, writing to a closed pipe or terminal returns an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTTIN, SIG_IGN);  // a read from a terminal in the background fails instead

    RealTimeScheduler scheduler;
    SimBoard board(options.config, scheduler);
    // The faults are copied in after construction; the control commands then change the board's
    // own copy.
    board.faults() = options.faults;
    // The folder is checked only after the board exists; this exits with 2 like a usage error,
    // while a failed Plug exits with 1.
    if (!options.folder) {
        std::cerr << "varno-sim: no folder for the board's link: set VARNOW_SIM_PORTS (or "
                     "XDG_RUNTIME_DIR), or give --dir FOLDER\n";
        return 2;
    }
    PtyLink link(*options.folder / options.name);
    std::string error;
    if (!link.Plug(error)) {
        std::cerr << "varno-sim: " << error << "\n";
        return 1;
    }
    // Everything the board sends goes to the pseudo-terminal master; Write does nothing while the
    // link is unplugged.
    board.SetOutput([&link](std::string_view bytes) { link.Write(bytes); });
    // A restart of the board takes its USB port away and brings it back.
    std::size_t nextName = 0;
    // The first callback takes the port away on restart, the second brings it back; with names a
    // and b the restarts link it as a, b, a, and so on.
    board.SetUsb([&link] { link.Unplug(); },
                 [&link, &options, &nextName] {
                     if (!options.returnNames.empty()) {
                         const auto& names = options.returnNames;
                         link.MoveTo(*options.folder / names[nextName++ % names.size()]);
                     }
                     std::string ignored;
                     // A failed re-plug is not reported; the board stays unplugged until a
                     // "replug" control line.
                     link.Plug(ignored);
                 });
    // At a line rate, the tool's bytes are taken no faster than the line carries them.
    const double bytesPerMs =
        options.baud == 0 ? 0.0 : static_cast<double>(options.baud) / 10.0 / 1000.0;
    // Bytes that may be read now; it grows with the time since the last read and is capped at 1024
    // so that a long idle time allows no large burst.
    double allowance = 0;
    std::uint64_t lastRead = scheduler.NowMs();
    // At most 64 KiB is read per round.
    std::vector<char> incoming(65536);
    // The link's path is the first line on standard output, before any control reply.
    std::cout << link.link().string() << std::endl;

    std::string control;
    // With --detach, or when standard input is /dev/null or a terminal in the background, standard
    // input is never polled or read.
    bool stdinOpen = !options.detach && HasControlInput();
    if (!stdinOpen) {
        std::cerr << "varno-sim: no control input; running until stopped (kill " << getpid() << ")"
                  << std::endl;
    }
    bool clientConnected = false;
    bool receiving = false;  // bytes came in the last round: somebody holds the port
    std::uint64_t bytesIn = 0;
    std::uint64_t readingFrom = 0;  // a pause in reading lasts until then
    while (!g_stop) {
        // The wait returned is used below as the poll timeout; a negative value leaves only the
        // loop's own limit.
        const int wait = scheduler.RunDue();
        // While nobody holds the port the master only reports a hang-up: watch it less often.
        const bool idle = !receiving && link.NobodyConnected();
        // Runs once per close: on the round where a connected port becomes idle, the rest of the
        // tool's bytes are drained before the board hears of the close.
        if (idle && clientConnected) {
            // What the tool wrote just before it closed the port still counts ("rs 10").
            for (std::size_t count; (count = link.Read(incoming.data(), incoming.size())) > 0;) {
                board.Receive(
                    ByteView(reinterpret_cast<const std::uint8_t*>(incoming.data()), count));
            }
            board.HostClosedPort();
        }
        clientConnected = !idle;
        // Subtraction that stops at 0: pauseLeft is 0 once the clock passes readingFrom, and also
        // before any pause was set.
        const std::uint64_t pauseLeft = readingFrom - std::min(readingFrom, scheduler.NowMs());
        // A descriptor of -1 is skipped by poll: the master is not polled while idle or paused,
        // nor standard input without control input.
        pollfd fds[2] = {{idle || pauseLeft > 0 ? -1 : link.masterFd(), POLLIN, 0},
                         {stdinOpen ? 0 : -1, POLLIN, 0}};
        // A pause wakes the loop when it ends, or after 100 ms at most; an idle port is checked
        // every 10 ms so a new client is noticed quickly.
        const int limit = pauseLeft > 0 ? static_cast<int>(std::min<std::uint64_t>(pauseLeft, 100))
                          : idle        ? 10
                                        : 100;
        // The loop also wakes for the scheduler's next due action if that comes sooner than the
        // limit.
        const int ready = poll(fds, 2, wait < 0 ? limit : std::min(wait, limit));
        // Cleared each round, so a round without bytes from the tool lets the next one check for a
        // hang-up.
        receiving = false;
        if (ready <= 0) {
            continue;
        }
        if (fds[0].revents & POLLIN) {
            std::size_t take = incoming.size();
            if (bytesPerMs > 0) {
                const std::uint64_t now = scheduler.NowMs();
                // For example, 5 ms since the last read at 115200 baud adds 57.6 bytes to the
                // allowance.
                allowance =
                    std::min(allowance + static_cast<double>(now - lastRead) * bytesPerMs, 1024.0);
                lastRead = now;
                // Less than one whole byte is allowed: wait a millisecond and try again next
                // round, which also runs the due actions.
                if (allowance < 1) {
                    usleep(1000);
                    continue;
                }
                // Only whole bytes are read; the fraction stays in the allowance for later.
                take = static_cast<std::size_t>(allowance);
            }
            const std::size_t count = link.Read(incoming.data(), take);
            receiving = count > 0;
            allowance -= static_cast<double>(count);
            bytesIn += count;
            // The pause happens only once: pauseAfterBytes is cleared when it is reached, and
            // readingFrom marks its end.
            if (options.pauseAfterBytes != 0 && bytesIn >= options.pauseAfterBytes) {
                options.pauseAfterBytes = 0;
                readingFrom = scheduler.NowMs() + options.pauseMs;
            }
            board.Receive(ByteView(reinterpret_cast<const std::uint8_t*>(incoming.data()), count));
        }
        // POLLHUP is accepted too, so a closed pipe is read, returns 0 and ends the loop.
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t count = read(0, buffer, sizeof buffer);
            // With SIGTTIN ignored, reading a terminal from the background fails with EIO instead
            // of stopping the process.
            if (count < 0 && errno == EIO) {
                stdinOpen = false;  // a terminal we may not read: run detached
                continue;
            }
            if (count <= 0) {
                break;  // the control input closed: the board goes with it
            }
            control.append(buffer, static_cast<std::size_t>(count));
            // Only complete lines are handled; a partial line stays in control until the rest
            // arrives.
            for (std::size_t end = control.find('\n'); end != std::string::npos;
                 end = control.find('\n')) {
                const std::string line = control.substr(0, end);
                control.erase(0, end + 1);
                if (!Control(line, link, board)) {
                    // Lines after "quit" that came in the same read are still handled before the
                    // loop ends.
                    g_stop = 1;
                }
            }
        }
    }
    // Removes the link and closes the master before the process exits; the same happens after a
    // signal.
    link.Unplug();
    return 0;
}
