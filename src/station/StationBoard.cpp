/*
 * Builds the board a station job works on, with no window and no one to ask. StationHost offers
 * the boards' password once and turns progress and firmware-window states into JobProgress for the
 * front end. StationBoard builds that host first and then the traced board that uses it.
 * OpenStationBoard wraps a StationBoard with a way to interrupt it. MachineStationBoards bundles
 * the port listing, the device watch and that opener for the programs.
 */
#include "StationBoard.h"

#include "BoardLines.h"

namespace varnow::station {

StationHost::StationHost(std::optional<std::string> password,
                         std::function<void(const JobProgress&)> progress)
    : m_progress(std::move(progress)) {
    if (password) {
        m_password.emplace(std::move(*password));
    }
}

void StationHost::AskLoginPassword(bool again, PasswordAnswer answer) {
    std::optional<std::string> password;
    // The password goes out only on the first request, and only if that request is not a retry. A
    // later request, or any request with `again`, gets an empty answer, so a password the board
    // refused is not sent again.
    if (m_password && !m_offered && !again) {
        m_offered = true;
        password = m_password->get();
    }
    answer(std::move(password));
}

void StationHost::Tell(const ProgressState& state) {
    if (!m_progress) {
        return;
    }
    JobProgress progress;
    switch (state.step) {
        case ProgressStep::Working:
            // One Working step is split by mode: in Connect mode it reads "connecting", otherwise
            // "working".
            progress.step = state.mode == ProgressMode::Connect ? "connecting" : "working";
            break;
        case ProgressStep::Sending:
            progress.step = "sending";
            break;
        case ProgressStep::Storing:
            progress.step = "storing";
            break;
        case ProgressStep::Verifying:
            progress.step = "verifying";
            break;
    }
    // Amounts are copied only when a bar is shown and has a positive total; otherwise the progress
    // stays 0 of 0, which means the step tells no amount.
    if (state.showBar && state.total > 0) {
        progress.done = state.current;
        progress.total = state.total;
    }
    m_progress(progress);
}

void StationHost::Tell(const FirmwareWindowState& state) {
    if (m_progress) {
        // The firmware window's counts go out as they are, for example 12 sent of 40.
        m_progress(JobProgress{"firmware", state.sent, state.total});
    }
}

// m_host is declared before m_board, so it is built first; the traced board is given a reference
// to it and needs it to exist already.
StationBoard::StationBoard(const app::TracedBoard::Options& options, const StringTable& strings,
                           const std::string& port, std::optional<std::string> password,
                           std::function<void(const JobProgress&)> progress)
    : m_host(std::move(password), std::move(progress)), m_board(options, m_host, strings, port) {}

OpenedBoard OpenStationBoard(const app::TracedBoard::Options& options, const StringTable& strings,
                             const std::string& port, std::optional<std::string> password,
                             std::function<void(const JobProgress&)> progress) {
    auto board = std::make_unique<StationBoard>(options, strings, port, std::move(password),
                                                std::move(progress));
    // The raw pointer is taken before the unique_ptr moves into OpenedBoard. The object does not
    // move, so the interrupt closure stays valid while `runner` owns the board.
    StationBoard* opened = board.get();
    return OpenedBoard{std::move(board), [opened] { opened->Interrupt(); }};
}

StationBoards MachineStationBoards(const app::TracedBoard::Options& options,
                                   const StringTable& strings) {
    // `open` copies the options but holds the string table by reference, so the table must outlive
    // the returned StationBoards.
    return StationBoards{
        .listPorts = [simulate = options.simulate] { return app::BoardPortsFor(simulate); },
        .devices = options.devices,
        .open =
            [options, &strings](const std::string& port, std::optional<std::string> password,
                                std::function<void(const JobProgress&)> progress) {
                return OpenStationBoard(options, strings, port, std::move(password),
                                        std::move(progress));
            }};
}

}  // namespace varnow::station
