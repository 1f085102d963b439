/*
 * Keeps one tile per socket, in order of first arrival, for a station view. Started finds or
 * creates the tile by socket and resets it for a new job. Progress and Ended find it by the port
 * the job started on, so they do nothing for a port that no Started call has given a tile. Present
 * empties ended tiles whose socket is no longer among the current ports. Labels live in m_labels
 * as well as on the tiles, so a tile made or reset later keeps its socket's label.
 */
#include "station/StationTiles.h"

#include <algorithm>
#include <set>

namespace varnow {

// A port with no physical path is its own socket, so that socket's key changes when the board
// comes back under another device name; Ended follows that change.
std::string SocketOf(const PortInfo& port) {
    return port.physicalPath.empty() ? port.name : port.physicalPath;
}

// Looks up by the tile's current port, not its socket, and takes the first match; nullptr when no
// tile has that port.
SocketTile* StationTiles::TileOfPort(const std::string& port) {
    const auto found = std::find_if(m_tiles.begin(), m_tiles.end(),
                                    [&](const SocketTile& tile) { return tile.port == port; });
    return found == m_tiles.end() ? nullptr : &*found;
}

void StationTiles::Started(const PortInfo& port, std::uint64_t nowMs) {
    const std::string socket = SocketOf(port);
    auto found = std::find_if(m_tiles.begin(), m_tiles.end(),
                              [&](const SocketTile& tile) { return tile.socket == socket; });
    // On the first arrival in this socket, the tile is appended, which keeps arrival order, and it
    // takes any label SetLabel gave the socket earlier.
    if (found == m_tiles.end()) {
        m_tiles.push_back(SocketTile{.socket = socket});
        found = std::prev(m_tiles.end());
        if (const auto label = m_labels.find(socket); label != m_labels.end()) {
            found->label = label->second;
        }
    }
    // The label is copied out before the whole tile is replaced, because the reset clears
    // everything the previous board left, such as mcu id, reason and seconds, and sets percent
    // back to -1.
    const std::string label = found->label;
    *found = SocketTile{.socket = socket,
                        .port = port.name,
                        .label = label,
                        .look = TileLook::Writing,
                        .usbSerial = port.usbSerial,
                        .step = "connecting",
                        .startedMs = nowMs};
}

void StationTiles::Progress(const std::string& port, const std::string& step, long long done,
                            long long total) {
    SocketTile* tile = TileOfPort(port);
    // A report that comes after Ended, or for a port with no tile, is dropped, so a finished tile
    // never shows a bar again.
    if (tile == nullptr || tile->look != TileLook::Writing) {
        return;
    }
    tile->step = step;
    // Integer percent of the step: done 37 of total 200 gives 3700 / 200 = 18. Results outside
    // 0..100 are clamped, and a total of 0 or less gives -1.
    tile->percent = total > 0 ? static_cast<int>(std::clamp(done * 100 / total, 0LL, 100LL)) : -1;
}

void StationTiles::Ended(const std::string& port, const TileEnd& end) {
    SocketTile* tile = TileOfPort(port);
    if (tile == nullptr) {
        return;
    }
    // A socket known only by its port follows the board to the port it came back on.
    if (tile->socket == tile->port && !end.port.empty()) {
        tile->socket = end.port;
    }
    tile->port = end.port.empty() ? tile->port : end.port;
    // Failed wins over skipped, and neither flag means passed.
    tile->look = end.failed ? TileLook::Failed : end.skipped ? TileLook::Skipped : TileLook::Passed;
    tile->mcuId = end.mcuId;
    // An empty serial in the end report keeps the one recorded at Started.
    if (!end.usbSerial.empty()) {
        tile->usbSerial = end.usbSerial;
    }
    tile->step.clear();
    tile->percent = -1;
    tile->seconds = end.seconds;
    tile->reason = end.reason;
}

void StationTiles::Present(const std::vector<PortInfo>& ports) {
    std::set<std::string> sockets;
    for (const PortInfo& port : ports) {
        sockets.insert(SocketOf(port));
    }
    for (SocketTile& tile : m_tiles) {
        // Only Passed, Failed and Skipped tiles are cleared; a tile still Writing is kept even
        // when its port is gone.
        const bool ended = tile.look != TileLook::Empty && tile.look != TileLook::Writing;
        if (ended && sockets.count(tile.socket) == 0) {
            // The reset keeps the socket and the label, so the tile keeps its place and its name
            // for the next board.
            tile = SocketTile{.socket = tile.socket, .label = tile.label};
        }
    }
}

void StationTiles::SetLabel(const std::string& socket, const std::string& label) {
    m_labels[socket] = label;
    for (SocketTile& tile : m_tiles) {
        if (tile.socket == socket) {
            tile.label = label;
        }
    }
}

int StationTiles::writing() const {
    return static_cast<int>(std::count_if(m_tiles.begin(), m_tiles.end(), [](const SocketTile& t) {
        return t.look == TileLook::Writing;
    }));
}

}  // namespace varnow
