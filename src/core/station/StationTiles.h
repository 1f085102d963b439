#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "link/Platform.h"

namespace varnow {

// Where a board is plugged, as a station shows it: the hub port the system tells (which stays
// when the board comes back from a restart under another device name), else its port.
std::string SocketOf(const PortInfo& port);

enum class TileLook { Empty, Writing, Passed, Failed, Skipped };

// One socket as its tile shows it.
struct SocketTile {
    std::string socket;
    std::string port;   // the port its board was found on
    std::string label;  // the user's name for the socket ("1", "2", ...); empty until given
    TileLook look = TileLook::Empty;
    std::string mcuId;  // the board's
    std::string usbSerial;
    std::string step;  // while writing: what the board is at
    int percent = -1;  // of the step; -1 when it tells no amount
    std::uint64_t startedMs = 0;
    double seconds = 0;  // the job's, once it ended
    std::string reason;  // a failure's one line (what failed, what the board may hold), or why
                         // the board was skipped
};

// How a board's job ended, as a tile shows it.
struct TileEnd {
    std::string port;  // the port the board ended on (it may have come back under another)
    std::string mcuId;
    std::string usbSerial;
    bool failed = false;
    bool skipped = false;  // done already: nothing was written
    std::string reason;
    double seconds = 0;
};

// The station's sockets: a tile is made when a board first arrives in a socket and kept for
// the run, in the order of arrival; it shows the board's step while it is written, then how
// it ended, and is empty again once the board is pulled.
class StationTiles {
public:
    void Started(const PortInfo& port, std::uint64_t nowMs);
    void Progress(const std::string& port, const std::string& step, long long done,
                  long long total);
    // `port`: the one the job started on.
    void Ended(const std::string& port, const TileEnd& end);
    // The ports there are now: a tile whose board has ended and is no longer plugged in is
    // empty again (a board being written is never cleared: it may be restarting).
    void Present(const std::vector<PortInfo>& ports);
    void SetLabel(const std::string& socket, const std::string& label);

    const std::vector<SocketTile>& tiles() const { return m_tiles; }
    // The tiles whose board is being written.
    int writing() const;

private:
    SocketTile* TileOfPort(const std::string& port);

    std::vector<SocketTile> m_tiles;
    std::map<std::string, std::string> m_labels;  // socket -> label, kept for the run
};

}  // namespace varnow
