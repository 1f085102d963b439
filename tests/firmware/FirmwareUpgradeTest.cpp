/*
 * Drives firmware upgrades through the simulated board and checks what the board ends up holding,
 * the exact text sent on the port, the progress, the messages and the firmware window. The fixture
 * connects first and then notes how much had been written, so `Sent()` holds only the upgrade's
 * own bytes. `Upgrade` writes the bytes to a temporary package, checks it, and runs the same write
 * operation as the Upload command. Fault cases set the board's faults or a write tap on the port
 * after connecting, so the connect itself runs untouched.
 */
#include <gtest/gtest.h>

#include "SamplePackages.h"
#include "link/TimerIds.h"
#include "ops/WritePackageOperation.h"
#include "package/CheckedPackage.h"
#include "session/ResultDescription.h"
#include "support/BoardFixture.h"
#include "support/TempFolder.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

using testing::BoardFixture;

class FirmwareUpgradeTest : public BoardFixture {
protected:
    // The connect's messages and writes are set aside, so later checks of message ids and sent
    // text see only the upgrade.
    void ConnectFresh() {
        Connect();
        host.Reset();
        // Offset into everything written so far; `Sent()` takes the text from here on.
        m_start = written().size();
    }
    // Writes a firmware package as the Upload command does and waits for the outcome.
    FirmwareResult Upgrade(const Bytes& firmware) {
        package = CheckedPackage::Read(folder.Write("firmware.qvk", firmware));
        // Kept so that a test can still act on the operation afterwards, for example to close its
        // firmware window.
        m_write = Run<WritePackageOperation>(package, UploadOptions{});
        const WriteResult result = m_write->result();
        EXPECT_TRUE(result.firmware.has_value());
        // An empty result lets the test go on to its other checks after the expectation above has
        // failed.
        return result.firmware.value_or(FirmwareResult{});
    }
    std::string Sent() const { return written().substr(m_start); }

    testing::TempFolder folder;
    PackageRef package;
    std::size_t m_start = 0;
    std::shared_ptr<WritePackageOperation> m_write;
};

TEST_F(FirmwareUpgradeTest, UpgradesThroughTheBootLoaderAndReconnectsAfterwards) {
    ConnectFresh();
    const Bytes firmware = samples::MakeFirmwareImage({.bytes = 10000});
    EXPECT_EQ(Upgrade(firmware).code, FirmwareOutcome::Upgraded);
    EXPECT_EQ(board.firmware(), firmware);
    EXPECT_EQ(board.testBlock(), Bytes(firmware.begin(), firmware.begin() + 512));
    // Progress comes in steps of 4096 bytes and ends at the total: 10000 bytes gives 4096, 8192
    // and then 10000.
    EXPECT_EQ(host.firmwareProgress(), (std::vector<long long>{4096, 8192, 10000}));
    EXPECT_FALSE(host.firmwareWindowOpen()) << "closed once the board was back";
    EXPECT_EQ(host.messageIds(), std::vector<int>{157});
    EXPECT_EQ(session.lastConnect()->outcome.code, ConnectOutcome::Identified);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_FALSE(session.board().isp);
    EXPECT_FALSE(board.ispMode());
    const std::string sent = Sent();
    const std::string firmwareText(firmware.begin(), firmware.end());
    EXPECT_TRUE(sent.starts_with("reboot isp 100\r"));
    // The first 512 bytes go after "tf 0" as the test block, then the four commands in this order,
    // then the whole image, then "rs 10".
    const std::string dialogue = "tf 0\r" + firmwareText.substr(0, 512) +
                                 "uf 7b19\ref 3de4\ruf 7b19\rpf 92a6\r" + firmwareText + "rs 10\r";
    EXPECT_NE(sent.find(dialogue), std::string::npos);
    // The search starts after "rs 10", so it finds only a "set esc 02" from the connect that
    // follows the upgrade.
    EXPECT_NE(sent.find("\rset esc 02\r", sent.find("rs 10\r")), std::string::npos)
        << "connected again";
}

TEST_F(FirmwareUpgradeTest, TheBytesCheckedAreTheBytesWrittenWhateverBecomesOfTheFile) {
    // Another program replaces the file once it was checked: the board still gets what was
    // checked, never the newer file.
    ConnectFresh();
    const Bytes checked = samples::MakeFirmwareImage({.bytes = 6000, .seed = 1});
    const Bytes other = samples::MakeFirmwareImage({.bytes = 6000, .seed = 2});
    ASSERT_NE(checked, other);
    bool replaced = false;
    port.SetWriteTap([&](ByteView bytes) {
        // `replaced` limits the swap to the first "reboot isp" write, which comes after the
        // package has been checked.
        if (!replaced && AsText(bytes).starts_with("reboot isp")) {
            folder.Write("firmware.qvk", other);
            replaced = true;
        }
    });
    EXPECT_EQ(Upgrade(checked).code, FirmwareOutcome::Upgraded);
    EXPECT_TRUE(replaced);
    // Both the flashed image and the test block match the checked bytes, not the file that
    // replaced them.
    EXPECT_EQ(board.firmware(), checked);
    EXPECT_EQ(board.testBlock(), Bytes(checked.begin(), checked.begin() + 512));
}

TEST_F(FirmwareUpgradeTest, StartsWithTheTestBlockWhenTheBoardIsAlreadyInItsBootLoader) {
    // The board starts in its boot loader, so the connect marks the session as isp and no "reboot
    // isp" is needed.
    board.config().ispMode = true;
    ConnectFresh();
    ASSERT_TRUE(session.board().isp);
    const Bytes firmware = samples::MakeFirmwareImage({.bytes = 300});
    EXPECT_EQ(Upgrade(firmware).code, FirmwareOutcome::Upgraded);
    EXPECT_TRUE(Sent().starts_with("tf 0\r"));
    EXPECT_EQ(Sent().find("reboot isp"), std::string::npos);
    // With 300 bytes, fewer than the 512 a test block takes, the test block is the whole file.
    EXPECT_EQ(board.testBlock(), firmware) << "a short file is its own test block";
}

// A board may restart into its boot loader before its answer to "reboot isp 100" reaches the
// tool: a line that goes takes what it held unread with it. That loss is the restart itself,
// and the boot loader is waited for as after the answer.
TEST_F(FirmwareUpgradeTest, ABoardWhoseAnswerToTheRestartIsLostWithItsLineIsUpgraded) {
    ConnectFresh();
    // The board's handling of "reboot isp" is delayed by this fault.
    board.faults().lateCommands["reboot isp"] = 200;  // its line goes 30 ms after the command
    const Bytes firmware = samples::MakeFirmwareImage({.bytes = 3000});
    const FirmwareResult result = Upgrade(firmware);
    EXPECT_EQ(result.code, FirmwareOutcome::Upgraded);
    EXPECT_EQ(board.firmware(), firmware);
}

TEST_F(FirmwareUpgradeTest, SendsNothingForAFirmwareFileWithABadCrc) {
    ConnectFresh();
    Bytes firmware = samples::MakeFirmwareImage({.bytes = 1000});
    // One flipped bit halfway through the 1000 bytes breaks the CRC, so the package check fails
    // before anything is sent.
    firmware[500] ^= 1;
    package = CheckedPackage::Read(folder.Write("firmware.qvk", firmware));
    const WriteResult written = Run<WritePackageOperation>(package, UploadOptions{})->result();
    EXPECT_FALSE(written.firmware.has_value()) << "the window does not open";
    EXPECT_EQ(host.firmwareWindows(), 0);
    EXPECT_EQ(host.messages()[0].text, "File is incorrect.");
    EXPECT_TRUE(Sent().empty());

    // A firmware-only write checks it the same way.
    const WriteResult firmwareOnly =
        Run<WritePackageOperation>(package, UploadOptions{}, PackagePart::FirmwareOnly)->result();
    // The firmware-only path refuses the package outright: no result, and still nothing on the
    // port.
    EXPECT_EQ(firmwareOnly.upload.code, UploadOutcome::PackageRefused);
    EXPECT_FALSE(firmwareOnly.firmware.has_value());
    EXPECT_TRUE(Sent().empty());
}

// The board (or its boot loader) never answers `command`: each guarded step ends the upgrade,
// the window is enabled again and says so.
TEST_F(FirmwareUpgradeTest, EndsWithAnOutcomeWhenAStepGetsNoAnswer) {
    struct Case {
        const char* command;
        bool bootLoader;
        std::uint64_t after;  // ms from the command to the outcome
        int text;             // what the failure says the board holds
    };
    // Each row names the silent command, whether the board starts in its boot loader, the expected
    // wait until the timeout (60 s for "uf" and "ef", 5 s for the others) and the failure text;
    // "ef" and "pf" report a different text from the steps before them.
    const Case cases[] = {
        {"reboot isp", false, 5000, kErrNoAnswer},
        {"tf 0", true, 5000, kErrBootLoaderSilent},
        {"uf 7b19", true, 60000, kErrBootLoaderSilent},
        {"ef 3de4", true, 60000, kErrBootLoaderSilentErased},
        {"pf 92a6", true, 5000, kErrBootLoaderSilentErased},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Each case starts from a disconnected session and a restarted board with no faults, so
        // nothing from the previous case carries over.
        session.Disconnect();
        board.config().ispMode = c.bootLoader;
        board.Restart();
        board.faults() = {};
        ConnectFresh();
        // Set only after the connect, so the connect itself still gets its answers.
        board.faults().ignoredCommands = {c.command};
        std::uint64_t sentAt = 0;
        port.SetWriteTap([&](ByteView bytes) {
            if (sentAt == 0 && AsText(bytes).starts_with(c.command)) {
                // Records the virtual time of the first write that starts with the command; the
                // timeout is measured from there.
                sentAt = loop.NowMs();
            }
        });
        const FirmwareResult result = Upgrade(samples::MakeFirmwareImage({.bytes = 2000}));
        EXPECT_EQ(result.code, FirmwareOutcome::TimedOut);
        EXPECT_TRUE(result.command.starts_with(c.command)) << result.command;
        EXPECT_EQ(host.messageIds(), std::vector<int>{158});
        // The timeout comes on the virtual clock, so the difference is exact and not merely
        // bounded.
        EXPECT_EQ(loop.NowMs() - sentAt, c.after);
        EXPECT_EQ(Describe(result, "port", "firmware.qvk").failure->stringId, c.text);
        EXPECT_TRUE(host.firmwareWindow().enabled) << "its user can close it";
        // The operation kept by `Upgrade` must still be able to close the window that the failure
        // left enabled.
        EXPECT_TRUE(m_write->CloseFirmwareWindow());
        EXPECT_TRUE(session.channel().idle());
        // The tap is cleared so that the next case's tap is the only one watching.
        port.SetWriteTap({});
    }
}

TEST_F(FirmwareUpgradeTest, FailsWhenThePortClosesDuringTheImage) {
    board.config().ispMode = true;
    ConnectFresh();
    std::size_t imageBytes = 0;
    bool programming = false;
    port.SetWriteTap([&](ByteView bytes) {
        if (AsText(bytes) == "pf 92a6\r") {
            programming = true;
        } else if (programming && (imageBytes += bytes.size()) >= 8192) {
            port.Unplug();
        }
    });
    const FirmwareResult result = Upgrade(samples::MakeFirmwareImage({.bytes = 20000}));
    EXPECT_EQ(result.code, FirmwareOutcome::BoardLost);
    EXPECT_EQ(Describe(result, "port", "firmware.qvk").failure->stringId,
              kErrPortVanishedInBootLoader);
    EXPECT_EQ(host.messageIds(), std::vector<int>{158});
    EXPECT_TRUE(board.firmware().empty());
}

TEST_F(FirmwareUpgradeTest, IgnoresTheBootLoadersAnswerToALateProbeDuringTheTest) {
    board.config().ispMode = true;
    ConnectFresh();
    port.SetWriteTap([&](ByteView bytes) {
        if (AsText(bytes) == "tf 0\r") {
            // An unsolicited "100" lands just as the test block starts; the upgrade still ends as
            // Upgraded.
            board.SendUnsolicited("100");  // the answer to a CR written just before
        }
    });
    EXPECT_EQ(Upgrade(samples::MakeFirmwareImage({.bytes = 3000})).code, FirmwareOutcome::Upgraded);
}

TEST_F(FirmwareUpgradeTest, ARebootReplyClearsTheIspFlagWithoutEndingTheUpgrade) {
    board.config().ispMode = true;
    ConnectFresh();
    const Bytes firmware = samples::MakeFirmwareImage({.bytes = 3000});
    port.SetWriteTap([&](ByteView bytes) {
        // The only write as long as the firmware is the image itself, so the reply is injected
        // right after it.
        if (bytes.size() == firmware.size()) {
            board.SendUnsolicited("r 10");  // after the image, before "204"
        }
    });
    EXPECT_EQ(Upgrade(firmware).code, FirmwareOutcome::Upgraded);
    EXPECT_FALSE(session.board().isp);
}

TEST_F(FirmwareUpgradeTest, FindsTheBoardAgainOnAPathThatNoNotificationCovers) {
    ConnectFresh();
    // The board's restarts reach the tool only through probes of its port's path.
    platform.SetDeviceNotifications(false);
    EXPECT_EQ(Upgrade(samples::MakeFirmwareImage({.bytes = 5000})).code, FirmwareOutcome::Upgraded);
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(FirmwareUpgradeTest, ReportsABoardThatDoesNotComeBack) {
    board.config().ispMode = true;
    ConnectFresh();
    // On the virtual clock the board stays away for 3,600,000 ms, one hour, and the upgrade ends
    // as NotBack.
    board.config().rebootMs = 3'600'000;  // the restarted board stays away
    EXPECT_EQ(Upgrade(samples::MakeFirmwareImage({.bytes = 5000})).code, FirmwareOutcome::NotBack);
    EXPECT_EQ(host.messageIds(), std::vector<int>{204});
    // The window stays open because the firmware did go out; only the board's return failed.
    EXPECT_TRUE(host.firmwareWindowOpen()) << "it still says the firmware was transmitted";
}

}  // namespace
}  // namespace varnow
