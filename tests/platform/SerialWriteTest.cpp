// A board that stops reading for a while (busy with its flash, or on a loaded machine) fills
// its line. That is no lost port, and every byte handed to the port arrives once, in order.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "QtSerialPort.h"
#include "common/Bytes.h"
#include "platform/PseudoTerminal.h"
#include "platform/QtEventsForTests.h"

namespace varnow::platform {
namespace {

// Block `number` of an image: its number first, so that a block dropped or sent twice shows.
std::string Block(int number) {
    std::string block = std::to_string(100000 + number);
    block.resize(4096, static_cast<char>('a' + number % 26));
    return block;
}

void MakeNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Fills the line from the port's own side until it takes no more: what the test wrote.
std::string FillLine(int slave) {
    MakeNonBlocking(slave);
    std::string filler;
    const std::string chunk(512, '#');
    while (::write(slave, chunk.data(), chunk.size()) > 0) {
        filler += chunk;
    }
    return filler;
}

// Everything the board's end can read now.
std::string ReadWaiting(int master) {
    std::string arrived;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(master, buffer, sizeof buffer)) > 0) {
        arrived.append(buffer, static_cast<std::size_t>(count));
    }
    return arrived;
}

TEST(SerialWriteTest, ALineThatIsFullForAWhileIsNoLostPortAndLosesOrDoublesNothing) {
    App();
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.name().empty());
    MakeNonBlocking(terminal.master());
    QtSerialPort port;
    bool lost = false;
    port.SetNotifiers([] {}, [&lost] { lost = true; });
    ASSERT_EQ(port.Open(terminal.name()), kSerialOk);
    ASSERT_EQ(port.Setup(), kSerialOk);
    std::string expected = FillLine(terminal.slave());
    ASSERT_FALSE(expected.empty());

    // The first block is taken (kept in order until the line has room); the next is refused,
    // since the one before has not left yet. Neither loses the port.
    ASSERT_EQ(port.Write(AsBytes(Block(0))), Block(0).size());
    expected += Block(0);
    EXPECT_EQ(port.Write(AsBytes(Block(1))), 0u);
    EXPECT_FALSE(lost);
    EXPECT_TRUE(port.IsOpen());

    // The board reads again: the refused block is sent again and taken, and what arrives is
    // exactly what was taken.
    std::string arrived = ReadWaiting(terminal.master());
    std::size_t written = 0;
    for (int attempt = 0; written == 0 && attempt < 10; ++attempt) {
        arrived += ReadWaiting(terminal.master());
        written = port.Write(AsBytes(Block(1)));
    }
    ASSERT_EQ(written, Block(1).size());
    expected += Block(1);
    EXPECT_TRUE(RunUntil([&] {
        arrived += ReadWaiting(terminal.master());
        return arrived.size() >= expected.size();
    }));
    EXPECT_EQ(arrived.size(), expected.size());
    EXPECT_TRUE(arrived == expected) << "the bytes that arrived differ from those taken";
    EXPECT_FALSE(lost);
}

}  // namespace
}  // namespace varnow::platform
