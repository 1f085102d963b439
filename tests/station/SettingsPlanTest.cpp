// A station's settings plan: rows go to their boards by MCU id or in order, each once, and a
// plan that would fail on any board is refused whole, with the line, before a board is written.
#include <gtest/gtest.h>

#include "station/SettingsPlan.h"
#include "support/TempFolder.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

// Two well-formed ids of 40 hex digits that differ only in their last byte.
const std::string kIdA = "00000000000000000000000000000000000000aa";
const std::string kIdB = "00000000000000000000000000000000000000bb";

// Wraps text as bytes for SettingsPlan::Parse, which fills problem when it refuses.
std::optional<SettingsPlan> Parse(const std::string& text, std::string& problem) {
    return SettingsPlan::Parse(AsBytes(text), problem);
}

TEST(SettingsPlanTest, RowsGoToTheirBoardByMcuIdOrInOrderEachOnce) {
    std::string problem;
    // The mcu_id column makes rows keyed; the cells show a quoted comma, a doubled quote, an
    // uppercase id and a CRLF line end.
    auto keyed =
        Parse("mcu_id,ipv4.address,wlan.ssid\n" + kIdB + ",10.0.0.2,\"line b, north\"\n" +
                  "00000000000000000000000000000000000000AA,10.0.0.1,\"say \"\"hi\"\"\"\r\n",
              problem);
    ASSERT_TRUE(keyed.has_value()) << problem;
    // The row for kIdA was written in uppercase, yet the lowercase id finds it, so ids are matched
    // without regard to case.
    EXPECT_TRUE(keyed->HasRowFor(kIdA));
    EXPECT_EQ(keyed->RowFor(kIdA),
              (SettingPairs{{"ipv4.address", "10.0.0.1"}, {"wlan.ssid", "say \"hi\""}}));
    EXPECT_FALSE(keyed->RowFor(kIdA).has_value()) << "a row is used once";
    EXPECT_EQ(keyed->RowFor(kIdB),
              (SettingPairs{{"ipv4.address", "10.0.0.2"}, {"wlan.ssid", "line b, north"}}));

    // The BOM is skipped and there is no mcu_id column, so rows are handed out in order; the empty
    // address cell in "first," gives no pair.
    auto ordered = Parse("\xEF\xBB\xBFwlan.ssid,ipv4.address\nfirst,\nsecond,10.0.0.9\n", problem);
    ASSERT_TRUE(ordered.has_value()) << "a BOM is skipped: " << problem;
    // kIdB asks first, so it receives the first row even though it is a different board from the
    // next one.
    EXPECT_EQ(ordered->RowFor(kIdB), (SettingPairs{{"wlan.ssid", "first"}}));
    EXPECT_EQ(ordered->RowFor(kIdA),
              (SettingPairs{{"wlan.ssid", "second"}, {"ipv4.address", "10.0.0.9"}}));
    EXPECT_FALSE(ordered->HasRowFor(kIdA));
}

TEST(SettingsPlanTest, KeyedRowsAreTheirBoardsAloneAndRowsWithAnEmptyIdAreFree) {
    const std::string kIdC = "00000000000000000000000000000000000000cc";
    std::string problem;
    // Rows with an empty id are free; kIdB's keyed row sits between the two free rows.
    auto mixed = Parse("mcu_id,wlan.ssid\n,free-1\n" + kIdB + ",for-b\n,free-2\n", problem);
    ASSERT_TRUE(mixed.has_value()) << problem;
    // kIdB gets its own keyed row rather than the free row above it.
    EXPECT_EQ(mixed->RowFor(kIdB), (SettingPairs{{"wlan.ssid", "for-b"}})) << "its own first";
    EXPECT_EQ(mixed->RowFor(kIdA), (SettingPairs{{"wlan.ssid", "free-1"}}));
    EXPECT_EQ(mixed->RowFor(kIdC), (SettingPairs{{"wlan.ssid", "free-2"}}));
    EXPECT_FALSE(mixed->HasRowFor(kIdB)) << "used, and never another's row";

    auto onlyKeyed = Parse("mcu_id,wlan.ssid\n" + kIdB + ",for-b\n", problem);
    ASSERT_TRUE(onlyKeyed.has_value()) << problem;
    EXPECT_FALSE(onlyKeyed->HasRowFor(kIdA)) << "a keyed row is its board's alone";
}

TEST(SettingsPlanTest, ABoardWithoutAValidMcuIdDrawsNoRowKeyedOrNot) {
    std::string problem;
    auto ordered = Parse("wlan.ssid\nfirst\nsecond\n", problem);
    auto keyed = Parse("mcu_id,wlan.ssid\n" + kIdA + ",a\n", problem);
    ASSERT_TRUE(ordered && keyed) << problem;
    // The invalid ids are an empty one, a short one, one with 39 digits, and one containing a
    // non-hex character.
    for (const std::string id : {"", "501", "00000000000000000000000000000000000000a",
                                 "0000000000000000000000000000000000000zaa"}) {
        EXPECT_FALSE(ordered->HasRowFor(id)) << "'" << id << "'";
        EXPECT_FALSE(ordered->RowFor(id).has_value()) << "'" << id << "'";
        EXPECT_FALSE(keyed->RowFor(id).has_value()) << "'" << id << "'";
    }
    // The refused lookups above took nothing, so the first row is still available.
    EXPECT_EQ(ordered->RowFor(kIdB), (SettingPairs{{"wlan.ssid", "first"}}))
        << "the first row is still there for a board that is known";
}

TEST(SettingsPlanTest, APlanThatIsNotUtf8IsRefusedWithTheLineNeverChanged) {
    struct Case {
        std::string text;
        std::string problem;  // empty: taken
    };
    // Only the first case is valid UTF-8 and is taken; each of the others is refused with the
    // number of the line that holds the bad bytes.
    const Case cases[] = {
        {"wlan.ssid\nline \xE4\xB8\xAD \xED\x95\x9C\n", ""},
        {"wlan.ssid\nfirst\nb\xFCro\n", "line 3: it is not UTF-8 text"},
        {"wlan.ssid\n\xC3\n", "line 2: it is not UTF-8 text"},
        {"wlan.ssid\n\xED\xA0\x80\n", "line 2: it is not UTF-8 text"},  // a surrogate
        {"wlan.ss\xC0\xAFid\nx\n", "line 1: it is not UTF-8 text"},     // overlong
    };
    for (const Case& c : cases) {
        std::string problem;
        const auto plan = Parse(c.text, problem);
        EXPECT_EQ(plan.has_value(), c.problem.empty()) << c.text << ": " << problem;
        // For the valid case the expected problem is empty, and any text starts with an empty
        // string.
        EXPECT_TRUE(problem.starts_with(c.problem)) << problem;
    }
}

TEST(SettingsPlanTest, APlanThatWouldFailOnAnyBoardIsRefusedWithItsLine) {
    struct Case {
        const char* what;
        std::string text;
        std::string problem;  // the start of the reason
    };
    const Case cases[] = {
        {"the same MCU id twice", "mcu_id,wlan.ssid\n" + kIdA + ",a\n" + kIdA + ",b\n", "line 3"},
        {"a column twice", "wlan.ssid,wlan.ssid\na,b\n", "line 1"},
        {"a cell more than the header", "wlan.ssid\na,b\n", "line 2"},
        {"a quote not closed", "wlan.ssid\n\"open\nnext\n", "line 2"},
        {"an MCU id not of hex pairs", "mcu_id,wlan.ssid\n12a,a\n", "line 2"},
        {"a value the settings rules refuse", "wlan.ssid,ipv4.netmask\na,255.0.255.0\n", "line 2"},
        {"an unknown key", "wlan.ssid,nosuch\na,b\n", "line 1"},
        {"no rows", "wlan.ssid\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        EXPECT_FALSE(Parse(c.text, problem).has_value());
        EXPECT_FALSE(problem.empty());
        EXPECT_TRUE(problem.starts_with(c.problem)) << problem;
    }
}

TEST(SettingsPlanTest, ARowNoBoardWouldTakeIsRefusedWithTheRulesReason) {
    // Whether the pages take a value often depends on what the board holds; a row is refused
    // when its own values lock each other out on every board, and taken when some board would
    // take it.
    struct Case {
        const char* what;
        const char* text;
        int refusal;  // 0: taken
    };
    const Case cases[] = {
        {"an address under DHCP", "ipv4.mode,ipv4.address\ndhcp,10.0.0.1\n", kCliSettingLocked},
        {"an address for a Soft AP", "wlan.topology,ipv4.address\nsoftap,10.0.0.1\n",
         kCliSettingLocked},
        {"an SSID with the wireless LAN off", "wlan.enabled,wlan.ssid\noff,lab\n",
         kCliSettingLocked},
        {"a password for EAP-TLS", "wlan.8021x,wlan.password\neap-tls,secret\n", kCliSettingLocked},
        {"a channel in infrastructure mode", "wlan.topology,wlan.channel\ninfrastructure,3\n",
         kCliSettingLocked},
        {"an 8-character WEP key for an ad-hoc network", "wlan.topology,wlan.key\nadhoc,abcdefgh\n",
         kMsgWrongWepKey},
        {"a short slot for 802.11", "wlan.phy,wlan.short_slot\n802.11,on\n", kCliSettingLocked},
        {"a DNS server under DHCP with its own DNS",
         "ipv4.mode,ipv4.dns_auto,ipv4.dns\ndhcp,off,10.0.0.53\n", 0},
        {"an 8-character key alone (infrastructure boards take it)", "wlan.key\nabcdefgh\n", 0},
        {"a channel alone (ad-hoc boards take it)", "wlan.channel\n3\n", 0},
        {"an address alone (static boards take it)", "ipv4.address\n10.0.0.1\n", 0},
        {"an 802.1X identity and password alone", "wlan.identity,wlan.password\nme,pw\n", 0},
        {"a short slot alone", "wlan.short_slot\non\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        std::optional<SettingRefusal> told;
        const auto plan = SettingsPlan::Parse(AsBytes(c.text), problem, true,
                                              [&told](const SettingRefusal& refusal) {
                                                  told = refusal;
                                                  return "the rule's text.";
                                              });
        EXPECT_EQ(plan.has_value(), c.refusal == 0) << problem;
        // When no refusal was reported, told stays empty and 0 is compared instead.
        EXPECT_EQ(told ? told->stringId : 0, c.refusal);
        if (c.refusal != 0) {
            EXPECT_EQ(problem, "line 2: the rule's text");
        }
    }
}

TEST(SettingsPlanTest, APlanForTheRecordsDatabaseWantsEveryCellOfEveryRow) {
    std::string problem;
    // The second row has a cell for wlan.ssid only, leaving ipv4.address out.
    const std::string shortRow = "wlan.ssid,ipv4.address\nfirst\n";
    EXPECT_TRUE(SettingsPlan::Parse(AsBytes(shortRow), problem).has_value())
        << "a station's file may leave settings out";
    // Passing true asks for the records database's stricter form, which refuses a row with fewer
    // cells than columns.
    EXPECT_FALSE(SettingsPlan::Parse(AsBytes(shortRow), problem, true).has_value());
    EXPECT_EQ(problem, "line 2: fewer cells than columns");
}

TEST(SettingsPlanTest, ADeviceIsNeverReadAsAPlan) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no endless device at a path to try";
#endif
    std::string problem;
    // /dev/zero never reaches an end, and Load has to return a refusal with a reason rather than a
    // plan.
    EXPECT_FALSE(SettingsPlan::Load("/dev/zero", problem).has_value());
    EXPECT_FALSE(problem.empty());
}

TEST(SettingsPlanTest, AFileLargerThanItsBoundIsRefused) {
    testing::TempFolder folder;
    std::string problem;
    // One byte over SettingsPlan::kLargestFile is enough for Load to refuse the file.
    const auto large = folder.Write(
        "large.csv", Bytes(SettingsPlan::kLargestFile + 1, static_cast<std::uint8_t>('a')));
    EXPECT_FALSE(SettingsPlan::Load(large, problem).has_value());
    EXPECT_FALSE(problem.empty());
}

}  // namespace
}  // namespace varnow
