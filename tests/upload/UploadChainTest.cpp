/*
 * Drives WritePackageOperation end to end against BoardFixture's simulated board, checking each
 * upload's outcome, the exact commands written, what the board then holds and what the host was
 * shown. SetUp connects once and marks how many bytes had been written by then, so Sent returns
 * only what later writes add. Write reads the bytes as a package from a temporary folder, runs the
 * operation, records its end time and result, then settles. Faults set on the simulated board
 * reach each failure path, and since every wait runs on the virtual clock, tests compare time-outs
 * to the millisecond.
 */
#include <gtest/gtest.h>

#include "SamplePackages.h"
#include "app/StatusLine.h"
#include "base64/Base64Encoder.h"
#include "link/TimerIds.h"
#include "ops/WritePackageOperation.h"
#include "package/CheckedPackage.h"
#include "support/BoardFixture.h"
#include "support/TempFolder.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

using testing::BoardFixture;

class UploadChainTest : public BoardFixture {
protected:
    void SetUp() override {
        board.config().latencyMs = 1;
        ASSERT_EQ(Connect().code, ConnectOutcome::Identified);
        // Clears what connecting showed, so each test sees only its upload's messages.
        host.Reset();
        // Sent starts at this mark; tests that reconnect or feed the board directly set it again.
        m_connected = written().size();
    }
    // Writes a package with the given bytes and waits for the outcome.
    WriteResult Write(const Bytes& bytes, UploadOptions options = {}) {
        package = CheckedPackage::Read(folder.Write("package.qvk", bytes));
        const WriteResult result = Run<WritePackageOperation>(package, options)->result();
        // Taken before Settle, so whatever Settle still runs does not count toward the time the
        // operation took.
        endedAt = loop.NowMs();
        last = result;
        Settle();
        return result;
    }
    UploadOutcome Upload(const Bytes& bytes) { return Write(bytes).upload.code; }
    std::string Sent() const { return written().substr(m_connected); }

    testing::TempFolder folder;
    PackageRef package;
    std::size_t m_connected = 0;
    std::uint64_t endedAt = 0;
    WriteResult last;
};

// Product 1 matches the connected board, as the mismatch message below shows.
Bytes Image(unsigned kib, std::uint8_t productId = 1) {
    return samples::MakeKofsImage({.sizeKib = kib, .productId = productId, .name = "uploaded"});
}

TEST_F(UploadChainTest, WritesTheImageAndTheBoardHoldsItByteForByte) {
    const Bytes image = Image(3);
    EXPECT_EQ(Upload(image), UploadOutcome::Verified);
    EXPECT_EQ(board.kofs(), image);
    const std::string text = EncodeBase64(image);
    EXPECT_EQ(Sent(), "send kofs head\rerase kofs\rrecv kofs\r" + text +
                          "\r\rget id kofs hash\rset state 0 run\r");
    EXPECT_TRUE(host.messages().empty());
    EXPECT_FALSE(host.progressOpen());
    EXPECT_EQ(host.progressTotal(), 4202);
    EXPECT_EQ(host.progressSteps(), (std::vector<long long>{0, 4096, 4202})) << "4096 + 106";
    EXPECT_TRUE(session.channel().idle());
}

TEST_F(UploadChainTest, TellsTheStatusLineWhatWasWrittenOrWhatFailed) {
    // Renders the text the status line would show: the outcome's string looked up in English with
    // its placeholders filled.
    const auto status = [this](const WriteResult& result) {
        const OutcomeText text = WriteStatus(result, testing::kBoardPort, "package.qvk");
        return FillPlaceholders(strings.Text(text.stringId, Language::English), text.args);
    };
    const std::string written = status(Write(Image(1)));
    EXPECT_EQ(written, "Image uploaded written and verified (SHA-1 " + last.imageHash + ").");
    // From here on, the board reports a hash other than the image's, so the same write now fails
    // verification.
    board.faults().wrongHash = true;
    EXPECT_EQ(status(Write(Image(1))),
              "The product's hash of the stored image differs from the package's; it may hold a "
              "partial or damaged image: write the package again.");
}

TEST_F(UploadChainTest, NothingIsWrittenInADryRunOrToABoardThatHoldsTheImage) {
    const Bytes image = Image(4);
    struct Case {
        const char* name;
        UploadOptions options;
        UploadOutcome outcome;
        bool written;
    };
    // The cases run in order on one board. The dry run writes nothing, so the second case still
    // finds another image and writes it. The third then finds that same image and skips it, and
    // the fourth writes it again because skipUnchanged is off.
    const Case cases[] = {
        {"a dry run", {.dryRun = true}, UploadOutcome::DryRun, false},
        {"a board with another image", {.skipUnchanged = true}, UploadOutcome::Verified, true},
        {"the same image again", {.skipUnchanged = true}, UploadOutcome::Unchanged, false},
        {"the same image without the option", {}, UploadOutcome::Verified, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = written().size();
        EXPECT_EQ(Write(image, c.options).upload.code, c.outcome);
        const std::string sent = written().substr(before);
        EXPECT_EQ(sent.find("erase kofs") != std::string::npos, c.written);
        EXPECT_EQ(sent.find("recv kofs") != std::string::npos, c.written);
    }
}

TEST_F(UploadChainTest, SkipsTheProductCheckWhenTheBoardSendsNoHead) {
    // Erasing directly on the board leaves no image, so the head has no product to compare and
    // even product 9 is written.
    board.Receive(AsBytes("erase kofs\r"));  // the board now holds no image
    loop.RunUntilIdle();
    // Set again after the erase so that Sent holds only the upload.
    m_connected = written().size();
    EXPECT_EQ(Upload(Image(1, 9)), UploadOutcome::Verified);
    EXPECT_EQ(board.kofs(), Image(1, 9));
}

TEST_F(UploadChainTest, StopsBeforeErasingWhenTheProductDiffers) {
    EXPECT_EQ(Upload(Image(1, 7)), UploadOutcome::ProductMismatch);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].text, "Error[product ID]\r\nProductID : 1\r\nQVK ID : 7");
    // Only the head was asked for: the board was not erased and no progress bar was opened.
    EXPECT_EQ(Sent(), "send kofs head\r");
    EXPECT_EQ(host.progressRuns(), 0);
}

TEST_F(UploadChainTest, ReportsWhatTheBoardSaysOfItsHash) {
    struct Case {
        const char* name;
        void (*fault)(sim::BoardFaults&);
        UploadOutcome outcome;
        std::vector<int> messages;
        bool restarts;
    };
    // In every case, even a hash mismatch, the upload still ends by sending the command that
    // restarts the program.
    const Case cases[] = {
        {"another hash",
         [](sim::BoardFaults& f) { f.wrongHash = true; },
         UploadOutcome::HashMismatch,
         {200},
         true},
        {"upper-case hash",
         [](sim::BoardFaults& f) { f.upperCaseHash = true; },
         UploadOutcome::HashMismatch,
         {200},
         true},
        {"no hash command: written, not verifiable",
         [](sim::BoardFaults& f) { f.refusedCommands = {"get id kofs hash"}; },
         UploadOutcome::Unverifiable,
         {},
         true},
        {"the hash line lost, \"410 OK\" alone: never verified",
         [](sim::BoardFaults& f) {
             f.lineFault = sim::LineFault{"get id kofs hash", 0, 0, sim::LineFault::Kind::Drop};
         },
         UploadOutcome::Unverified,
         {},
         true},
        {"\"set state 0 run\" unanswered: verified, and the user told the program may be stopped",
         [](sim::BoardFaults& f) { f.ignoredCommands = {"set state"}; },
         UploadOutcome::Verified,
         {kMsgScriptNotRestarted},
         true},
    };
    for (const auto& c : cases) {
        // Each case starts with no messages, no faults and a new mark, so only its own fault and
        // commands are seen.
        host.Reset();
        board.faults() = {};
        c.fault(board.faults());
        m_connected = written().size();
        EXPECT_EQ(Upload(Image(1)), c.outcome) << c.name;
        EXPECT_EQ(host.messageIds(), c.messages) << c.name;
        EXPECT_EQ(Sent().ends_with("set state 0 run\r"), c.restarts) << c.name;
        EXPECT_FALSE(host.progressOpen()) << c.name;
    }
}

TEST_F(UploadChainTest, ShowsBothHashesWhenTheyDiffer) {
    board.faults().wrongHash = true;
    Upload(Image(1));
    ASSERT_EQ(host.messages().size(), 1u);
    const std::string& text = host.messages()[0].text;
    EXPECT_NE(text.find(last.imageHash), std::string::npos);
    EXPECT_NE(text.find("does not match"), std::string::npos);
}

// The board goes silent when the tool writes `command`. Every step ends the upload with its
// own outcome within its time-out, and tells the user what became of the image.
TEST_F(UploadChainTest, EndsWithAnOutcomeWhenTheBoardFallsSilentAtAnyStep) {
    struct Case {
        const char* command;
        UploadOutcome outcome;
        std::vector<int> messages;
        std::uint64_t after;  // ms from the command to the outcome
        int text;             // the failure's line: what the board may hold
    };
    const Case cases[] = {
        {"send kofs head", UploadOutcome::Stalled, {}, 1000, kErrNoAnswer},
        {"erase kofs", UploadOutcome::TimedOut, {125}, 10000, kErrEraseUnanswered},
        {"recv kofs", UploadOutcome::TimedOut, {125}, 3000, kErrNoAnswerImageErased},
        {"get id kofs hash", UploadOutcome::Unverified, {203}, 1000, kErrImageUnconfirmed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Every case begins from a fresh fixture and connection, so nothing from the previous
        // case's silence carries over.
        StartAfresh();
        ASSERT_EQ(Connect().code, ConnectOutcome::Identified);
        host.Reset();
        SilenceBoardWhenSent(c.command);
        const UploadResult result = Write(Image(1)).upload;
        ASSERT_TRUE(silencedAt().has_value());
        EXPECT_EQ(result.code, c.outcome);
        EXPECT_EQ(result.command, c.command);
        EXPECT_EQ(host.messageIds(), c.messages);
        // This is exact on the virtual clock: a board gone silent after "erase kofs", for example,
        // ends the upload 10000 ms later, that step's wait.
        EXPECT_EQ(endedAt - *silencedAt(), c.after);
        // The failure's text is chosen from the result and a file name alone.
        EXPECT_EQ(Describe(result, "image.qvk").failure->stringId, c.text);
        EXPECT_FALSE(host.progressOpen()) << "nothing is left for the user to close";
        EXPECT_TRUE(session.channel().idle());
    }
}

TEST_F(UploadChainTest, AHeadThatNeverEndsStallsTheUploadAtItsBoundBeforeAnythingIsErased) {
    // Each line would buy another second: the head as a whole still ends within ten.
    board.faults().endlessHead = true;
    const std::uint64_t start = loop.NowMs();
    const UploadResult result = Write(Image(1)).upload;
    EXPECT_EQ(result.code, UploadOutcome::Stalled);
    EXPECT_EQ(result.command, "send kofs head");
    // At least the ten-second bound, and at most 100 ms more, however many lines the head keeps
    // sending.
    EXPECT_GE(endedAt - start, 10000u);
    EXPECT_LE(endedAt - start, 10100u);
    EXPECT_EQ(Sent().find("erase kofs"), std::string::npos);
}

TEST_F(UploadChainTest, EndsUnconfirmedWhenTheBoardNeverFinishesStoring) {
    board.faults().silentAfterStored = true;
    std::uint64_t storedAt = 0;
    // "\r\r" is written right after the image's text, as the first test's command sequence shows,
    // so storedAt marks where the storing wait begins.
    port.SetWriteTap([&](ByteView bytes) {
        if (AsText(bytes) == "\r\r") {
            storedAt = loop.NowMs();
        }
    });
    const UploadResult result = Write(Image(1)).upload;
    EXPECT_EQ(result.code, UploadOutcome::Unverified);
    EXPECT_EQ(result.command, "recv kofs");
    EXPECT_EQ(host.messageIds(), std::vector<int>{203});
    // The wait is bounded at 120000 ms from the end of the text, to within 10 ms.
    EXPECT_GE(endedAt - storedAt, 120000u) << "flash may take long to write";
    EXPECT_LE(endedAt - storedAt, 120010u);
    EXPECT_FALSE(host.progressOpen());
    // This is the last countdown shown before the bound, in whole seconds.
    EXPECT_EQ(host.progressText(), "The product is storing the image… 119 s")
        << "the wait is told with its seconds";
}

TEST_F(UploadChainTest, EndsAtOnceWhenThePortGoesWhileTheBoardStores) {
    board.faults().silentAfterStored = true;
    std::uint64_t storedAt = 0;
    port.SetWriteTap([&](ByteView bytes) {
        if (AsText(bytes) == "\r\r") {
            storedAt = loop.NowMs();
            // Unplugs five seconds into the storing wait, far inside its 120-second bound.
            loop.After(5000, [this] { port.Unplug(); });
        }
    });
    EXPECT_EQ(Write(Image(1)).upload.code, UploadOutcome::BoardLost);
    EXPECT_LE(endedAt - storedAt, 5010u) << "seen at once, not at the storing bound";
    EXPECT_FALSE(host.progressOpen());
}

TEST_F(UploadChainTest, FailsWhenTheBoardIsUnpluggedInTheMiddleOfTheText) {
    // The port goes partway through the image's text, after the board was erased.
    board.faults().unplugAfterTextBytes = 5000;
    const WriteResult result = Write(Image(8));
    EXPECT_EQ(result.upload.code, UploadOutcome::BoardLost);
    EXPECT_TRUE(result.upload.erased) << "the board may hold a partial image";
    // What failed is told once, from the result (the port gone during the image), not by a
    // message of the step that says only that something failed.
    EXPECT_EQ(host.messageIds(), std::vector<int>{});
    EXPECT_EQ(Describe(result, "p", "x.qvk").failure->stringId, kErrPortVanishedInImage);
    EXPECT_FALSE(port.IsOpen()) << "the port check closed it";
}

TEST_F(UploadChainTest, RefusesAnImageWhoseTextWouldNotFitTheBulkBuffer) {
    // One KiB more than the largest image accepted below; the refusal comes right after the head,
    // before anything is erased.
    EXPECT_EQ(Upload(Image(3742)), UploadOutcome::PackageRefused);
    EXPECT_EQ(host.messageIds(), std::vector<int>{201});
    EXPECT_EQ(Sent(), "send kofs head\r") << "nothing erased";
}

TEST_F(UploadChainTest, AcceptsTheLargestImageThatFits) {
    const Bytes image = Image(3741);
    EXPECT_EQ(Upload(image), UploadOutcome::Verified);
    EXPECT_EQ(last.textLength, 5242124u);
    EXPECT_EQ(board.kofs(), image);
}

TEST_F(UploadChainTest, RefusesAnUploadInIspModeOrWithoutAPackage) {
    PackageRef none;
    // Runs the operation directly rather than through Write, since there is no package file to
    // read.
    const WriteResult refused = Run<WritePackageOperation>(none, UploadOptions{})->result();
    EXPECT_EQ(refused.upload.code, UploadOutcome::PackageRefused);
    EXPECT_EQ(host.messageIds(), std::vector<int>{kMsgChoosePackage});
    EXPECT_EQ(Describe(refused, "", "").failure->stringId, kMsgChoosePackage);
    session.board().isp = true;
    EXPECT_EQ(Upload(Image(1)), UploadOutcome::IspMode);
    // Messages are not reset between these steps, so each refusal appends to the list checked
    // next.
    EXPECT_EQ(host.messageIds(), (std::vector<int>{kMsgChoosePackage, 162}));
    session.Disconnect();
    EXPECT_EQ(Upload(Image(1)), UploadOutcome::NoBoard);
    EXPECT_EQ(host.messageIds().back(), 122);
}

TEST_F(UploadChainTest, OpensTheFirmwareWindowForACombinedPackageEvenAfterAFailedUpload) {
    // Ignoring "erase kofs" makes the upload time out, and ignoring "reboot isp" then makes the
    // firmware step time out as well, which runs anyway.
    board.faults().ignoredCommands = {"erase kofs", "reboot isp"};
    const WriteResult result = Write(samples::MakeCombinedPackage({.sizeKib = 1}, {.bytes = 2000}));
    EXPECT_EQ(result.upload.code, UploadOutcome::TimedOut);
    EXPECT_EQ(host.firmwareWindows(), 1);
    ASSERT_TRUE(result.firmware.has_value());
    EXPECT_EQ(result.firmware->code, FirmwareOutcome::TimedOut);
    EXPECT_EQ(result.firmware->command, "reboot isp 100");
    EXPECT_EQ(host.messageIds(), (std::vector<int>{125, 158})) << "then the reboot timed out";
}

TEST_F(UploadChainTest, AFirmwareWriteEndsWithTheNameOfTheFirmwareTheBoardNowRuns) {
    board.config().firmwareName = "VARNO-FW 4.0.0";
    const Bytes combined = samples::MakeCombinedPackage({.sizeKib = 1}, {.bytes = 2000});
    const WriteResult told = Write(combined);
    ASSERT_TRUE(told.firmware.has_value());
    EXPECT_EQ(told.firmware->code, FirmwareOutcome::Upgraded);
    EXPECT_EQ(told.firmwareName, "VARNO-FW 4.0.0");
    EXPECT_TRUE(Sent().ends_with("send tail\r")) << "asked once the board is back";
    const std::vector<int> messages = host.messageIds();

    // The firmware is written and verified by then: a name that does not come is only unknown.
    host.Reset();
    // Now the board stays silent to the name query after the firmware is written.
    board.faults().ignoredCommands = {"send tail"};
    const WriteResult untold = Write(combined);
    ASSERT_TRUE(untold.firmware.has_value());
    EXPECT_EQ(untold.firmware->code, FirmwareOutcome::Upgraded);
    EXPECT_EQ(untold.firmwareName, "");
    EXPECT_EQ(host.messageIds(), messages) << "no message of its own";
    // The port stays open after the unanswered query.
    EXPECT_TRUE(session.portOpen());
}

}  // namespace
}  // namespace varnow
