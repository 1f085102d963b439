// A board that restarts is followed by who it is, wherever its port comes back.
#include <gtest/gtest.h>

#include <functional>

#include "SamplePackages.h"
#include "SimBoard.h"
#include "SimulatedPort.h"
#include "VirtualEventLoop.h"
#include "VirtualPlatform.h"
#include "app/BoardReturn.h"
#include "link/BoardsAway.h"
#include "link/PortIdentity.h"
#include "ops/PasswordOperation.h"
#include "ops/RebootOperation.h"
#include "ops/WritePackageOperation.h"
#include "package/CheckedPackage.h"
#include "session/ResultDescription.h"
#include "support/BoardFixture.h"
#include "support/TempFolder.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

using testing::BoardFixture;
using testing::kBoardPort;

constexpr const char* kNewPort = "/dev/ttyACM3";

class BoardReturnTest : public BoardFixture {
protected:
    BoardReturnTest() {
        EXPECT_EQ(Connect().code, ConnectOutcome::Identified);
        port.SetReturnNames({kNewPort});
    }
    testing::TempFolder folder;
    PackageRef package;
};

TEST_F(BoardReturnTest, ABoardThatComesBackUnderAnotherNameIsFoundThereAfterEveryRestart) {
    struct Case {
        const char* what;
        std::function<bool()> restartAndCheck;
    };
    const Case cases[] = {
        {"a reboot, its progress naming the new port",
         [this] {
             const bool back = Run<RebootOperation>()->result().outcome == RestartOutcome::Back;
             EXPECT_EQ(host.progressText(),
                       "The product came back on /dev/ttyACM3. Connecting to product.");
             return back;
         }},
        {"a firmware upgrade through the boot loader",
         [this] {
             package = CheckedPackage::Read(
                 folder.Write("firmware.qvk", samples::MakeFirmwareImage({.bytes = 4000})));
             const WriteResult result =
                 Run<WritePackageOperation>(package, UploadOptions{})->result();
             return result.firmware && result.firmware->code == FirmwareOutcome::Upgraded;
         }},
        {"a password change, logged in with the new one",
         [this] {
             const PasswordResult result =
                 Run<PasswordOperation>(PasswordRequest{"new secret", std::nullopt, true})
                     ->result();
             return result.outcome == PasswordOutcome::Set && session.board().login;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each time it comes back elsewhere: the name it left is not the one it returns on.
        const std::string left = session.board().portName;
        port.SetReturnNames({left == kNewPort ? kBoardPort : kNewPort});
        EXPECT_TRUE(c.restartAndCheck());
        EXPECT_NE(session.board().portName, left);
        EXPECT_EQ(session.board().portName, port.name());
        EXPECT_TRUE(port.IsOpen());
    }
}

TEST_F(BoardReturnTest, AnotherBoardInItsPlaceIsLetGoAndTheWaitEndsNamingIt) {
    const std::string before = session.board().mcuId;
    // The board that answers after the restart is another one.
    port.SetWriteTap([this](ByteView bytes) {
        if (AsText(bytes).find("reboot sys") != std::string::npos) {
            board.config().mcuId = "ffeeddccbbaa99887766554433221100ffeeddcc";
        }
    });
    const std::uint64_t start = loop.NowMs();
    const RestartResult result = Run<RebootOperation>()->result();
    EXPECT_EQ(result.outcome.code, RestartOutcome::OtherBoard);
    EXPECT_EQ(result.otherMcuId, "ffeeddccbbaa99887766554433221100ffeeddcc");
    EXPECT_EQ(result.otherPort, kNewPort);
    EXPECT_LE(loop.NowMs() - start, 32000u) << "the wait keeps its bound";
    EXPECT_FALSE(port.IsOpen()) << "the other board is let go";
    const OutcomeText text = *Describe(result, kBoardPort).failure;
    EXPECT_EQ(text.stringId, kErrOtherBoardBack);
    EXPECT_EQ(text.args, (std::vector<std::string>{result.otherMcuId, kNewPort}));
    EXPECT_NE(before, result.otherMcuId);
}

// A port that will not open at once after the restart (another job of a station checking it, a
// device whose permissions are not set yet) is tried again within the wait; one that never opens
// ends the wait with why, not as a board that never came.
TEST_F(BoardReturnTest, APortThatWillNotOpenYetIsTriedAgainWithinTheWait) {
    struct Case {
        const char* what;
        int refusedOpens;
        RestartOutcome outcome;
    };
    const Case cases[] = {
        {"refused twice, then opened", 2, RestartOutcome::Back},
        {"refused for good", -1, RestartOutcome::ReconnectFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(port.IsOpen() || Connect().code == ConnectOutcome::Identified);
        port.SetWriteTap([this, c](ByteView bytes) {
            if (AsText(bytes).find("reboot sys") != std::string::npos) {
                port.RefuseOpens(c.refusedOpens, kSerialAccessDenied);
            }
        });
        const std::uint64_t start = loop.NowMs();
        const RestartResult result = Run<RebootOperation>()->result();
        port.SetWriteTap({});
        port.RefuseOpens(0, 0);
        EXPECT_EQ(result.outcome.code, c.outcome);
        EXPECT_LE(loop.NowMs() - start, 32000u) << "the wait keeps its bound";
        if (c.outcome == RestartOutcome::ReconnectFailed) {
            ASSERT_TRUE(result.connect.has_value());
            EXPECT_EQ(result.connect->code, ConnectOutcome::OpenFailed);
        }
    }
}

// A connect to a port the board may be on takes its time; meanwhile its return is looked for
// nowhere else, so that the answer that comes is taken for the port it came from (a station's
// board once took its own port for another board's when the answer from that board's port came
// after a look had moved it on).
TEST(BoardReturnAloneTest, NothingElseIsLookedAtWhileAConnectToAPortIsUnderWay) {
    sim::VirtualEventLoop loop;
    sim::SimBoard board({}, loop);
    sim::SimulatedPort port(board, kBoardPort);
    sim::VirtualPlatform platform(loop, port);
    SessionRecord record;
    record.portName = kBoardPort;
    record.mcuId = "00000000000000000000000000000000000000a3";
    BoardsAway away;
    std::vector<std::string> lookedOn;
    bool connecting = false;
    BoardReturn back(
        platform, record,
        [&] {
            lookedOn.push_back(record.portName);
            connecting = true;
        },
        [&] { return connecting; }, [] {}, [&away]() -> BoardsAway& { return away; });
    std::optional<ConnectResult> returned;
    back.Await([&returned](const std::optional<ConnectResult>& result) { returned = result; });
    port.Unplug();
    loop.RunFor(700);
    port.Replug();
    loop.RunFor(5000);
    EXPECT_EQ(lookedOn, std::vector<std::string>{kBoardPort}) << "one connect, nothing beside";
    EXPECT_EQ(record.portName, kBoardPort);
    connecting = false;
    back.OnConnectEnded(ConnectResult{ConnectOutcome::Identified});
    ASSERT_TRUE(returned.has_value());
    EXPECT_EQ(returned->code, ConnectOutcome::Identified);
}

// A station's boards restart together: a boot loader that comes back on a new port, telling no
// identity, is any of theirs. It is taken only once this board is the one board away.
class BootLoaderAmongBoardsTest : public BoardReturnTest {
protected:
    // A firmware upgrade while another board of the station is away, until `otherBackAfterMs`
    // (for ever without it); true when the board holds the new firmware.
    bool UpgradedWhileAnotherIsAway(std::optional<std::uint64_t> otherBackAfterMs) {
        BoardsAway away;
        session.ShareBoardsAway(away);
        const int otherBoard = 0;
        away.Leave(&otherBoard);
        if (otherBackAfterMs) {
            loop.After(*otherBackAfterMs, [&away, &otherBoard] { away.Return(&otherBoard); });
        }
        const Bytes firmware = samples::MakeFirmwareImage({.bytes = 4000, .seed = 3});
        package = CheckedPackage::Read(folder.Write("firmware.qvk", firmware));
        const WriteResult result = Run<WritePackageOperation>(package, UploadOptions{})->result();
        const bool upgraded = result.firmware && result.firmware->code == FirmwareOutcome::Upgraded;
        EXPECT_EQ(board.firmware() == firmware, upgraded) << "nothing written elsewhere";
        session.Disconnect();
        return upgraded;
    }
};

TEST_F(BootLoaderAmongBoardsTest, ANewPortIsNotTakenWhileAnotherBoardIsAway) {
    EXPECT_FALSE(UpgradedWhileAnotherIsAway(std::nullopt));
}

TEST_F(BootLoaderAmongBoardsTest, ANewPortIsTakenOnceTheOtherBoardIsBack) {
    EXPECT_TRUE(UpgradedWhileAnotherIsAway(1000));
}

// A password removed is no new password: what a failed removal says speaks of the board asking
// for none, never of "the new password".
TEST_F(BoardReturnTest, AFailedPasswordRemovalNeverSpeaksOfANewPassword) {
    for (const PasswordOutcome outcome :
         {PasswordOutcome::NotBack, PasswordOutcome::ReconnectFailed, PasswordOutcome::NeitherTaken,
          PasswordOutcome::OldStillTaken}) {
        PasswordResult result;
        result.outcome.code = outcome;
        result.deleting = true;
        const std::string removal =
            strings.Text(Describe(result).failure->stringId, Language::English);
        result.deleting = false;
        const std::string change =
            strings.Text(Describe(result).failure->stringId, Language::English);
        EXPECT_EQ(removal.find("new password"), std::string::npos) << removal;
        EXPECT_NE(removal, change);
    }
}

PortInfo Usb(std::string name, std::string serial, std::string path) {
    PortInfo port;
    port.name = std::move(name);
    port.vendorId = 0x0483;
    port.productId = 0x5740;
    port.usbSerial = std::move(serial);
    port.physicalPath = std::move(path);
    return port;
}

TEST(PortIdentityTest, ABoardIsLookedForByItsUsbIdentityFirstThenByWhatArrived) {
    const PortInfo left = Usb("ttyACM0", "A1", "pci-0:1.1");
    struct Case {
        const char* what;
        std::vector<PortInfo> now;
        std::set<std::string> arrived;
        std::set<std::string> excluded;
        std::vector<std::string> candidates;
    };
    const Case cases[] = {
        {"its serial number on another name, before a new arrival",
         {Usb("ttyACM1", "B2", "pci-0:1.2"), Usb("ttyACM2", "A1", "pci-0:1.1")},
         {"ttyACM1", "ttyACM2"},
         {},
         {"ttyACM2", "ttyACM1"}},
        {"its hub port, with the boot loader's own serial number",
         {Usb("ttyACM4", "BOOT", "pci-0:1.1")},
         {"ttyACM4"},
         {},
         {"ttyACM4"}},
        {"its own name back", {Usb("ttyACM0", "", "")}, {"ttyACM0"}, {}, {"ttyACM0"}},
        {"a port there all along is another board that did not restart",
         {Usb("ttyACM1", "B2", "pci-0:1.2")},
         {},
         {},
         {}},
        {"a port where another board answered is passed over",
         {Usb("ttyACM1", "", ""), Usb("ttyACM2", "", "")},
         {"ttyACM1", "ttyACM2"},
         {"ttyACM1"},
         {"ttyACM2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReturnCandidates(left, c.now, c.arrived, c.excluded), c.candidates);
    }
}

TEST(PortIdentityTest, APortArgumentNamesAPortByItsUsbSerialNumberOrHubPort) {
    const std::vector<PortInfo> ports{Usb("ttyACM0", "A1", "pci-0:1.1"),
                                      Usb("ttyACM1", "B2", "pci-0:1.2")};
    struct Case {
        const char* argument;
        std::optional<std::string> port;
    };
    const Case cases[] = {
        {"usb:B2", "ttyACM1"},  {"usb-path:pci-0:1.1", "ttyACM0"}, {"usb:C3", std::nullopt},
        {"usb:", std::nullopt}, {"/dev/ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(ResolvePortArgument(c.argument, ports), c.port);
    }
}

}  // namespace
}  // namespace varnow
