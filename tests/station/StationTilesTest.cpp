// A station's tiles: one per socket, made as boards arrive and kept for the run; a tile shows
// its board's step, then how it ended, and is empty again when the board is pulled.
#include <gtest/gtest.h>

#include "station/StationTiles.h"

namespace varnow {
namespace {

PortInfo Port(std::string name, std::string hubPort = {}) {
    PortInfo port;
    port.name = std::move(name);
    port.physicalPath = std::move(hubPort);
    return port;
}

TEST(StationTilesTest, ABoardIsFollowedFromItsArrivalToItsEndAndItsTileEmptiesWhenItIsPulled) {
    StationTiles tiles;
    const PortInfo first = Port("/dev/ttyACM0", "pci-0000:00:14.0-usb-0:1.1:1.0");
    const PortInfo second = Port("/dev/ttyACM1", "pci-0000:00:14.0-usb-0:1.2:1.0");
    tiles.SetLabel(SocketOf(second), "2");
    tiles.Started(first, 1000);
    tiles.Started(second, 1200);
    ASSERT_EQ(tiles.tiles().size(), 2u);
    EXPECT_EQ(tiles.writing(), 2);
    EXPECT_EQ(tiles.tiles()[1].label, "2") << "a label given before the board came";

    tiles.Progress("/dev/ttyACM0", "sending", 250, 1000);
    EXPECT_EQ(tiles.tiles()[0].step, "sending");
    EXPECT_EQ(tiles.tiles()[0].percent, 25);

    // The first board restarts for its firmware and comes back as another device in the same
    // hub port; its tile stays while its port is away.
    tiles.Present({second});
    EXPECT_EQ(tiles.tiles()[0].look, TileLook::Writing);
    tiles.Ended("/dev/ttyACM0", TileEnd{.port = "/dev/ttyACM2", .mcuId = "aa", .seconds = 14.5});
    tiles.Ended("/dev/ttyACM1", TileEnd{.port = "/dev/ttyACM1",
                                        .mcuId = "bb",
                                        .failed = true,
                                        .reason = "The product's port vanished ..."});
    EXPECT_EQ(tiles.tiles()[0].look, TileLook::Passed);
    EXPECT_EQ(tiles.tiles()[0].seconds, 14.5);
    EXPECT_EQ(tiles.tiles()[1].look, TileLook::Failed);
    EXPECT_EQ(tiles.tiles()[1].reason, "The product's port vanished ...");

    // Both stay while plugged in; the pulled one is empty again and keeps its label.
    tiles.Present({Port("/dev/ttyACM2", first.physicalPath), second});
    EXPECT_EQ(tiles.tiles()[0].look, TileLook::Passed);
    tiles.Present({Port("/dev/ttyACM2", first.physicalPath)});
    EXPECT_EQ(tiles.tiles()[1].look, TileLook::Empty);
    EXPECT_EQ(tiles.tiles()[1].label, "2");
    EXPECT_TRUE(tiles.tiles()[1].mcuId.empty());

    // The next board in that socket takes the same tile.
    tiles.Started(Port("/dev/ttyACM1", second.physicalPath), 9000);
    EXPECT_EQ(tiles.tiles().size(), 2u);
    EXPECT_EQ(tiles.tiles()[1].look, TileLook::Writing);
}

TEST(StationTilesTest, ASocketKnownOnlyByItsPortFollowsTheBoardToThePortItEndedOn) {
    StationTiles tiles;
    tiles.Started(Port("/tmp/ports/a"), 0);
    tiles.Ended("/tmp/ports/a",
                TileEnd{.port = "/tmp/ports/a2", .skipped = true, .reason = "written before"});
    EXPECT_EQ(tiles.tiles()[0].look, TileLook::Skipped);
    tiles.Present({Port("/tmp/ports/a2")});
    EXPECT_EQ(tiles.tiles()[0].look, TileLook::Skipped) << "still plugged in, under its new name";
    tiles.Present({});
    EXPECT_EQ(tiles.tiles()[0].look, TileLook::Empty);
}

}  // namespace
}  // namespace varnow
