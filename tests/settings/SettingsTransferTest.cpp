/*
 * Drives the settings, reboot and password operations against a simulated board through
 * BoardFixture, and checks both the outcome each operation reports and what the board then holds
 * or was sent on the line. SetUp connects before every test, so each test starts from an
 * identified session whose board() carries the MCU id. Read and Write wrap the read and apply
 * operations and return only the outcome and the data. The looping tests clear board.faults() at
 * the top of each case and call Settle at its end, and they slice written() from a saved length so
 * only that step's bytes are inspected.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EnvironmentImage.h"
#include "app/WriteRecords.h"
#include "base64/Base64Encoder.h"
#include "files/RegularFile.h"
#include "link/TimerIds.h"
#include "ops/PasswordOperation.h"
#include "ops/RebootOperation.h"
#include "ops/SettingsOperations.h"
#include "settings/EnvironmentBlock.h"
#include "settings/NetworkPage.h"
#include "settings/PasswordChange.h"
#include "settings/SettingsBackup.h"
#include "support/BoardFixture.h"
#include "support/TempFolder.h"

namespace varnow {
namespace {

using testing::BoardFixture;

class SettingsTransferTest : public BoardFixture {
protected:
    SettingsTransferTest() : BoardFixture() {}
    // A 1 ms simulated latency keeps the timed exchanges short; the app data folder is pointed at
    // this fixture's temporary folder before anything runs.
    void SetUp() override {
        board.config().latencyMs = 1;
        platform.SetAppDataFolder(folder.path());
        // Connect must reach Identified here, because later tests take the MCU id from
        // session.board() and compare backups against it.
        ASSERT_EQ(Connect().code, ConnectOutcome::Identified);
        // Clears whatever the connect left with the host, so messageIds() in a test holds only
        // that test's messages.
        host.Reset();
    }
    // Keeps just the read outcome and the decoded data; the rest of the operation's result is
    // dropped.
    std::pair<SettingsReadOutcome, EnvironmentData> Read() {
        const SettingsReadResult result = Run<ReadSettingsOperation>()->result();
        return {result.outcome.code, result.data};
    }
    // Writes the edited settings as the Settings dialog does: over the block it read.
    SettingsResult Write(EnvironmentData data) {
        // Kind::Edited applies the edited data, whereas Kind::Restore, used further down, applies
        // a saved backup.
        SettingsChange change;
        change.kind = SettingsChange::Kind::Edited;
        change.edited = std::move(data);
        return Run<ApplySettingsOperation>(std::move(change))->result();
    }

    // Lives as long as the fixture, so a backup file written during a test can still be read
    // before teardown.
    testing::TempFolder folder;
};

TEST_F(SettingsTransferTest, ReadsTheBlockEditsItAndTheBoardHoldsWhatWasSent) {
    auto [read, data] = Read();
    ASSERT_EQ(read, SettingsReadOutcome::Read);
    EXPECT_TRUE(data.wlanPresent);
    // The read keeps the raw block alongside the decoded store, and that copy matches the board's
    // environment exactly.
    EXPECT_EQ(data.blockCopy, board.environment());
    EXPECT_EQ(AsText(data.store.productName), "VARNO-104K demo board");
    // Taken before the edit so it can be compared with the backup afterwards, which must hold the
    // pre-write block.
    const Bytes asRead = data.blockCopy;
    NetworkPage page;
    page.Fill(data.store);
    page.Type(NetworkPage::kAddress, {10, 1, 2, 3});
    ASSERT_TRUE(page.Collect(data.store).ok());
    const SettingsResult written = Write(data);
    EXPECT_EQ(written.outcome.code, SettingsOutcome::Written);
    EXPECT_EQ(written.held, SettingsHeld::New) << "read back and compared";
    EXPECT_EQ(board.environment(), written.sent) << "byte for byte";
    EXPECT_EQ(written.sent.size(), asRead.size()) << "only patched, never rebuilt";
    // An empty problem text from the simulator means it finds nothing wrong with the block the
    // board now holds.
    EXPECT_TRUE(sim::environment::Problem(board.environment()).empty());
    std::string problem;
    // The backup path comes from the write result and is read with SettingsBackup::kLargestFile as
    // the size bound.
    const UserFile file = ReadRegularFile(written.backup, SettingsBackup::kLargestFile);
    ASSERT_TRUE(file.ok()) << file.problem;
    const auto backup = SettingsBackup::Parse(file.bytes, problem);
    ASSERT_TRUE(backup.has_value()) << problem;
    EXPECT_EQ(backup->block, asRead) << "the block as read, saved before the write";
    EXPECT_EQ(backup->mcuId, board.config().mcuId);

    // A second, independent read shows the new address is what the board returns, not just what
    // was sent.
    auto [again, reread] = Read();
    ASSERT_EQ(again, SettingsReadOutcome::Read);
    EXPECT_EQ((Ipv4Address{reread.store.ipv4Address}), (Ipv4Address{10, 1, 2, 3}));
}

// The text goes out in chunks of at most 1024 bytes, then "\r\r". (Base64 text with its line
// breaks is never exactly 1024 or 1025 bytes long: 1014 and 1026 are the nearest.)
// A backup of another board is refused before anything is written, and the refusal names the
// board it was saved from; a dry run writes nothing, so even a stopped one is never on record.
TEST_F(SettingsTransferTest, ABackupOfAnotherBoardNamesItAndADryRunIsNeverOnRecord) {
    SettingsChange restore;
    restore.kind = SettingsChange::Kind::Restore;
    // An id different from the connected board's; the block itself is the board's own, so only the
    // id can cause the refusal.
    restore.backup.mcuId = "00000000000000000000000000000000000000c9";
    restore.backup.block = board.environment();
    const auto refused = Run<ApplySettingsOperation>(restore);
    EXPECT_EQ(refused->result().outcome.code, SettingsOutcome::OtherBoard);
    // Describing with the file name "old.envs" puts that name and then the id saved in the backup
    // into the failure's arguments.
    const ResultDescription described = Describe(refused->result(), "old.envs");
    ASSERT_TRUE(described.failure.has_value());
    EXPECT_EQ(described.failure->args,
              (std::vector<std::string>{"old.envs", restore.backup.mcuId}));
    EXPECT_EQ(described.holds, BoardHolds::Unchanged);

    // A dry run setting one pair; it is constructed directly rather than passed to Run, so it
    // never executes.
    SettingsChange dryRun;
    dryRun.pairs = {{"wlan.ssid", "line"}};
    dryRun.dryRun = true;
    const ApplySettingsOperation stopped(session, dryRun);
    // Neither check may count this operation as writing the board, so no record of an interrupted
    // write is made for it.
    EXPECT_FALSE(WritesBoard(stopped));
    EXPECT_FALSE(RecordOfInterruptedWrite(stopped, session.board(), strings, Language::English));
}

TEST_F(SettingsTransferTest, SendsTheTextInChunksOfAtMost1024Bytes) {
    std::vector<std::size_t> lengths;
    // Grows the factory block one byte at a time until it has found one text length in (1000,
    // 1024] and then the first one above 1024.
    for (std::size_t extra = 0; extra < 2000 && lengths.size() < 2; ++extra) {
        const Bytes block = sim::environment::FactoryBlock({.futureRecordBytes = extra});
        const std::size_t length = EnvironmentText(block)->size();
        if ((lengths.empty() && length > 1000 && length <= 1024) ||
            (!lengths.empty() && length > 1024)) {
            lengths.push_back(length);
            board.SetEnvironment(block);
            auto [read, data] = Read();
            ASSERT_EQ(read, SettingsReadOutcome::Read);
            data.store.ipv4Gateway = {10, 0, 0, static_cast<std::uint8_t>(lengths.size())};
            std::vector<std::size_t> writes;
            bool sending = false;
            // Counts each write between "recv envs\r" and the "send envs\r" of the read-back;
            // those are the block text and its terminator.
            port.SetWriteTap([&](ByteView bytes) {
                if (AsText(bytes) == "recv envs\r") {
                    sending = true;
                } else if (AsText(bytes) == "send envs\r") {
                    sending = false;  // the read-back
                } else if (sending) {
                    writes.push_back(bytes.size());
                }
            });
            EXPECT_EQ(Write(data).outcome.code, SettingsOutcome::Written);
            port.SetWriteTap({});
            // For example, a length of 1014 gives {1014, 2}, and a length of 1026 gives {1024, 2,
            // 2}; the trailing 2 is the "\r\r".
            const std::vector<std::size_t> expected =
                length <= 1024 ? std::vector<std::size_t>{length, 2}
                               : std::vector<std::size_t>{1024, length - 1024, 2};
            EXPECT_EQ(writes, expected) << length;
        }
    }
    // Fails if 2000 extra bytes were not enough to produce both kinds of length.
    ASSERT_EQ(lengths.size(), 2u);
}

TEST_F(SettingsTransferTest, EndsEveryWriteWithAnOutcomeWhateverTheBoardAnswers) {
    struct Case {
        const char* name;
        void (*fault)(sim::BoardFaults&);
        SettingsOutcome outcome;
        bool stored;
    };
    // stored means the board's environment changed and the "\r\r" that ends the block appeared
    // among the sent bytes.
    const Case cases[] = {
        {"a second 600 ", [](sim::BoardFaults& f) { f.settingsTwice600 = true; },
         SettingsOutcome::Written, true},
        {"412 before 600 ", [](sim::BoardFaults& f) { f.settingsEarly412 = true; },
         SettingsOutcome::NotSent, false},
        {"501 to recv envs", [](sim::BoardFaults& f) { f.settingsRefused = true; },
         SettingsOutcome::NotSent, false},
        {"silence", [](sim::BoardFaults& f) { f.ignoredCommands = {"recv envs"}; },
         SettingsOutcome::NotSent, false},
    };
    // Starts at 250 and steps once per case, so every case writes a gateway unlike the previous
    // one and a stored write is visible as a change.
    std::uint8_t gateway = 250;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults are cleared before the read so that it succeeds; the case's fault is applied only
        // after the read, so it strikes just the write.
        board.faults() = {};
        auto [read, data] = Read();
        ASSERT_EQ(read, SettingsReadOutcome::Read);
        data.store.ipv4Gateway = {10, 0, 0, gateway++};
        const Bytes before = board.environment();
        c.fault(board.faults());
        const std::size_t writtenBefore = written().size();
        const SettingsResult result = Write(data);
        EXPECT_EQ(result.outcome.code, c.outcome);
        EXPECT_EQ(board.environment() != before, c.stored);
        const std::string sent = written().substr(writtenBefore);
        EXPECT_EQ(sent.find("\r\r") != std::string::npos, c.stored) << "the block went once or not";
        // Settle runs before the next case starts its read.
        Settle();
    }
}

TEST_F(SettingsTransferTest, AReadEndsWithAMessageWhenTheBlockCannotBeHad) {
    struct Case {
        const char* name;
        void (*fault)(sim::SimBoard&);
        SettingsReadOutcome outcome;
        std::vector<int> messages;
    };
    const Case cases[] = {
        {"silence",
         [](sim::SimBoard& b) { b.faults().ignoredCommands = {"send envs"}; },
         SettingsReadOutcome::TimedOut,
         {147}},
        {"an empty block",
         [](sim::SimBoard& b) { b.SetEnvironment({}); },
         SettingsReadOutcome::Undecodable,
         {148, 147}},
        {"a damaged block",
         [](sim::SimBoard& b) {
             Bytes block = b.environment();
             // Flips the lowest bit of the byte at index 20, which needs a block longer than 20
             // bytes.
             block[20] ^= 1;
             b.SetEnvironment(block);
         },
         SettingsReadOutcome::Undecodable,
         {147}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Host messages are reset for each case, so the expected ids are compared against that
        // case's messages only.
        host.Reset();
        board.faults() = {};
        c.fault(board);
        // An empty block leaves two messages in the host, while silence or a damaged block leaves
        // one.
        EXPECT_EQ(Read().first, c.outcome);
        EXPECT_EQ(host.messageIds(), c.messages);
        // Puts a valid factory block back, which the next case needs because the damaged-block
        // case edits whatever the board holds.
        board.SetEnvironment(sim::environment::FactoryBlock({}));
    }
}

TEST_F(SettingsTransferTest, ARebootRestartsTheBoardAndConnectsAgain) {
    const std::size_t writtenBefore = written().size();
    const RestartResult returned = Run<RebootOperation>()->result();
    EXPECT_EQ(returned.outcome.code, RestartOutcome::Back);
    ASSERT_TRUE(returned.connect.has_value());
    EXPECT_EQ(returned.connect->code, ConnectOutcome::Identified);
    // 15 is the length of "reboot sys 100\r", so this checks that the reboot command was the first
    // thing sent.
    EXPECT_EQ(written().substr(writtenBefore, 15), "reboot sys 100\r");
    // The port is open again because the reboot result includes a fresh connect.
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(SettingsTransferTest, ANewPasswordIsAskedAtTheNextConnectAndDeletingItEndsThat) {
    // The command built from this password and the connected MCU id is 91 bytes long.
    ASSERT_EQ(PasswordChange::Command("new secret", session.board().mcuId).size(), 91u);
    // Sets a new password with no old one; its third field is true here and false in the delete
    // below, and only this call ends logged in.
    PasswordResult changed =
        Run<PasswordOperation>(PasswordRequest{"new secret", std::nullopt, true})->result();
    EXPECT_EQ(changed.outcome.code, PasswordOutcome::Set);
    EXPECT_TRUE(board.hasPassword());
    EXPECT_TRUE(session.board().login) << "it logged in with the new password";
    EXPECT_EQ(written().find("new secret"), std::string::npos) << "never on the line";

    // Deleting gives the old password and no new one; it ends in a restart with no reconnect, so
    // the port is left closed.
    changed = Run<PasswordOperation>(PasswordRequest{std::nullopt, "new secret", false})->result();
    EXPECT_EQ(changed.outcome.code, PasswordOutcome::Restarted);
    ASSERT_TRUE(changed.restart.has_value());
    EXPECT_FALSE(changed.restart->connect.has_value())
        << "the desktop tool does not connect by itself";
    EXPECT_FALSE(board.hasPassword());
    EXPECT_FALSE(port.IsOpen());
}

// The key is made from the MCU id: only an id read whole, the same before the command as at
// connect, is used; otherwise "reboot psk" is never sent and the board keeps its key.
TEST_F(SettingsTransferTest, APasswordIsSetOnlyFromAnMcuIdReadWholeTwice) {
    struct Case {
        const char* what;
        std::function<void()> fault;
        PasswordOutcome outcome;
    };
    const Case cases[] = {
        {"the id garbled on its way",
         [this] {
             // Garbles the answer to "get id mcu"; the same LineFault without a Kind, below, drops
             // that answer instead.
             board.faults().lineFault =
                 sim::LineFault{"get id mcu", 0, 0, sim::LineFault::Kind::Garble};
         },
         PasswordOutcome::McuIdUnsure},
        {"the id lost",
         [this] {
             board.faults().lineFault = sim::LineFault{"get id mcu", 0, 0};
         },
         PasswordOutcome::McuIdUnsure},
        {"another id than at connect",
         [this] { board.config().mcuId = "ffffffffffffffffffffffffffffffffffffffff"; },
         PasswordOutcome::McuIdUnsure},
        {"no answer", [this] { board.faults().ignoredCommands = {"get id mcu"}; },
         PasswordOutcome::TimedOut},
    };
    // The original id is put back at the start of every case, undoing the change made by the third
    // case.
    const std::string id = board.config().mcuId;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board.faults() = {};
        board.config().mcuId = id;
        c.fault();
        const std::size_t before = written().size();
        const PasswordResult result =
            Run<PasswordOperation>(PasswordRequest{"new secret", std::nullopt, true})->result();
        EXPECT_EQ(result.outcome.code, c.outcome);
        // Searches only the bytes sent during this case for the command that would set the key.
        EXPECT_EQ(written().find("reboot psk", before), std::string::npos);
        EXPECT_FALSE(board.hasPassword());
        Settle();
    }
}

}  // namespace
}  // namespace varnow
