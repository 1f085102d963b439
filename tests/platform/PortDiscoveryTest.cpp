// A USB port's hub port is found the way udev names it, through its /dev/serial/by-path link;
// simulated boards are listed only from the folder the user named, and only when nobody else
// could have put them there.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "PortDiscovery.h"
#include "SimulatedPorts.h"
#include "support/TempFolder.h"

namespace varnow::platform {
namespace {

TEST(PortDiscoveryTest, APortsHubPortIsTheNameOfTheByPathLinkThatLeadsToIt) {
    testing::TempFolder folder;
    const auto dev = folder.path() / "dev";
    const auto byPath = dev / "serial" / "by-path";
    std::filesystem::create_directories(byPath);
    for (const char* device : {"ttyACM0", "ttyACM1"}) {
        folder.Write("dev/" + std::string(device), {});
    }
    // udev's links are relative: ../../ttyACM1
    std::filesystem::create_symlink("../../ttyACM1", byPath / "pci-0000:00:14.0-usb-0:2:1.0");
    // Made in the opposite order, so an answer taken from listing order rather than from each
    // link's target fails one of the two checks.
    std::filesystem::create_symlink("../../ttyACM0", byPath / "pci-0000:00:14.0-usb-0:1:1.0");

    // The relative target resolves against by-path: by-path/../../ttyACM1 is dev/ttyACM1, which is
    // the device asked about.
    EXPECT_EQ(PhysicalPathOf(dev / "ttyACM1", byPath), "pci-0000:00:14.0-usb-0:2:1.0");
    EXPECT_EQ(PhysicalPathOf(dev / "ttyACM0", byPath), "pci-0000:00:14.0-usb-0:1:1.0");
    folder.Write("dev/ttyACM9", {});
    // No link leads to this device, so the name is empty; a by-path folder that does not exist
    // gives the same empty answer.
    EXPECT_EQ(PhysicalPathOf(dev / "ttyACM9", byPath), "") << "a port no link leads to";
    EXPECT_EQ(PhysicalPathOf(dev / "ttyACM0", folder.path() / "none"), "") << "no such folder";
}

class SimulatedPortsTest : public ::testing::Test {
protected:
    // Owner-only rights are what the folder check accepts; the last argument 1 overwrites any
    // value already set.
    void SetUp() override {
        m_ports = m_folder.path() / "ports";
        std::filesystem::create_directory(m_ports);
        std::filesystem::permissions(m_ports, std::filesystem::perms::owner_all);
        setenv("VARNOW_SIM_PORTS", m_ports.c_str(), 1);
    }
    void TearDown() override { unsetenv("VARNOW_SIM_PORTS"); }

    // A board's link: to a stand-in for its pseudo-terminal.
    std::filesystem::path Board(const std::string& name) {
        // The returned path is the device itself, so chowning it changes the owner of what the
        // link leads to, not of the link.
        const auto device = m_folder.Write("pts-" + name, {});
        std::filesystem::create_symlink(device, m_ports / name);
        return device;
    }
    // Matches the full path ports/name, so the board must be listed under its link in the named
    // folder.
    bool Listed(const std::string& name) {
        const auto ports = DiscoverBoardPorts();
        return std::any_of(ports.begin(), ports.end(), [&](const PortInfo& port) {
            return port.name == (m_ports / name).string();
        });
    }
    // Another user's, where the test may give files away (as root): "nobody".
    static std::optional<uid_t> OtherUser() {
        // Without root the chown calls would fail, so no user is returned and the test skips.
        const passwd* nobody = getpwnam("nobody");
        if (geteuid() != 0 || nobody == nullptr) {
            return std::nullopt;
        }
        return nobody->pw_uid;
    }

    testing::TempFolder m_folder;
    std::filesystem::path m_ports;
};

TEST_F(SimulatedPortsTest, BoardsAreListedFromTheNamedFolderOfTheUsersOwnOnly) {
    Board("own");
    EXPECT_TRUE(Listed("own"));

    unsetenv("VARNOW_SIM_PORTS");
    EXPECT_FALSE(Listed("own")) << "no folder is looked at unless named";
    setenv("VARNOW_SIM_PORTS", m_ports.c_str(), 1);

    // perms::all grants write to group and others, which makes the folder refused and its boards
    // unlisted.
    std::filesystem::permissions(m_ports, std::filesystem::perms::all);
    EXPECT_NE(SimulatedPortsFolderProblem(m_ports), "");
    EXPECT_FALSE(Listed("own")) << "a folder anyone may write to";
    // Back to owner-only, the problem is empty again, so the refusal came from the rights alone.
    std::filesystem::permissions(m_ports, std::filesystem::perms::owner_all);
    EXPECT_EQ(SimulatedPortsFolderProblem(m_ports), "");
}

TEST_F(SimulatedPortsTest, AFolderOrADeviceOfAnotherUserIsRefused) {
    const auto other = OtherUser();
    if (!other) {
        GTEST_SKIP() << "needs root to give a file to another user";
    }
    const auto planted = Board("planted");
    // A gid of -1 leaves the group unchanged; the link stays the test's, and only the device it
    // leads to changes owner.
    ASSERT_EQ(chown(planted.c_str(), *other, static_cast<gid_t>(-1)), 0);
    Board("own");
    EXPECT_FALSE(Listed("planted")) << "a link to another user's device";
    EXPECT_TRUE(Listed("own"));

    // Now the folder itself belongs to another user, which refuses every board in it, this user's
    // own included.
    ASSERT_EQ(chown(m_ports.c_str(), *other, static_cast<gid_t>(-1)), 0);
    EXPECT_NE(SimulatedPortsFolderProblem(m_ports).find("not this user's alone"),
              std::string::npos);
    EXPECT_FALSE(Listed("own")) << "a folder another user made first";
}

}  // namespace
}  // namespace varnow::platform
