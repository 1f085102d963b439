// The production records as varnow-cli keeps and shows them, against a simulated board in
// virtual time and an SQLite file: every write on record once it ended, secrets only as "set",
// reads not at all; a plan file refused whole before anything is loaded.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <iterator>

#include <QDateTime>

#include "RecordsCommand.h"
#include "SamplePackages.h"
#include "cli/CliRunner.h"

namespace varnow {
namespace {

// The fixture combines gtest with CliRunner, so each test gets its own TempFolder. Every Cli call
// in one test uses that folder's "data" subfolder, which means records written by one command are
// visible to later commands in the same test.
class CliRecordsTest : public ::testing::Test, public testing::CliRunner {
protected:
    // The records `records list --json` gives, one object each.
    std::vector<QJsonObject> Listed(std::vector<std::string> filter = {}) {
        // "--json" is placed before the subcommand and the filter after "list". For example,
        // {"--outcome", "failed"} produces "--json records list --outcome failed".
        std::vector<std::string> arguments{"--json", "records", "list"};
        arguments.insert(arguments.end(), filter.begin(), filter.end());
        const CliResult run = Cli(arguments);
        // This is EXPECT rather than ASSERT because gtest's ASSERT macros only work in void
        // functions. A failing run is reported, and its output is still parsed below.
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<QJsonObject> records;
        std::istringstream lines(run.out);
        // Each output line is parsed as one JSON document. A line that is not JSON becomes an
        // empty object with no "event", so it is dropped along with other event kinds, and the
        // records stay in output order.
        for (std::string line; std::getline(lines, line);) {
            const QJsonObject object =
                QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
            if (object["event"] == "record") {
                records.push_back(object);
            }
        }
        return records;
    }
    // Reads the SQLite file as raw bytes so secrets can be searched for without going through the
    // records command. A file that cannot be opened yields an empty string, which the later
    // ASSERT_FALSE catches.
    std::string DatabaseBytes() {
        std::ifstream file(folder.path() / "data" / "VarnoW" / "records.sqlite", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
};

// Eight commands run here. Four are writes that succeed. Three are the info read, the settings
// read and a dry run, and none of them may leave a record. The last upload is failed by a board
// fault, which gives five records with the failure last.
TEST_F(CliRecordsTest, EveryWriteIsOnRecordWithoutItsSecretsAndReadsAreNot) {
    const std::string image = Package(samples::MakeKofsImage({.sizeKib = 2}));
    // The new admin password reaches the command only as a variable in the environment map, never
    // as an argument. Its text is later searched for in the database bytes.
    const std::map<std::string, std::string> passwords{{"VARNOW_NEW_PASSWORD", "admin secret 7"}};
    ASSERT_EQ(Cli({"upload", image}).status, 0);
    // The Wi-Fi key is named by file through "@file:", so its text appears nowhere in the
    // arguments. The record must show it only as "set".
    const std::string key = folder.Write("wifi.key", AsBytes("wifi secret 9\n")).string();
    ASSERT_EQ(Cli({"settings", "set", "wlan.ssid=line", "wlan.key@file:" + key}).status, 0);
    ASSERT_EQ(Cli({"cert", "make", "--cn", "board-1"}).status, 0);
    ASSERT_EQ(Cli({"password", "set"}, {}, passwords).status, 0);
    ASSERT_EQ(Cli({"info"}).status, 0);
    ASSERT_EQ(Cli({"settings", "show"}).status, 0);
    ASSERT_EQ(Cli({"upload", "--dry-run", image}).status, 0);
    // The prepare callback turns on the simulated board's wrongHash fault before the command
    // connects. This upload therefore exits non-zero and becomes the one failed record.
    ASSERT_NE(
        Cli({"upload", image},
            [](testing::VirtualBoardAccess& access) { access.board().faults().wrongHash = true; })
            .status,
        0);

    const std::vector<QJsonObject> records = Listed();
    // Exactly five records are expected, because the two reads and the dry run add none.
    ASSERT_EQ(records.size(), 5u);
    const char* operations[] = {"upload", "settings", "certificate", "password", "upload"};
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(operations[i]);
        const QJsonObject& record = records[i];
        EXPECT_EQ(record["operation"], operations[i]);
        EXPECT_EQ(record["mcu_id"].toString().size(), 40);
        EXPECT_FALSE(record["station"].toString().isEmpty());
        EXPECT_FALSE(record["user"].toString().isEmpty());
        EXPECT_TRUE(record["time"].toString().endsWith("Z"));
        // Indices 0 to 3 are the successful writes, and only index 4, the faulted upload, is
        // "failed".
        EXPECT_EQ(record["outcome"], i < 4 ? "ok" : "failed");
    }
    EXPECT_EQ(records[0]["result"], "verified");
    EXPECT_EQ(records[0]["package"], "image.qvk");
    EXPECT_EQ(records[0]["image_sha1"].toString().size(), 40);
    // The SSID value is kept as given, while the key read from the file is replaced by the word
    // "set".
    EXPECT_EQ(records[1]["settings"].toObject(),
              (QJsonObject{{"wlan.ssid", "line"}, {"wlan.key", "set"}}));
    EXPECT_EQ(records[2]["certificate_sha256"].toString().size(), 64);
    EXPECT_TRUE(records[2]["certificate_subject"].toString().contains("board-1"));
    EXPECT_FALSE(records[2]["certificate_not_after"].toString().isEmpty());
    // A password change is recorded as a settings entry named admin.password whose value is only
    // "set".
    EXPECT_EQ(records[3]["settings"].toObject(), (QJsonObject{{"admin.password", "set"}}));
    EXPECT_EQ(records[4]["failed_step"], "upload");
    EXPECT_FALSE(records[4]["error"].toString().isEmpty());

    // Neither secret may appear anywhere in the raw file, not only in what records list shows.
    const std::string bytes = DatabaseBytes();
    ASSERT_FALSE(bytes.empty());
    for (const char* secret : {"wifi secret 9", "admin secret 7"}) {
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " is in the database";
    }
    // Filters are checked against the known records. Exactly one is failed. A since-date far in
    // the future matches none. The MCU id matches all five, because every command spoke to the
    // same simulated board.
    EXPECT_EQ(Listed({"--outcome", "failed"}).size(), 1u);
    EXPECT_EQ(Listed({"--since", "2999-01-01"}).size(), 0u);
    const std::string mcu = records[0]["mcu_id"].toString().toStdString();
    EXPECT_EQ(Listed({"--mcu", mcu}).size(), 5u);

    // records show takes an MCU id and prints that board's history as text, which must mention the
    // certificate operation.
    const CliResult history = Cli({"records", "show", mcu});
    EXPECT_EQ(history.status, 0) << history.err;
    EXPECT_NE(history.out.find("certificate"), std::string::npos) << history.out;
    const std::string exported = (folder.path() / "records.csv").string();
    ASSERT_EQ(Cli({"records", "export", "--csv", exported}).status, 0);
    std::ifstream csv(exported);
    const std::string text{std::istreambuf_iterator<char>(csv), {}};
    // Six newlines means one line more than the five records.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6) << text;
    // The second export to a path that now exists must fail, leaving the first file in place.
    EXPECT_NE(Cli({"records", "export", "--csv", exported}).status, 0)
        << "an export never replaces a file";
    // "yesterday" is not an accepted time, so the command exits with status 2. RecordTimeTest
    // below also maps it to no time.
    EXPECT_EQ(Cli({"records", "list", "--since", "yesterday"}).status, 2);
}

// A firmware write is a single record of operation "firmware". It carries the firmware name both
// in the command's JSON output and in the record itself.
TEST_F(CliRecordsTest, AFirmwareWriteIsOnRecordWithTheFirmwareTheBoardThenRuns) {
    const std::string firmware =
        Package(samples::MakeFirmwareImage({.bytes = 3000}), "firmware.qvk");
    const CliResult run = Cli({"--json", "firmware", firmware});
    ASSERT_EQ(run.status, 0) << run.err;
    // This substring match requires compact JSON, with no space after the colon.
    EXPECT_NE(run.out.find("\"firmware_name\":\"VARNO-FW 3.2.1\""), std::string::npos) << run.out;
    const std::vector<QJsonObject> records = Listed();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["operation"], "firmware");
    EXPECT_EQ(records[0]["package"], "firmware.qvk");
    EXPECT_EQ(records[0]["firmware"], "upgraded");
    EXPECT_EQ(records[0]["firmware_name"], "VARNO-FW 3.2.1");
}

// --records points below a plain file, so no database can exist there. The upload still succeeds,
// and its record waits in the spool file under the default data folder instead.
TEST_F(CliRecordsTest, ARecordThatCannotBeStoredWaitsInTheSpoolUntilItIsSent) {
    const std::string image = Package(samples::MakeKofsImage({.sizeKib = 2}));
    // blocker is a regular file, so using it as a directory makes records.sqlite beneath it
    // impossible to create.
    const std::filesystem::path blocker = folder.Write("plain-file", Bytes{1});
    const std::string away = (blocker / "records.sqlite").string();
    const CliResult run = Cli({"--records", away, "upload", image});
    EXPECT_EQ(run.status, 0) << "the board holds the image: the write succeeded";
    EXPECT_NE(run.err.find("could not be stored in " + away), std::string::npos) << run.err;
    const auto spool = folder.path() / "data" / "VarnoW" / "records.spool";
    ASSERT_TRUE(std::filesystem::exists(spool));
    EXPECT_EQ(Listed().size(), 0u);
    // Without --records, sync targets the default database. The spooled record keeps the path it
    // was meant for, so sync refuses with status 24 and names that path.
    const CliResult elsewhere = Cli({"records", "sync"});
    EXPECT_EQ(elsewhere.status, 24) << "a record goes only to the database it was meant for";
    EXPECT_NE(elsewhere.err.find("meant for the records database " + away), std::string::npos)
        << elsewhere.err;
    EXPECT_EQ(Listed().size(), 0u);
    // Once the blocker is removed the path can be reached, but sync still refuses because no
    // database exists there yet, and its message points to records init.
    std::filesystem::remove(blocker);
    const CliResult unmade = Cli({"--records", away, "records", "sync"});
    EXPECT_EQ(unmade.status, 24) << "a database named by mistake is not given the records";
    EXPECT_NE(unmade.err.find("records init"), std::string::npos) << unmade.err;
    // Only after init does sync deliver the record and delete the spool file.
    ASSERT_EQ(Cli({"--records", away, "records", "init"}).status, 0);
    const CliResult sync = Cli({"--records", away, "records", "sync"});
    EXPECT_EQ(sync.status, 0) << sync.err;
    EXPECT_FALSE(std::filesystem::exists(spool));
    const std::vector<QJsonObject> records = Listed({"--records", away});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["operation"], "upload");
    // With no spool file present, sync succeeds and does nothing.
    EXPECT_EQ(Cli({"records", "sync"}).status, 0) << "an empty spool is nothing to do";
}

TEST_F(CliRecordsTest, APlanFileIsRefusedWholeWithItsLineAndReasonBeforeAnythingIsLoaded) {
    const std::string id = "00000000000000000000000000000000000000aa";
    struct Case {
        const char* what;
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"an unknown key", "wlan.ssid,nosuch\na,b\n", "line 1: the column nosuch"},
        {"a value the settings rules refuse", "wlan.ssid,ipv4.address\na,10.0.0.1\nb,300.1.1.1\n",
         "line 3: ipv4.address takes an IPv4 address"},
        {"values no board takes together",
         "wlan.topology,wlan.key\ninfrastructure,abcdefgh\n"
         "adhoc,abcdefgh\n",
         "line 3: Wrong wep shared key"},
        {"an MCU id twice", "mcu_id,wlan.ssid\n" + id + ",a\n" + id + ",b\n",
         "line 3: the MCU id " + id + " has a row already"},
        {"a cell too many", "wlan.ssid,wlan.channel\na,1\nb,2,3\n", "line 3: more cells"},
        {"a cell too few", "wlan.ssid,wlan.channel\na,1\nb\n", "line 3: fewer cells"},
    };
    // Every bad plan must exit with status 2 and give its line and reason on stderr's last line.
    // It must also leave no plan named "line", which show then reports with status 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same plan.csv is overwritten for each case. Because nothing loads, the name "line"
        // is still free for the next case.
        const std::string file = folder.Write("plan.csv", AsBytes(c.text)).string();
        const CliResult run = Cli({"records", "plan", "load", "line", file});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(LastLine(run.err).find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(Cli({"records", "plan", "show", "line"}).status, 2) << "nothing was loaded";
    }
    const std::string good =
        folder.Write("good.csv", AsBytes("wlan.ssid,wlan.key\na,key-of-a-1\nb,key-of-b-2\n"))
            .string();
    ASSERT_EQ(Cli({"records", "plan", "load", "line", good}).status, 0);
    const CliResult shown = Cli({"--json", "records", "plan", "show", "line"});
    // Both rows of the good plan are counted as free in the JSON output.
    EXPECT_NE(shown.out.find("\"free\":2"), std::string::npos) << shown.out;
    // A second load under the same name fails, even with the identical file.
    EXPECT_NE(Cli({"records", "plan", "load", "line", good}).status, 0)
        << "a plan's name is not taken twice";
}

// Two uploads fail in different ways. One is interrupted by a simulated Ctrl-C, and the other
// writes but cannot read the hash back.
TEST_F(CliRecordsTest, AnUploadStoppedOrLeftUnverifiableIsOnRecordAsWhatItIs) {
    const std::string image = Package(samples::MakeKofsImage({.sizeKib = 2}));
    const CliResult stopped = Cli({"upload", image}, [](testing::VirtualBoardAccess& access) {
        access.board().faults().silentAfterStored = true;  // long enough to be interrupted
        // This schedules the interrupt on the virtual loop 2000 virtual ms after prepare runs. It
        // sets interrupted() and aborts the session.
        access.InterruptAfter(2000);
    });
    ASSERT_EQ(stopped.status, 130);
    const CliResult unverifiable = Cli({"upload", image}, [](testing::VirtualBoardAccess& access) {
        // Only the hash query is refused, so the image is written but cannot be confirmed, and the
        // command exits with status 25.
        access.board().faults().refusedCommands = {"get id kofs hash"};
    });
    ASSERT_EQ(unverifiable.status, 25);

    const std::vector<QJsonObject> records = Listed();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["outcome"], "failed");
    EXPECT_EQ(records[0]["result"], "interrupted");
    EXPECT_EQ(records[0]["failed_step"], "upload");
    EXPECT_TRUE(records[0]["error"].toString().contains("may hold a partial image"));
    EXPECT_EQ(records[0]["package"], "image.qvk");
    // The unverifiable upload keeps its own outcome, neither ok nor failed, and --outcome accepts
    // that word as a filter.
    EXPECT_EQ(records[1]["outcome"], "unverifiable");
    EXPECT_EQ(records[1]["result"], "unverifiable");
    EXPECT_EQ(Listed({"--outcome", "unverifiable"}).size(), 1u);
    // --latest keeps one record per board. Both uploads went to the same board, so only the second
    // remains.
    EXPECT_EQ(Listed({"--latest"}).size(), 1u) << "one board, its last record";
}

// Three uploads go to one board: fail, pass, fail. first_passed and boards_passed judge each board
// by its first and last record, so both are 0 even though one record is ok.
TEST_F(CliRecordsTest, TheSummaryCountsWhatTheRecordsHoldAndTellsTheCausesOfFailures) {
    const std::string image = Package(samples::MakeKofsImage({.sizeKib = 2}));
    const auto wrongHash = [](testing::VirtualBoardAccess& access) {
        access.board().faults().wrongHash = true;
    };
    ASSERT_NE(Cli({"upload", image}, wrongHash).status, 0);
    ASSERT_EQ(Cli({"upload", image}).status, 0);
    ASSERT_NE(Cli({"upload", image}, wrongHash).status, 0);

    const CliResult run = Cli({"--json", "records", "summary"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The scan keeps the last line whose event is "summary". If there is none, the summary stays
    // empty and every expectation below fails.
    QJsonObject summary;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const QJsonObject object =
            QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        if (object["event"] == "summary") {
            summary = object;
        }
    }
    EXPECT_EQ(summary["records"], 3);
    EXPECT_EQ(summary["ok"], 1);
    EXPECT_EQ(summary["failed"], 2);
    EXPECT_EQ(summary["boards"], 1) << "one board, written three times";
    EXPECT_EQ(summary["first_passed"], 0) << "its first write failed";
    // The default of -1 stops a missing field from reading as 0.0. With one board and no first
    // pass, the yield is 0 of 1, which is 0.
    EXPECT_EQ(summary["first_pass_yield"].toDouble(-1), 0.0);
    EXPECT_EQ(summary["boards_passed"], 0) << "its last write failed";
    // Failures are grouped by failed step, so both failed uploads count under "upload" with 2.
    const QJsonArray failures = summary["failures"].toArray();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].toObject()["step"], "upload");
    EXPECT_EQ(failures[0].toObject()["count"], 2);
    EXPECT_EQ(summary["stations"].toArray().size(), 1);

    // Without --json, the same summary is printed as text for people.
    const CliResult people = Cli({"records", "summary"});
    EXPECT_EQ(people.status, 0) << people.err;
    EXPECT_NE(people.out.find("Records 3: ok 1, failed 2"), std::string::npos) << people.out;
    EXPECT_NE(people.out.find("2  upload: "), std::string::npos) << people.out;
    // An empty range is not an error: it gives status 0 with a message.
    const CliResult none = Cli({"records", "summary", "--since", "2999-01-01"});
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.out.find("No records in this range."), std::string::npos) << none.out;
}

// RecordTime turns a --since or --until argument into a time, compared here as an optional UTC ISO
// string with milliseconds. An argument it rejects gives nullopt.
TEST(RecordTimeTest, TimesAreKeptToTheSecondAndDaysAreLocal) {
    // Expected local times are put through this same conversion, so the cases hold in whatever
    // time zone the test runs.
    const auto utc = [](const QDateTime& time) {
        return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
    };
    const QDate today = QDate::currentDate();
    struct Case {
        const char* given;
        cli::TimeBound bound;
        std::optional<std::string> time;
    };
    // Worked example: 23:00 at +09:00 becomes 14:00Z. A bare date as Since is that day's local
    // start, and as Until it is the next day's start, so the whole day falls inside the range.
    // Month 13 and hour 25 are rejected.
    const Case cases[] = {
        {"2026-12-13T23:00:00Z", cli::TimeBound::Since, "2026-12-13T23:00:00.000Z"},
        {"2026-12-13T23:00:00+09:00", cli::TimeBound::Since, "2026-12-13T14:00:00.000Z"},
        {"2026-12-13 23:00:00Z", cli::TimeBound::Until, "2026-12-13T23:00:00.000Z"},
        {"2026-12-13T23:00", cli::TimeBound::Since,
         utc(QDateTime(QDate(2026, 12, 13), QTime(23, 0)))},  // no zone: local
        {"2026-12-13", cli::TimeBound::Since, utc(QDate(2026, 12, 13).startOfDay())},
        {"2026-12-13", cli::TimeBound::Until, utc(QDate(2026, 12, 14).startOfDay())},
        {"today", cli::TimeBound::Since, utc(today.startOfDay())},
        {"today", cli::TimeBound::Until, utc(today.addDays(1).startOfDay())},
        {"yesterday", cli::TimeBound::Since, std::nullopt},
        {"2026-13-01", cli::TimeBound::Since, std::nullopt},
        {"2026-12-13T25:00:00Z", cli::TimeBound::Since, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(cli::RecordTime(c.given, c.bound), c.time);
    }
}

}  // namespace
}  // namespace varnow
