#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "StationSetup.h"
#include "TracedBoard.h"
#include "common/Cleansed.h"
#include "ui/Host.h"

namespace varnow::station {

// A station board's host: no window and nobody to ask. The boards' password is offered once,
// at the first login (asking again means the board refused it); progress goes to the front
// end.
class StationHost : public Host {
public:
    StationHost(std::optional<std::string> password,
                std::function<void(const JobProgress&)> progress);

    void ProgressShown(const ProgressState& state) override { Tell(state); }
    void ProgressChanged(const ProgressState& state) override { Tell(state); }
    void ProgressClosed() override {}
    void FirmwareWindowShown(const FirmwareWindowState& state) override { Tell(state); }
    void FirmwareWindowChanged(const FirmwareWindowState& state) override { Tell(state); }
    void FirmwareWindowClosed() override {}
    void ShowConnected(bool) override {}
    void SelectPortInList(const std::string&) override {}
    void AskLoginPassword(bool again, PasswordAnswer answer) override;

private:
    void Tell(const ProgressState& state);
    void Tell(const FirmwareWindowState& state);

    std::optional<Cleansed<std::string>> m_password;
    bool m_offered = false;
    std::function<void(const JobProgress&)> m_progress;
};

// A board of the station on its port: the station's host over a traced board.
class StationBoard : public OperationRunner {
public:
    StationBoard(const app::TracedBoard::Options& options, const StringTable& strings,
                 const std::string& port, std::optional<std::string> password,
                 std::function<void(const JobProgress&)> progress);

    Platform& platform() override { return m_board.platform(); }
    BoardSession& session() override { return m_board.session(); }
    bool interrupted() const override { return m_board.interrupted(); }
    void Interrupt() { m_board.Interrupt(); }

private:
    StationHost m_host;
    app::TracedBoard m_board;
};

// Opens a station board as a job wants it (`StationSetup::openBoard`).
OpenedBoard OpenStationBoard(const app::TracedBoard::Options& options, const StringTable& strings,
                             const std::string& port, std::optional<std::string> password,
                             std::function<void(const JobProgress&)> progress = {});

// The machine's board ports (or the simulated board inside the program), opened as above.
StationBoards MachineStationBoards(const app::TracedBoard::Options& options,
                                   const StringTable& strings);

}  // namespace varnow::station
