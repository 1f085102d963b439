/*
 * These tests drive a CommandChannel through the simulated board, port and event loop that
 * BoardFixture supplies. Each test sends a Command, schedules lines for the board to send, and
 * runs the loop. It then checks the bytes written, which handler received each line, whether the
 * kTimerReply timer is armed, and whether the channel is idle. Recording builds commands that log
 * each line as "label:text" in `received`, so the order of delivery can be compared as plain
 * strings.
 */
#include <gtest/gtest.h>

#include "link/TimerIds.h"
#include "support/BoardFixture.h"

namespace varnow {
namespace {

using testing::BoardFixture;

// Labels of the lines each command got.
constexpr int kTestState = 99;
// The expected "98:B" in the nested-send test gets its prefix from this label.
constexpr int kOtherState = 98;

class CommandChannelTest : public BoardFixture {
protected:
    void SetUp() override {
        // A fatal failure here stops the test before its body runs, so no test works on a closed
        // port.
        ASSERT_EQ(port.Open(testing::kBoardPort), kSerialOk);
        board.config().latencyMs = 0;
    }
    CommandChannel& channel() { return session.channel(); }
    // Makes the board send `text` (as one unframed line) `atMs` from now.
    void BoardSendsAt(std::uint64_t atMs, std::string text) {
        // The text is moved into the callback so it outlives this call; `this` is captured, so the
        // loop must run it while the fixture still exists.
        loop.After(atMs, [this, text = std::move(text)] { board.SendUnsolicited(text); });
    }
    // A command that records the lines it gets.
    Command Recording(int state, Lines lines, ReplyTimeout timeout = {}) {
        return Command{.text = "",
                       .timeout = timeout,
                       .lines = lines,
                       .onReply = [this, state](const ReplyLine& line) {
                           received.push_back(std::to_string(state) + ":" + line.text);
                           // Pending keeps the command outstanding after every line, so a
                           // recording command never ends by itself and the channel stays busy.
                           return Reply::Pending;
                       }};
    }
    std::vector<std::string> received;
};

TEST_F(CommandChannelTest, SendWritesTheExactBytesAndArmsTheTimer) {
    // With the board silent nothing answers, so the command stays outstanding and the armed timer
    // can be observed.
    board.faults().silent = true;
    channel().Send(Command{.text = "get id fib\r", .timeout = 1s});
    EXPECT_FALSE(channel().idle());
    EXPECT_EQ(written(), "get id fib\r");
    EXPECT_TRUE(platform.TimerArmed(kTimerReply));
}

TEST_F(CommandChannelTest, EndsTheCommandWhenItsHandlerHasTheAnswer) {
    Command command = Recording(kTestState, Lines::Unframed, 1s);
    // The recording handler is replaced: "data" leaves the command pending with its timer armed,
    // and only "done" ends it and disarms the timer.
    command.onReply = [](const ReplyLine& line) {
        return line.text == "done" ? Reply::Done : Reply::Pending;
    };
    channel().Send(std::move(command));
    BoardSendsAt(0, "data");
    loop.RunFor(10);
    EXPECT_FALSE(channel().idle());
    EXPECT_TRUE(platform.TimerArmed(kTimerReply));
    BoardSendsAt(0, "done");
    loop.RunFor(10);
    EXPECT_TRUE(channel().idle());
    EXPECT_FALSE(platform.TimerArmed(kTimerReply));
}

TEST_F(CommandChannelTest, GivesTheSecondLineToTheCommandTheFirstOneSent) {
    Command first = Recording(kTestState, Lines::Unframed);
    // The first handler sends a new command from inside itself and returns Done. That ends only
    // the first command, so "B" goes to the new one, labelled 98, which then stays outstanding.
    first.onReply = [this](const ReplyLine& line) {
        received.push_back("first:" + line.text);
        channel().Send(Recording(kOtherState, Lines::Unframed));
        return Reply::Done;  // the command it sent stays
    };
    channel().Send(std::move(first));
    BoardSendsAt(0, "A");
    BoardSendsAt(0, "B");
    loop.RunUntilIdle();
    EXPECT_EQ(received, (std::vector<std::string>{"first:A", "98:B"}));
    EXPECT_FALSE(channel().idle());
}

TEST_F(CommandChannelTest, DropsLinesOfAKindTheCommandDoesNotTake) {
    // A Framed command ignores an unframed line, so its handler never runs.
    channel().Send(Recording(kTestState, Lines::Framed));
    BoardSendsAt(0, "unframed, dropped");
    loop.RunUntilIdle();
    EXPECT_TRUE(received.empty());
}

TEST_F(CommandChannelTest, KeepsByteOrderWhenAHandlerRunsTheLoop) {
    // "A" runs the loop for a while, as a transfer does between its blocks; "B" was in the same
    // read, "C" arrives meanwhile.
    Command command = Recording(kTestState, Lines::Unframed);
    // The expected order A, B, C, "loop returned" means B and C are delivered inside the nested
    // RunFor(100), before A's handler returns. C, scheduled at 50 ms, falls inside that 100 ms
    // window.
    command.onReply = [this](const ReplyLine& line) {
        received.push_back(line.text);
        if (line.text == "A") {
            loop.RunFor(100);
            received.push_back("loop returned");
        }
        return Reply::Pending;
    };
    channel().Send(std::move(command));
    BoardSendsAt(0, "A");
    BoardSendsAt(0, "B");
    BoardSendsAt(50, "C");
    loop.RunUntilIdle();
    EXPECT_EQ(received, (std::vector<std::string>{"A", "B", "C", "loop returned"}));
}

// The channel ends a command whose time-out expires before the command hears of it: a reply
// that comes later reaches no handler, and the handler needs no end of its own.
TEST_F(CommandChannelTest, EndsATimedOutCommandBeforeItsHandlerRuns) {
    // It starts true so the test fails unless onTimeout runs and sees an idle channel.
    bool stateAtTimeOut = true;
    Command command = Recording(kTestState, Lines::Unframed, 1s);
    command.onTimeout = [this, &stateAtTimeOut] { stateAtTimeOut = !channel().idle(); };
    channel().Send(std::move(command));
    // 1500 ms is past the 1 s time-out, so the line arrives after the command has ended.
    BoardSendsAt(1500, "late");
    loop.RunUntilIdle();
    EXPECT_FALSE(stateAtTimeOut) << "ended before its handler ran";
    EXPECT_TRUE(received.empty()) << "the late line is an idle line";
    EXPECT_FALSE(platform.TimerArmed(kTimerReply));
}

TEST_F(CommandChannelTest, AnExpiryReachesOnlyTheCommandThatArmedIt) {
    int firstTimeouts = 0;
    Command first = Recording(kTestState, Lines::Unframed, 1s);
    first.onTimeout = [&firstTimeouts] { ++firstTimeouts; };
    channel().Send(std::move(first));
    loop.RunFor(500);
    // The next command has no time-out: the first one's timer goes with it.
    channel().Send(Recording(kOtherState, Lines::Unframed));
    // The total run reaches 2500 ms, well past the first command's 1000 ms deadline, yet its
    // onTimeout never fires.
    loop.RunFor(2000);
    EXPECT_EQ(firstTimeouts, 0);
    EXPECT_FALSE(platform.TimerArmed(kTimerReply));
    EXPECT_FALSE(channel().idle()) << "the second command is outstanding";
}

TEST_F(CommandChannelTest, TellsTheCommandWhenItsPortIsLost) {
    bool lost = false;
    Command command = Recording(kTestState, Lines::Unframed, 1s);
    command.onPortLost = [&lost] { lost = true; };
    channel().Send(std::move(command));
    // onPortLost runs inside this call, since the loop is not run before the checks.
    channel().AbandonForLostPort();
    EXPECT_TRUE(lost);
    EXPECT_TRUE(channel().idle());
    EXPECT_FALSE(platform.TimerArmed(kTimerReply));
}

TEST_F(CommandChannelTest, AnswersABreakReportInTheIdleStateWithARawRun) {
    struct Case {
        const char* line;
        bool answered;
    };
    // Only a complete "init.php" line with 0 in the second field gets the answer; the trailing
    // number differs between the two answered cases.
    const Case cases[] = {
        {"602 0 BREAK init.php 1", true},
        {"602 0 BREAK init.php 7", true},
        {"602 0 BREAK init.ph", false},
        {"602 1 BREAK init.php 1", false},
    };
    board.config().latencyMs = 1;
    board.Receive(AsBytes("set esc 02\r"));  // the board frames its lines from now on
    for (const auto& c : cases) {
        // Comparing only the bytes after `before` keeps each case's answer apart from earlier
        // writes.
        const std::size_t before = written().size();
        BoardSendsAt(0, c.line);
        loop.RunUntilIdle();
        const std::string sent = written().substr(before);
        EXPECT_EQ(sent, c.answered ? "set state 0 run\r" : "") << c.line;
        // The answer is a raw write: it leaves no command outstanding and arms no timer.
        EXPECT_TRUE(channel().idle());
        EXPECT_FALSE(platform.TimerArmed(kTimerReply));
    }
}

}  // namespace
}  // namespace varnow
