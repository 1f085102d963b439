/*
 * Drives a simulated board through the connect sequence and checks the outcome code, the bytes
 * written to the port, the host's messages and whether the port stays open. Each test sets the
 * fixture board's config or faults first and then calls Connect, which runs the whole sequence on
 * the fixture's loop in simulated time, so waits can be compared in exact milliseconds. The tests
 * that loop over cases reset the host, the session and the board before each case so that each one
 * starts from a disconnected port. LoginTest gives the board a password, so the sequence must pass
 * a login before it goes on.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/StatusLine.h"
#include "link/TimerIds.h"
#include "support/BoardFixture.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

using testing::BoardFixture;

// The full byte stream of a successful identify, in order. It begins with one bare CR as the
// probe, and set esc and set echo each get an extra CR in front. IdentifiesTheBoard compares
// written() with this whole string, so any added, dropped or reordered command fails that test.
constexpr const char* kIdentifyCommands =
    "\r"
    "\rset esc 02\r"
    "\rset echo 0\r"
    "get id pdb\r"
    "get sys kofs\r"
    "get state 0\r"
    "get id kofs\r"
    "get id fib\r"
    "get id mcu\r";

class ConnectSequenceTest : public BoardFixture {
protected:
    // Checks both sides of a disconnect: the port is closed and the host no longer shows the
    // connected look.
    void ExpectDisconnected() {
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(host.connectedLook());
    }
    // Runs a ConnectOperation on a given port name instead of the fixture's board port and keeps
    // only the outcome. The tests use it for the empty-name and unopenable-port cases.
    ConnectResult ConnectTo(const std::string& name) {
        return Run<ConnectOperation>(name)->result().outcome;
    }
    // The status line after a connect, as the desktop tool shows it.
    std::string Status(const ConnectResult& result) {
        // Builds the status from the result, the fixture's port name and the FIB id the session
        // recorded, then fills the English string's placeholders with the outcome's arguments.
        const OutcomeText text = ConnectStatus(result, testing::kBoardPort, session.board().fibId);
        return FillPlaceholders(strings.Text(text.stringId, Language::English), text.args);
    }
};

TEST_F(ConnectSequenceTest, IdentifiesTheBoard) {
    // Three FIB lines are sent, and only the last one is kept in the record.
    board.config().fibLines = {"FIB-1", "FIB-2", "FIB-LAST"};
    EXPECT_EQ(Connect().code, ConnectOutcome::Identified);
    EXPECT_EQ(written(), kIdentifyCommands);
    EXPECT_TRUE(host.messages().empty());
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(host.connectedLook());
    EXPECT_FALSE(host.progressOpen());
    // An idle channel means no command is still waiting for a reply.
    EXPECT_TRUE(session.channel().idle());
    const SessionRecord& record = session.board();
    EXPECT_EQ(record.portName, testing::kBoardPort);
    EXPECT_EQ(record.fibId, "FIB-LAST") << "the last of several FIB lines";
    EXPECT_EQ(record.mcuId, board.config().mcuId);
    EXPECT_FALSE(record.isp);
    EXPECT_FALSE(record.login);
    EXPECT_TRUE(board.framed());
    EXPECT_FALSE(board.echo());
    // The reply timer must be disarmed after success, or a later time-out could fire into a
    // finished connect.
    EXPECT_FALSE(platform.TimerArmed(kTimerReply));
}

TEST_F(ConnectSequenceTest, TellsTheStatusLineWhatTheBoardIsOrWhatFailed) {
    ConnectResult result = Connect();
    // The default config gives the long form with firmware and size. A single "FIB" line gives
    // only the port, and an ignored command gives a time-out text that names that command.
    EXPECT_EQ(Status(result), "Connected to ttyACM0: firmware 2.1.5, 104K.");
    session.Disconnect();
    board.config().fibLines = {"FIB"};
    result = Connect();
    EXPECT_EQ(Status(result), "Connected to ttyACM0.");
    session.Disconnect();
    board.faults().ignoredCommands = {"get id fib"};
    result = Connect();
    EXPECT_EQ(result.code, ConnectOutcome::TimedOut);
    EXPECT_EQ(Status(result), "The product did not answer \"get id fib\" in time.");
}

// An MCU id is hexadecimal pairs, up to 20 of them, as the board sends it: anything else is a
// damaged read, and the connect stops before anything is derived from it.
TEST_F(ConnectSequenceTest, RefusesAnMcuIdThatCameDamaged) {
    // Pairs of an MCU id and its expected outcome. Forty hex digits (20 pairs) and upper case are
    // both accepted. Refused: 35 digits because the count is odd, 42 digits because that is 21
    // pairs, a '#' because it is not hex, and an empty id.
    const std::pair<const char*, ConnectOutcome> cases[] = {
        {"0123456789abcdef0123456789abcdef01234567", ConnectOutcome::Identified},
        {"0123456789ABCDEF0123456789ABCDEF01234567", ConnectOutcome::Identified},
        {"0123456789abcdef0123456789abcdef0123", ConnectOutcome::Identified},  // 18 bytes
        {"0123456789abcdef01234567", ConnectOutcome::Identified},              // 12 bytes
        {"a5", ConnectOutcome::Identified},
        {"0123456789abcdef0123456789abcdef012", ConnectOutcome::IdentityUnreadable},  // odd
        {"0123456789abcdef0123456789abcdef0123456789", ConnectOutcome::IdentityUnreadable},
        {"0123456789abcdef0123456789abcdef0123456#", ConnectOutcome::IdentityUnreadable},
        {"", ConnectOutcome::IdentityUnreadable},
    };
    for (const auto& [id, outcome] : cases) {
        SCOPED_TRACE(id);
        // The host, the session and the board are reset for each case, so that messages or board
        // state from the previous case do not carry over.
        host.Reset();
        session.Disconnect();
        board.Restart();
        board.config().mcuId = id;
        const ConnectResult result = Connect();
        EXPECT_EQ(result.code, outcome);
        if (outcome == ConnectOutcome::Identified) {
            EXPECT_EQ(session.board().mcuId, id);
        } else {
            // On a refusal the record's MCU id stays empty, kMsgMcuIdUnreadable is the only
            // message, and the port is closed.
            EXPECT_TRUE(session.board().mcuId.empty());
            EXPECT_EQ(host.messageIds(), std::vector<int>{kMsgMcuIdUnreadable});
            ExpectDisconnected();
        }
    }
}

// After the first connect the board's echo is already off, so the second connect sends set echo 0
// to a board that does not echo. It must still succeed with no messages.
TEST_F(ConnectSequenceTest, ConnectsAgainToABoardWhoseEchoIsAlreadyOff) {
    ASSERT_EQ(Connect().code, ConnectOutcome::Identified);
    session.Disconnect();
    EXPECT_EQ(Connect().code, ConnectOutcome::Identified);
    EXPECT_TRUE(host.messages().empty());
}

TEST_F(ConnectSequenceTest, GivesUpOnASilentBoardAfterSixProbes) {
    board.faults().silent = true;
    std::vector<std::uint64_t> probeTimes;
    // The tap records the loop time of every write. Since the board is silent, only the probe CRs
    // get written.
    port.SetWriteTap([&](ByteView) { probeTimes.push_back(loop.NowMs()); });
    EXPECT_EQ(Connect().code, ConnectOutcome::BoardSilent);
    // The probe starts 10 ms after the progress dialog opens.
    EXPECT_EQ(probeTimes, (std::vector<std::uint64_t>{10, 110, 310, 710, 1310, 2110}));
    EXPECT_EQ(written(), std::string(6, '\r'));
    EXPECT_EQ(host.messageIds(), std::vector<int>{118});
    // 3110 is the sixth probe at 2110 plus a final 1000 ms wait.
    EXPECT_EQ(host.messageTimes(), std::vector<std::uint64_t>{3110});
    ExpectDisconnected();
}

TEST_F(ConnectSequenceTest, LeavesABoardInItsBootLoaderConnected) {
    // In ISP mode the sequence stops after the probe CR and shows message 119. The isp flag is
    // recorded, and the port stays open with the connected look.
    board.config().ispMode = true;
    EXPECT_EQ(Connect().code, ConnectOutcome::IspMode);
    EXPECT_EQ(host.messageIds(), std::vector<int>{119});
    EXPECT_TRUE(session.board().isp);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(host.connectedLook());
    EXPECT_FALSE(host.progressOpen());
    EXPECT_EQ(written(), "\r");
}

TEST_F(ConnectSequenceTest, ChecksThatFirmwareAndToolFitTogether) {
    struct Case {
        std::optional<std::string> pdbLine;
        ConnectOutcome outcome;
        std::vector<int> messages;
    };
    // The pdb answers "0100" and "ff00" are accepted, "0101" and "00ff" give WriterTooOld, and no
    // pdb line at all gives FirmwareTooOld. Each case has its own message.
    const Case cases[] = {
        {"0100", ConnectOutcome::Identified, {}},
        {"ff00", ConnectOutcome::Identified, {}},
        {"0101", ConnectOutcome::WriterTooOld, {167}},
        {"00ff", ConnectOutcome::WriterTooOld, {167}},
        {std::nullopt, ConnectOutcome::FirmwareTooOld, {166}},
    };
    for (const auto& c : cases) {
        host.Reset();
        session.Disconnect();
        board.Restart();
        board.config().pdbLine = c.pdbLine;
        // Only this case's writes are searched. get sys kofs is sent only when the pdb check
        // passes, and the port stays open only then.
        const std::size_t before = written().size();
        // The trace shows "501" for the case with no pdb line.
        EXPECT_EQ(Connect().code, c.outcome) << c.pdbLine.value_or("501");
        EXPECT_EQ(host.messageIds(), c.messages);
        const bool goesOn = c.outcome == ConnectOutcome::Identified;
        EXPECT_EQ(written().substr(before).find("get sys kofs") != std::string::npos, goesOn);
        EXPECT_EQ(port.IsOpen(), goesOn);
    }
}

TEST_F(ConnectSequenceTest, TakesA501ToGetIdMcuAsTheEndOfTheReply) {
    // A board without MCU id support still connects. Its MCU id stays empty and no message is
    // shown.
    board.config().mcuIdSupported = false;
    EXPECT_EQ(Connect().code, ConnectOutcome::Identified);
    EXPECT_TRUE(session.board().mcuId.empty());
    EXPECT_TRUE(host.messages().empty());
}

// The board goes silent when the tool writes `command`: not even its echo comes back. Every
// step ends the connect with its own outcome, within its time-out.
struct SilentCase {
    // The text whose sending silences the board.
    const char* command;
    ConnectOutcome outcome;
    // Can be longer than command: "set esc" is matched, but the outcome names "set esc 02".
    const char* named;  // the command the outcome names
    std::vector<int> messages;
    // Measured from silencedAt() to the loop time when Connect returns.
    std::uint64_t after;  // ms from the command to the outcome
    bool disconnected;
    bool progressLeftOpen;
};

// Silence at the first CR lasts through all six probes (3100 ms). set esc waits 3000 ms, and every
// later step waits 1000 ms. Only get id pdb ends as Stalled, with no message and the port left
// open.
const SilentCase kSilentCases[] = {
    {"\r", ConnectOutcome::BoardSilent, "", {118}, 3100, true, false},
    {"set esc", ConnectOutcome::TimedOut, "set esc 02", {118}, 3000, true, false},
    {"set echo", ConnectOutcome::TimedOut, "set echo 0", {118}, 1000, true, false},
    // The sequence stops without a word, the port open; the progress ends with the connect.
    {"get id pdb", ConnectOutcome::Stalled, "get id pdb", {}, 1000, false, false},
    {"get sys kofs", ConnectOutcome::TimedOut, "get sys kofs", {118}, 1000, true, false},
    {"get state", ConnectOutcome::TimedOut, "get state 0", {118}, 1000, true, false},
    {"get id kofs", ConnectOutcome::TimedOut, "get id kofs", {118}, 1000, true, false},
    {"get id fib", ConnectOutcome::TimedOut, "get id fib", {118}, 1000, true, false},
    {"get id mcu", ConnectOutcome::TimedOut, "get id mcu", {118}, 1000, true, false},
};

TEST_F(ConnectSequenceTest, EndsWithAnOutcomeWhenTheBoardFallsSilentAtAnyStep) {
    for (const auto& c : kSilentCases) {
        SCOPED_TRACE(c.command);
        StartAfresh();
        SilenceBoardWhenSent(c.command);
        const ConnectResult result = Connect();
        // The loop time at which the silencing command was written. It is empty if that command
        // was never sent.
        const auto sentAt = silencedAt();
        ASSERT_TRUE(sentAt.has_value());
        EXPECT_EQ(result.code, c.outcome);
        EXPECT_EQ(result.command, c.named);
        EXPECT_EQ(host.messageIds(), c.messages);
        // The first CR goes out 10 ms after the dialog opened; the sixth probe's wait ends
        // 3100 ms after it.
        EXPECT_EQ(loop.NowMs() - *sentAt, c.after);
        EXPECT_EQ(!port.IsOpen(), c.disconnected);
        EXPECT_EQ(host.progressOpen(), c.progressLeftOpen);
        EXPECT_TRUE(session.channel().idle());
    }
}

TEST_F(ConnectSequenceTest, IgnoresAReplyThatArrivesAfterItsTimeOut) {
    // The pdb reply comes 1500 ms late, after the 1000 ms time-out, so the connect stalls.
    // RunUntilIdle then lets the late reply arrive, and nothing more may be written because of it.
    board.faults().lateCommands = {{"get id pdb", 1500}};
    EXPECT_EQ(Connect().code, ConnectOutcome::Stalled);
    loop.RunUntilIdle();
    EXPECT_TRUE(written().ends_with("get id pdb\r")) << "the late 410 OK starts nothing";
    EXPECT_TRUE(host.messages().empty());
    EXPECT_TRUE(session.channel().idle());
}

TEST_F(ConnectSequenceTest, EndsAtOnceWhenTheBoardIsUnpluggedDuringTheProbe) {
    board.faults().silent = true;
    // The port is unplugged 50 ms in, while the probe is running. The connect must end before 1000
    // ms with no message and the progress closed.
    loop.After(50, [this] { port.Unplug(); });
    EXPECT_EQ(Connect().code, ConnectOutcome::PortLost);
    EXPECT_LT(loop.NowMs(), 1000u);
    EXPECT_TRUE(host.messages().empty());
    EXPECT_FALSE(host.progressOpen());
    ExpectDisconnected();
}

class LoginTest : public ConnectSequenceTest {
protected:
    // Every LoginTest board needs this password before the sequence can go on.
    LoginTest() { board.SetPassword("correct horse"); }
    // Counts occurrences by restarting each search one byte past the last hit, so overlapping
    // matches count too.
    std::size_t Count(const std::string& what) const {
        std::size_t count = 0;
        for (std::size_t at = written().find(what); at != std::string::npos;
             at = written().find(what, at + 1)) {
            ++count;
        }
        return count;
    }
};

TEST_F(LoginTest, LogsInWithTheRightPasswordAndResumesTheSequence) {
    host.AnswerPasswords({"correct horse"});
    EXPECT_EQ(Connect().code, ConnectOutcome::Identified);
    EXPECT_TRUE(board.loggedIn());
    EXPECT_TRUE(session.board().login);
    EXPECT_EQ(host.passwordPrompts(), 1);
    EXPECT_TRUE(host.messages().empty());
    EXPECT_EQ(Count("auth chap admin\r"), 1u);
    // set esc appears twice because the sequence starts again after the login.
    EXPECT_EQ(Count("\rset esc 02\r"), 2u) << "again after the login";
    EXPECT_TRUE(written().ends_with("get id mcu\r"));
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(LoginTest, AsksAgainAfterAWrongPassword) {
    host.AnswerPasswords({"wrong guess", "correct horse"});
    EXPECT_EQ(Connect().code, ConnectOutcome::Identified);
    EXPECT_EQ(host.messageIds(), std::vector<int>{152});
    EXPECT_EQ(host.passwordPrompts(), 2);
    // One auth hash is sent per password answered.
    EXPECT_EQ(Count("auth hash "), 2u);
}

TEST_F(LoginTest, DisconnectsWhenTheUserCancels) {
    struct Case {
        std::vector<std::optional<std::string>> answers;
        ConnectOutcome outcome;
    };
    // No answer at all gives LoginCancelled. A single wrong answer with no further answer gives
    // LoginRefused. Both end disconnected and not logged in.
    const Case cases[] = {
        {{}, ConnectOutcome::LoginCancelled},
        {{"wrong guess"}, ConnectOutcome::LoginRefused},
    };
    for (const auto& c : cases) {
        host.Reset();
        board.Restart();
        host.AnswerPasswords(c.answers);
        EXPECT_EQ(Connect().code, c.outcome);
        ExpectDisconnected();
        EXPECT_FALSE(board.loggedIn());
    }
}

TEST_F(LoginTest, EndsWithAnOutcomeWhenTheBoardFallsSilentDuringTheLogin) {
    struct Case {
        const char* command;
        const char* named;
        std::vector<int> messages;
        bool disconnected;  // the MCU id's time-out keeps the port, as every 1-second step
    };
    const Case cases[] = {
        {"auth chap admin", "auth chap admin", {}, true},
        {"get id mcu", "get id mcu", {118}, false},
        {"auth hash", "auth hash", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        StartAfresh();
        host.AnswerPasswords({"correct horse"});
        SilenceBoardWhenSent(c.command);
        const ConnectResult result = Connect();
        ASSERT_TRUE(silencedAt().has_value());
        EXPECT_EQ(result.code, ConnectOutcome::TimedOut);
        EXPECT_EQ(result.command, c.named);
        EXPECT_EQ(host.messageIds(), c.messages);
        // Each login step, and get id mcu after it, times out after 1000 ms.
        EXPECT_EQ(loop.NowMs() - *silencedAt(), 1000u);
        EXPECT_EQ(!port.IsOpen(), c.disconnected);
    }
}

TEST_F(ConnectSequenceTest, RefusesToConnectWithoutASelectedPort) {
    // An empty name is refused with message 108 before any progress dialog runs.
    EXPECT_EQ(ConnectTo("").code, ConnectOutcome::NoPortSelected);
    EXPECT_EQ(host.messageIds(), std::vector<int>{108});
    EXPECT_EQ(host.progressRuns(), 0);
}

TEST_F(ConnectSequenceTest, ReportsAPortThatCannotBeOpened) {
    // A port that fails to open gives one error-style message and no progress run.
    EXPECT_EQ(ConnectTo("/dev/ttyNOPE").code, ConnectOutcome::OpenFailed);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].text, "Unable to open COM port");
    EXPECT_EQ(host.messages()[0].style, MessageStyle::Error);
    EXPECT_EQ(host.progressRuns(), 0);
}

}  // namespace
}  // namespace varnow
