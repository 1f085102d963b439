// "Product/Firmware information" and "Network information" against the simulated board, on
// the virtual clock: what is asked, what is kept, how each way of failing ends.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "EnvironmentImage.h"
#include "info/DurationText.h"
#include "info/NetworkInfoRead.h"
#include "info/ProductInfoRead.h"
#include "ops/ImageHashOperation.h"
#include "ops/InfoOperations.h"
#include "ops/ReadValueOperation.h"
#include "package/ImageHash.h"
#include "session/ResultDescription.h"
#include "support/BoardFixture.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

using testing::BoardFixture;

class InfoChainsTest : public BoardFixture {
protected:
    // Each test starts from a connected, identified board with a 1 ms line latency. host.Reset
    // clears the recorded messages, so only those from the chain under test are compared.
    void SetUp() override {
        board.config().latencyMs = 1;
        ASSERT_EQ(Connect().code, ConnectOutcome::Identified);
        host.Reset();
    }
    // Runs the product chain and keeps the whole result in lastProduct for later checks of
    // unreadable values and descriptions; returns only the outcome code and the info.
    std::pair<ProductInfoOutcome, ProductInfo> Product() {
        lastProduct = Run<ReadProductInfoOperation>()->result();
        return {lastProduct.outcome.code, lastProduct.info};
    }
    // The network counterpart of Product, keeping its result in lastNetwork.
    std::pair<NetworkInfoOutcome, NetworkInfo> Network() {
        lastNetwork = Run<ReadNetworkInfoOperation>()->result();
        return {lastNetwork.outcome.code, lastNetwork.info};
    }
    // The queries written since `from`, without "pid " and the CR.
    std::vector<std::string> QueriesSince(std::size_t from) const {
        std::vector<std::string> queries;
        const std::string sent = written().substr(from);
        // Each query starts at "pid " and runs from four characters past it to the next CR; the
        // search resumes at that CR. For example, "pid net0 ioctl get ipaddr\r" yields "net0 ioctl
        // get ipaddr".
        for (std::size_t at = 0; (at = sent.find("pid ", at)) != std::string::npos;) {
            const std::size_t end = sent.find('\r', at);
            queries.push_back(sent.substr(at + 4, end - at - 4));
            at = end;
        }
        return queries;
    }
    // Builds the English report texts from the fixture's strings.
    NetworkReports Reports(const NetworkInfo& info) const {
        return BuildNetworkReports(info, strings, Language::English);
    }

    // Full results of the latest runs, for tests that read the unreadable list or pass them to
    // Describe.
    ProductInfoResult lastProduct;
    NetworkInfoResult lastNetwork;
};

TEST_F(InfoChainsTest, ProductInformationCollectsWhatTheBoardTellsAboutItself) {
    // The MAC reply is two lines, and only the last one is kept.
    board.config().network.mac = "first line\n00:1A:2B:3C:4D:5E";
    // Advances the virtual clock by 86,400,000 ms, one day, so the uptime reads at least a day.
    loop.RunFor(86'400'000);  // the board has been up for a day
    const auto [outcome, info] = Product();
    ASSERT_EQ(outcome, ProductInfoOutcome::Read);
    EXPECT_EQ(info.mac, "00:1A:2B:3C:4D:5E") << "the last line wins";
    const std::vector<std::string> expected{
        "Product name : VARNO-104K demo board",
        "KOFS name : factory image",
        "System uptime : 1days / 00:00:00",
        "MAC : 00:1A:2B:3C:4D:5E",
        "Firmware name : VARNO-FW 3.2.1",
        "Firmware version : 2.1.5",
        "Firmware size : 104K",
    };
    std::vector<std::string> lines = ProductInfoLines(info, {}, strings, Language::English);
    ASSERT_EQ(lines.size(), expected.size()) << ::testing::PrintToString(lines);
    // The clock part depends on how long the chain took after the day, so everything after "/ " is
    // replaced with 00:00:00. For example, "System uptime : 1days / 00:00:03" becomes "System
    // uptime : 1days / 00:00:00".
    lines[2] = lines[2].substr(0, lines[2].find('/') + 2) + "00:00:00";  // a day and a little
    EXPECT_EQ(lines, expected);
}

TEST_F(InfoChainsTest, TheDialogShowsEveryCaptionWithAValueWhereTheBoardGaveOne) {
    struct Case {
        const char* name;
        ProductInfo info;
        std::vector<std::string> lines;
    };
    // Each case fills only some fields. A 28-character FIB id gives a size (64K) but no version, a
    // 12-character one gives neither, an uptime reply of "99" still reads as 0days / 00:00:00, and
    // lines without values keep their captions.
    const Case cases[] = {
        {"an FIB id of 28 characters: the size, no version",
         {.fibId = std::string("000000000010") + std::string(16, '0'), .uptimeReply = "99"},
         {"Product name : ", "KOFS name : ", "System uptime : 0days / 00:00:00",
          "MAC : ", "Firmware name : ", "Firmware version : ", "Firmware size : 64K"}},
        {"an FIB id of 12 characters: neither",
         {.fibId = "000000000010", .kofsName = "img"},
         {"Product name : ", "KOFS name : img", "System uptime : ", "MAC : ", "Firmware name : ",
          "Firmware version : ", "Firmware size : "}},
        {"an uptime of a day",
         {.uptimeReply = "8640000"},
         {"Product name : ", "KOFS name : ", "System uptime : 1days / 00:00:00",
          "MAC : ", "Firmware name : ", "Firmware version : ", "Firmware size : "}},
    };
    // SCOPED_TRACE names the case in every failure message from the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProductInfoLines(c.info, {}, strings, Language::English), c.lines);
    }
}

TEST_F(InfoChainsTest, ATailWithoutAFirmwareNameLeavesItEmptyAndTheChainGoesOn) {
    board.config().firmwareName.clear();
    const auto [outcome, info] = Product();
    EXPECT_EQ(outcome, ProductInfoOutcome::Read);
    EXPECT_EQ(info.firmwareName, "");
}

// Each case makes the board ignore one command. The four steps before the KOFS head time out with
// the configuration-failed message, while a head that never comes ends as HeadStalled with no
// message.
TEST_F(InfoChainsTest, AProductStepThatDoesNotEndStopsTheChainWithItsMessage) {
    struct Case {
        const char* command;
        ProductInfoOutcome outcome;
        std::vector<int> messages;
    };
    const Case cases[] = {
        {"get id fib mac", ProductInfoOutcome::TimedOut, {kMsgGetConfigurationFailed}},
        {"get sys uptime", ProductInfoOutcome::TimedOut, {kMsgGetConfigurationFailed}},
        {"send tail", ProductInfoOutcome::TimedOut, {kMsgGetConfigurationFailed}},
        {"send envs", ProductInfoOutcome::TimedOut, {kMsgGetConfigurationFailed}},
        {"send kofs head", ProductInfoOutcome::HeadStalled, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Faults are cleared and the board is reconnected if the previous case left the port
        // closed, so no case inherits another's state.
        board.faults() = {};
        if (!port.IsOpen()) {
            ASSERT_EQ(Connect().code, ConnectOutcome::Identified);
        }
        host.Reset();
        board.faults().ignoredCommands = {c.command};
        EXPECT_EQ(Product().first, c.outcome);
        EXPECT_EQ(host.messageIds(), c.messages);
        Settle();
    }
}

TEST_F(InfoChainsTest, NetworkInformationAsksEveryValueAndBothTables) {
    // Only bytes written after this point count, which leaves out the connect's own traffic.
    const std::size_t before = written().size();
    const auto [outcome, info] = Network();
    ASSERT_EQ(outcome, NetworkInfoOutcome::Read);
    // Twenty queries in order: nine net0 values, six net1 wireless values, then the tables. Each
    // table is asked one index past its last entry: three ARP queries for two entries, two
    // neighbour queries for one entry.
    const std::vector<std::string> expected{
        "net0 ioctl get ipaddr",    "net0 ioctl get netmask",   "net0 ioctl get gwaddr",
        "net0 ioctl get nsaddr",    "net0 ioctl get dad count", "net0 ioctl get ipaddr6 0",
        "net0 ioctl get ipaddr6 1", "net0 ioctl get gwaddr6",   "net0 ioctl get prefix6",
        "net1 ioctl get mode",      "net1 ioctl get ssid",      "net1 ioctl get rssi",
        "net1 ioctl get rsna",      "net1 ioctl get akm",       "net1 ioctl get cipher",
        "net0 ioctl get arp 0",     "net0 ioctl get arp 1",     "net0 ioctl get arp 2",
        "net0 ioctl get ndc 0",     "net0 ioctl get ndc 1"};
    EXPECT_EQ(QueriesSince(before), expected) << "no conflict: its address and time are not asked";
    const NetworkReports reports = Reports(info);
    EXPECT_EQ(reports.network,
              "IPv4 network information\r\n"
              "  Local IP address - 192.168.0.100\r\n"
              "  Subnet mask - 255.255.255.0\r\n"
              "  Gateway - 192.168.0.1\r\n"
              "  Name Server - 8.8.8.8\r\n\r\n"
              "IPv6 network information\r\n"
              "  Link Local - fe80::21a:2bff:fe3c:4d5e\r\n"
              "  Global - 2001:db8::64 / 64\r\n"
              "  Gateway - fe80::1");
    EXPECT_EQ(reports.wireless,
              "  Mode: Infrastructure\r\n  SSID : varno-lab\r\n  Signal strength : -55dbm\r\n"
              "  Security : WPA2\r\n  Certification : PSK\r\n  Encryption methods : CCMP");
    EXPECT_EQ(
        reports.tables,
        "IPv4 ARP cache table\r\n  192.168.0.1     00:11:22:33:44:01  net0\r\n"
        "  192.168.0.20    00:11:22:33:44:14  net0\r\n\r\n"
        "IPv6 neighbor discovery cache table\r\n  fe80::1         00:11:22:33:44:01  REACHABLE");
}

TEST_F(InfoChainsTest, TheReportsFollowWhatTheBoardSays) {
    // Two conflicts add a conflict block at the end of the network report; clearing the global
    // address leaves its line without the " / prefix" part.
    board.config().network.conflicts = 2;
    board.config().network.global.clear();
    // An environment without WLAN records makes the mode answer 410 OK alone, which the report
    // shows as inoperative wireless.
    board.SetEnvironment(sim::environment::FactoryBlock({.wlanRecords = false}));
    const auto [outcome, info] = Network();
    ASSERT_EQ(outcome, NetworkInfoOutcome::Read);
    const NetworkReports reports = Reports(info);
    EXPECT_NE(reports.network.find("  Global - \r\n  Gateway"), std::string::npos)
        << "an empty global address: no prefix";
    EXPECT_TRUE(
        reports.network.ends_with("\r\n\r\nIP address conflict information\r\n"
                                  "  Number of conflict - 2\r\n"
                                  "  MAC address - 00:11:22:33:44:55\r\n"
                                  "  Time - 1days / 01:01:01"));
    EXPECT_EQ(reports.wireless, "  Inoperative wireless") << "mode answered by 410 OK alone";
    // 90061 seconds is 86400 (one day) plus 3661, which prints as 01:01:01.
    EXPECT_EQ(DurationText("%I64ddays / %02d:%02d:%02d", 90061), "1days / 01:01:01");
}

TEST_F(InfoChainsTest, ATableEndsAtAnEmptyLineAtOkAloneAndAt256Entries) {
    struct Case {
        const char* name;
        bool okAlone;
        bool endless;
        std::size_t arpEntries;
    };
    // A table stops at an empty line or at 410 OK alone after its two entries; a table that never
    // ends is cut at TableWalk::kMostEntries.
    const Case cases[] = {
        {"an empty line past the end", false, false, 2},
        {"410 OK alone past the end", true, false, 2},
        {"a table that never ends", false, true, TableWalk::kMostEntries},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        board.config().network.tablesEndWithOkAlone = c.okAlone;
        board.faults().endlessTables = c.endless;
        const auto [outcome, info] = Network();
        EXPECT_EQ(outcome, NetworkInfoOutcome::Read);
        EXPECT_EQ(info.arp.size(), c.arpEntries);
    }
}

// For each query and each fault kind: a refused query ends the chain as Refused with the
// network-failed message, and a silent one times out with no message.
TEST_F(InfoChainsTest, A501AtAnyQueryEndsTheChainWithItsMessageSilenceWithout) {
    const char* queries[] = {"net0 ipaddr", "net0 dad count", "net0 ipaddr6 1", "net0 prefix6",
                             "net1 mode",   "net1 cipher",    "net0 arp 1",     "net0 ndc 0"};
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        for (const bool silent : {false, true}) {
            // The ternary picks which fault list receives the query, so exactly one fault is set
            // per run.
            board.faults() = {};
            (silent ? board.faults().silentQueries : board.faults().refusedQueries) = {query};
            host.Reset();
            const auto outcome = Network().first;
            EXPECT_EQ(outcome, silent ? NetworkInfoOutcome::TimedOut : NetworkInfoOutcome::Refused);
            EXPECT_EQ(host.messageIds(),
                      silent ? std::vector<int>{} : std::vector<int>{kMsgNetworkInfoFailed});
            Settle();
        }
    }
}

TEST_F(InfoChainsTest, AValueDamagedOnTheLineIsNamedUnreadableNeverShown) {
    struct Case {
        const char* command;  // whose first reply line is garbled
        bool network;
        std::string unreadable;
    };
    // Each case damages the first reply line of one command. The value that line carried must be
    // listed as unreadable under its key and named in the failure's arguments, while the chain
    // itself still ends as Read.
    const Case cases[] = {
        {"get id fib mac", false, "mac"},
        {"get sys uptime", false, "uptime"},
        {"pid net1 ioctl get akm", true, "wlan.certification"},
        {"pid net0 ioctl get netmask", true, "ipv4.netmask"},
        {"pid net0 ioctl get ipaddr", true, "ipv4.address"},
        {"pid net1 ioctl get mode", true, "wlan.mode"},
        {"pid net0 ioctl get arp 0", true, "arp"},
        {"pid net0 ioctl get ndc 0", true, "neighbours"},
        {"send kofs head", false, "kofs_name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        board.faults().lineFault = sim::LineFault{c.command, 0, 0, sim::LineFault::Kind::Garble};
        if (std::string(c.command).ends_with("akm")) {
            board.faults().lineFault->kind = sim::LineFault::Kind::Drop;  // "None" was shown
        }
        std::vector<std::string> unreadable;
        std::optional<OutcomeText> failure;
        if (c.network) {
            EXPECT_EQ(Network().first, NetworkInfoOutcome::Read);
            unreadable = lastNetwork.unreadable;
            failure = Describe(lastNetwork).failure;
        } else {
            EXPECT_EQ(Product().first, ProductInfoOutcome::Read);
            unreadable = lastProduct.unreadable;
            failure = Describe(lastProduct).failure;
        }
        // The fault is cleared once it has happened, so an empty lineFault shows the command was
        // sent and its line was damaged.
        EXPECT_FALSE(board.faults().lineFault.has_value()) << "the fault happened";
        EXPECT_EQ(unreadable, std::vector<std::string>{c.unreadable});
        ASSERT_TRUE(failure.has_value()) << "a damaged value fails the command";
        EXPECT_EQ(failure->args, std::vector<std::string>{c.unreadable});
        Settle();
    }
}

// A board is checked for a package's image without anything written: what it tells of the
// image it holds, compared with the package's, whatever the case of its digits.
TEST_F(InfoChainsTest, TheImageHashTellsWhetherTheBoardHoldsThePackagesImage) {
    // The hash the board holds now. The expected value in every case is this one, so only the
    // faults make the outcomes differ.
    const std::string held = ImageHash(board.kofs());
    struct Case {
        const char* what;
        std::function<void(sim::BoardFaults&)> fault;
        std::optional<std::string> expected;
        ImageHashOutcome outcome;
        int status;
    };
    // Without an expected hash, the hash is only read. An equal hash matches even in upper case, a
    // wrong one differs, a refused command is NotTold, and a silent board times out; each outcome
    // has its own exit status.
    const Case cases[] = {
        {"read alone", {}, std::nullopt, ImageHashOutcome::Read, kExitSuccess},
        {"the package's image", {}, held, ImageHashOutcome::Matches, kExitSuccess},
        {"told in upper case", [](sim::BoardFaults& f) { f.upperCaseHash = true; }, held,
         ImageHashOutcome::Matches, kExitSuccess},
        {"another image", [](sim::BoardFaults& f) { f.wrongHash = true; }, held,
         ImageHashOutcome::Differs, kExitHashMismatch},
        {"a firmware without the command",
         [](sim::BoardFaults& f) { f.refusedCommands = {"get id kofs hash"}; }, held,
         ImageHashOutcome::NotTold, kExitFirmwareTooOld},
        {"a silent board", [](sim::BoardFaults& f) { f.silent = true; }, held,
         ImageHashOutcome::TimedOut, kExitBoardSilent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board.faults() = {};
        if (c.fault) {
            c.fault(board.faults());
        }
        // Whatever the fault, the only bytes written from here on must be the single hash
        // question.
        const std::size_t from = written().size();
        const ImageHashResult result = Run<ReadImageHashOperation>(c.expected)->result();
        EXPECT_EQ(result.outcome.code, c.outcome);
        EXPECT_EQ(Describe(result).status, c.status);
        EXPECT_EQ(written().substr(from), "get id kofs hash\r") << "nothing else is asked";
        EXPECT_EQ(board.kofs().empty(), false) << "nothing is written";
    }
    // With faults cleared and the session disconnected, the operation ends as NoBoard without a
    // board to ask.
    board.faults() = {};
    session.Disconnect();
    EXPECT_EQ(Run<ReadImageHashOperation>()->result().outcome.code, ImageHashOutcome::NoBoard);
}

// Each value the board is asked for alone: its one question, and a line of its form kept.
TEST_F(InfoChainsTest, EveryValueIsAskedWithItsOneQuestionAndKeptOnlyInItsForm) {
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(BoardValues().empty());
    for (const BoardValue& asked : BoardValues()) {
        SCOPED_TRACE(asked.name);
        const std::size_t from = written().size();
        const ValueResult result = Run<ReadValueOperation>(asked)->result();
        EXPECT_EQ(result.outcome.code, ValueOutcome::Read);
        EXPECT_TRUE(asked.wellFormed(result.value)) << result.value;
        // Each value sends exactly its own command followed by CR.
        EXPECT_EQ(written().substr(from), std::string(asked.command) + "\r");
    }

    // The result of FindBoardValue is dereferenced directly, so a "kofs-capacity" entry must
    // exist.
    const BoardValue& capacity = *FindBoardValue("kofs-capacity");
    // A reply the board ends with "502 " instead of "410 OK" is whole, as the connect takes it.
    board.faults().lineFault =
        sim::LineFault{"get sys kofs", 0, 1, sim::LineFault::Kind::Replace, 0, "502 no more"};
    // With the reply's ending replaced by "502 no more", the value 3741 is still read and the
    // outcome is Read.
    const ValueResult ended502 = Run<ReadValueOperation>(capacity)->result();
    EXPECT_EQ(ended502.outcome.code, ValueOutcome::Read);
    EXPECT_EQ(ended502.value, "3741");

    struct Case {
        const char* what;
        std::function<void(sim::BoardFaults&)> fault;
        ValueOutcome outcome;
        int status;
        std::vector<std::string> args;
    };
    // Three failures of the same value, each with its outcome, exit status and failure arguments:
    // the command text for refusal and silence, and the value's key kofs_capacity for a damaged
    // line.
    const Case cases[] = {
        {"a firmware without the question",
         [](sim::BoardFaults& f) { f.refusedCommands = {"get sys kofs"}; },
         ValueOutcome::NotTold,
         kExitFirmwareTooOld,
         {"get sys kofs"}},
        {"a line damaged on its way",
         [](sim::BoardFaults& f) {
             f.lineFault = sim::LineFault{"get sys kofs", 0, 0, sim::LineFault::Kind::Garble};
         },
         ValueOutcome::Unreadable,
         kExitValuesUnreadable,
         {"kofs_capacity"}},
        {"a board that does not answer",
         [](sim::BoardFaults& f) { f.ignoredCommands = {"get sys kofs"}; },
         ValueOutcome::TimedOut,
         kExitBoardSilent,
         {"get sys kofs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board.faults() = {};
        c.fault(board.faults());
        const ValueResult result = Run<ReadValueOperation>(capacity)->result();
        EXPECT_EQ(result.outcome.code, c.outcome);
        EXPECT_EQ(result.value, "") << "nothing is kept of a value not read";
        const ResultDescription described = Describe(result);
        EXPECT_EQ(described.status, c.status);
        // Every failed read must carry failure details; the assertion stops the case before their
        // arguments are compared.
        ASSERT_TRUE(described.failure.has_value());
        EXPECT_EQ(described.failure->args, c.args);
    }
    // Faults are cleared before disconnecting, so NoBoard comes from the missing session alone.
    board.faults() = {};
    session.Disconnect();
    EXPECT_EQ(Run<ReadValueOperation>(capacity)->result().outcome.code, ValueOutcome::NoBoard);
}

// A plain test without the board fixture: each form function is called on a line and compared with
// whether the line should be taken.
TEST(BoardValueFormsTest, ALineIsAValueOnlyInItsForm) {
    struct Case {
        bool (*form)(std::string_view);
        std::string line;
        bool taken;
    };
    // Printable lines are taken up to 120 characters, including non-ASCII text; a 121-character
    // line, an empty one, control characters or a 0xFF byte are refused. Decimal numbers take
    // digits only, so a symbol, a minus sign, the empty string and the 11-digit 12345678901 are
    // refused.
    const Case cases[] = {
        {IsPrintableLine, "0 run", true},
        {IsPrintableLine, "스크립트 실행", true},
        {IsPrintableLine, "", false},
        {IsPrintableLine, "\x1b]0;title\x07", false},
        {IsPrintableLine, "0 r\xffn", false},
        {IsPrintableLine, std::string(120, 'x'), true},
        {IsPrintableLine, std::string(121, 'x'), false},
        {IsDecimalNumber, "3741", true},
        {IsDecimalNumber, "37#1", false},
        {IsDecimalNumber, "-1", false},
        {IsDecimalNumber, "", false},
        {IsDecimalNumber, "12345678901", false},
    };
    // The line is streamed into the failure message so a failing case can be identified.
    for (const Case& c : cases) {
        EXPECT_EQ(c.form(c.line), c.taken) << c.line;
    }
}

}  // namespace
}  // namespace varnow
