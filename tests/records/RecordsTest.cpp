// What a production record keeps and where it goes: the records address as users write it,
// secrets only as "set", and the CSV a spreadsheet reads back.
#include <gtest/gtest.h>

#include "records/RecordCsv.h"
#include "records/RecordedSettings.h"
#include "records/RecordsAddress.h"
#include "station/SettingsPlan.h"

namespace varnow {
namespace {

TEST(RecordsAddressTest, AnAddressNamesAnSqliteFileOrAPostgresServerWithoutItsPassword) {
    struct Case {
        std::string text;
        RecordsAddress::Kind kind;
        std::string display;  // empty: refused
        std::string problem = {};
    };
    const Case cases[] = {
        {"", RecordsAddress::Kind::SQLite, "/data/VarnoW/records.sqlite"},
        {"/srv/line.sqlite", RecordsAddress::Kind::SQLite, "/srv/line.sqlite"},
        {"sqlite:line.db", RecordsAddress::Kind::SQLite, "line.db"},
        {"postgresql://line@db.example:5433/records", RecordsAddress::Kind::PostgreSQL,
         "postgresql://line@db.example:5433/records"},
        {"postgres://line@/records?host=%2Frun%2Fpg&port=5544", RecordsAddress::Kind::PostgreSQL,
         "postgresql://line@/records?host=/run/pg&port=5544"},
        {"postgresql://line@/records?host=/tmp/pg&connect_timeout=2",
         RecordsAddress::Kind::PostgreSQL, "postgresql://line@/records?host=/tmp/pg"},
        {"postgresql://[::1]:5432/records", RecordsAddress::Kind::PostgreSQL,
         "postgresql://[::1]:5432/records"},
        {"postgresql://line:secret@host/records", {}, "", "a password may not stand"},
        {"postgresql://line@host/records?password=secret", {}, "", "a password may not stand"},
        {"postgresql://line@host:99999/records", {}, "", "the port is not"},
        {"postgresql://line@host/", {}, "", "the address names no database"},
        {"mysql://line@host/records", {}, "", "only postgresql://"},
        {"postgresql://line@host/rec%2", {}, "", "the database name is broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problem;
        const auto address = ParseRecordsAddress(c.text, "/data/VarnoW/records.sqlite", problem);
        if (c.display.empty()) {
            EXPECT_FALSE(address.has_value());
            EXPECT_TRUE(problem.starts_with(c.problem)) << problem;
            EXPECT_EQ(problem.find("secret"), std::string::npos) << "the password is not repeated";
            continue;
        }
        ASSERT_TRUE(address.has_value()) << problem;
        EXPECT_EQ(address->kind, c.kind);
        EXPECT_EQ(address->Display(), c.display);
    }
    std::string problem;
    const auto socket = ParseRecordsAddress(
        "postgresql://line@/records?host=/tmp/pg&port=5544&sslmode=disable", "", problem);
    ASSERT_TRUE(socket.has_value());
    EXPECT_EQ(socket->host, "/tmp/pg");
    EXPECT_EQ(socket->port, 5544);
    EXPECT_EQ(socket->user, "line");
    EXPECT_EQ(socket->options,
              (std::vector<std::pair<std::string, std::string>>{{"sslmode", "disable"}}));
}

TEST(RecordsAddressTest, AServerOnTheNetworkIsAskedForTlsAndEveryOptionIsQuotedForLibpq) {
    struct Case {
        std::string text;
        std::string options;  // as libpq is given them; empty: the address is refused
        bool tlsOptional = false;
    };
    const Case cases[] = {
        {"postgresql://line@db.example/records", "connect_timeout='5';sslmode='require'"},
        {"postgresql://line@db.example/records?sslrootcert=/etc/line-ca.pem",
         "connect_timeout='5';sslmode='verify-full';sslrootcert='/etc/line-ca.pem'"},
        {"postgresql://line@db.example/records?sslmode=verify-ca",
         "connect_timeout='5';sslmode='verify-ca'"},
        {"postgresql://line@db.example/records?sslmode=prefer",
         "connect_timeout='5';sslmode='prefer'", true},
        {"postgresql://line@10.0.0.5/records?sslmode=disable",
         "connect_timeout='5';sslmode='disable'", true},
        {"postgresql://line@/records?host=/run/pg", "connect_timeout='5'"},
        {"postgresql://line@/records?host=/run/pg&sslmode=disable",
         "connect_timeout='5';sslmode='disable'"},
        // A value cannot carry another option, nor a password, past its quotes.
        {"postgresql://line@db.example/records?application_name=a%20password%3Dx",
         "connect_timeout='5';sslmode='require';application_name='a password=x'"},
        {"postgresql://line@db.example/records?application_name=it's%5C",
         "connect_timeout='5';sslmode='require';application_name='it\\'s\\\\'"},
        {"postgresql://line@db.example/records?application_name=a%3Bpassword%3Dx", ""},
        {"postgresql://line@db.example/records?sslpassword=x", ""},
        {"postgresql://line@db.example/records?Host%3D=x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problem;
        const auto address = ParseRecordsAddress(c.text, "", problem);
        if (c.options.empty()) {
            EXPECT_FALSE(address.has_value());
            continue;
        }
        ASSERT_TRUE(address.has_value()) << problem;
        EXPECT_EQ(address->ConnectOptions(problem).value_or("refused: " + problem), c.options);
        EXPECT_EQ(address->TlsOptional(), c.tlsOptional);
    }
}

TEST(RecordedSettingsTest, SecretsAreRecordedOnlyAsSetOrDeleted) {
    EXPECT_EQ(RecordedSettings({{"wlan.ssid", "line"},
                                {"wlan.key", "a wifi key"},
                                {"wlan.password", ""},
                                {"ipv4.address", "10.0.0.1"}}),
              (SettingPairs{{"wlan.ssid", "line"},
                            {"wlan.key", "set"},
                            {"wlan.password", "deleted"},
                            {"ipv4.address", "10.0.0.1"}}));
    EXPECT_EQ(
        RecordedChanges({{"wlan.key", std::nullopt, std::nullopt},
                         {"wlan.channel", 1LL, 6LL},
                         {"ipv4.dhcp", false, true},
                         {"wlan.ssid", std::string("a"), std::string("b")}}),
        (SettingPairs{
            {"wlan.key", "set"}, {"wlan.channel", "6"}, {"ipv4.dhcp", "on"}, {"wlan.ssid", "b"}}));
}

TEST(RecordCsvTest, CellsWithCommasQuotesOrLineEndsAreQuoted) {
    ProductionRecord record;
    record.time = "2026-12-11T10:00:00.000Z";
    record.mcuId = "00aa";
    record.operation = "station";
    record.settings = {{"wlan.ssid", "line a, north"}, {"wlan.key", "set"}};
    record.error = "say \"hi\"\nagain";
    record.seconds = 1.5;
    record.planLine = 3;
    record.firmwareName = "VARNO-FW 3.2.1";
    const std::string csv = RecordsAsCsv({record});
    const std::string header = csv.substr(0, csv.find('\n'));
    EXPECT_TRUE(header.starts_with("time,station,user,mcu_id,")) << header;
    int badLine = 0;
    const auto rows = ParseCsv(csv, badLine);
    ASSERT_TRUE(rows.has_value()) << badLine;
    ASSERT_EQ(rows->size(), 2u);
    const auto& cells = (*rows)[1].fields;
    ASSERT_EQ(cells.size(), (*rows)[0].fields.size());
    EXPECT_EQ(cells[3], "00aa");
    EXPECT_EQ(cells[10], "wlan.ssid=line a, north; wlan.key=set");
    EXPECT_EQ(cells[18], "say \"hi\"\nagain");
    EXPECT_EQ(cells[20], "1.500");
    EXPECT_EQ(cells[22], "3");
    EXPECT_EQ(cells[24], "VARNO-FW 3.2.1") << "a later column comes last";
}

TEST(RecordCsvTest, ACellThatASpreadsheetWouldRunAsAFormulaStaysText) {
    struct Case {
        std::string value;
        std::string cell;
    };
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\",\"fw\")", "'=HYPERLINK(\"http://x\",\"fw\")"},
        {"-2+3+cmd|calc.qvk", "'-2+3+cmd|calc.qvk"},
        {"+1", "'+1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\r=1", "'\r=1"},
        {"VARNO-FW 3.2.1", "VARNO-FW 3.2.1"},
        {"a=b", "a=b"},
    };
    for (const Case& c : cases) {
        ProductionRecord record;
        record.firmwareName = c.value;
        record.package = c.value;
        int badLine = 0;
        const auto rows = ParseCsv(RecordsAsCsv({record}), badLine);
        ASSERT_TRUE(rows.has_value()) << c.value;
        EXPECT_EQ((*rows)[1].fields[7], c.cell) << "package";
        EXPECT_EQ((*rows)[1].fields[24], c.cell) << "firmware name";
    }
}

}  // namespace
}  // namespace varnow
