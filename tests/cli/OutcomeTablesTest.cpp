// Every outcome of every operation, walked through its table: a word for scripts, a status the
// help documents, and for a failure a message in both languages.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "ExitStatus.h"
#include "ops/CertificateOperations.h"
#include "ops/ConnectOperation.h"
#include "ops/ImageHashOperation.h"
#include "ops/InfoOperations.h"
#include "ops/PasswordOperation.h"
#include "ops/ReadValueOperation.h"
#include "ops/RebootOperation.h"
#include "ops/SettingsOperations.h"
#include "ops/WritePackageOperation.h"

namespace varnow {
namespace {

// Holds the built-in string table and the set of documented exit statuses, built fresh for each
// test.
class OutcomeTablesTest : public testing::Test {
protected:
    // Walks the outcomes of one type, from its first to the last its table has a word for.
    template <typename Code, typename DescribeCode>
    void Walk(const char* type, DescribeCode describe) {
        std::set<std::string> words;
        int count = 0;
        // The walk stops at the first code that OutcomeName calls "unknown". It covers codes 0
        // upward only while every one of them has a word.
        for (int i = 0; std::string(OutcomeName(static_cast<Code>(i))) != "unknown"; ++i) {
            const Code code = static_cast<Code>(i);
            const ResultDescription described = describe(code);
            const std::string where = std::string(type) + " outcome " + std::to_string(i);
            ++count;
            EXPECT_EQ(described.word, OutcomeName(code)) << where;
            // The pattern accepts lowercase runs joined by single hyphens: "hash-mismatch" passes,
            // but "Hash_mismatch", "-x" and "a--b" do not.
            EXPECT_TRUE(std::regex_match(described.word, std::regex("[a-z]+(-[a-z]+)*")))
                << where << ": " << described.word;
            // insert's .second is false when the word is already in the set, which flags two codes
            // of one type sharing a word.
            EXPECT_TRUE(words.insert(described.word).second) << where << ": word twice";
            EXPECT_TRUE(documented.contains(described.status)) << where << ": " << described.status;
            // success() must agree with the absence of failure text, so no code can be both or
            // neither.
            EXPECT_EQ(described.success(), !described.failure.has_value()) << where;
            // A success needs no text but must state what the board holds. continue skips the text
            // checks.
            if (described.success()) {
                EXPECT_NE(described.holds, BoardHolds::Unknown) << where;
                continue;
            }
            const int text = described.failure->stringId;
            EXPECT_TRUE(strings.Has(text)) << where << ": text " << text;
            // A Korean text identical to the English one counts as an untranslated text.
            EXPECT_NE(strings.Text(text, Language::Korean), strings.Text(text, Language::English))
                << where << ": text " << text << " has no Korean";
        }
        // A type must have at least four named codes, so a table that ends after only a few
        // entries fails.
        EXPECT_GE(count, 4) << type;
    }

    StringTable strings = StringTable::BuiltIn();
    std::set<int> documented = [] {
        // Collects every status that ExitStatusTable lists, for checking each described status
        // against.
        std::set<int> statuses;
        for (const cli::ExitStatusEntry& entry : cli::ExitStatusTable()) {
            statuses.insert(entry.status);
        }
        return statuses;
    }();
};

TEST_F(OutcomeTablesTest, EveryOutcomeHasAWordADocumentedStatusAndForAFailureATextInBothLanguages) {
    // Each lambda builds the smallest result of its type holding just the code. Placeholders such
    // as "p" and "p.qvk" fill in the port or package that Describe takes.
    Walk<ConnectOutcome>("connect",
                         [](ConnectOutcome code) { return Describe(ConnectResult{code}, "p"); });
    Walk<UploadOutcome>("upload", [](UploadOutcome code) {
        UploadResult result;
        result.code = code;
        return Describe(result, "p.qvk");
    });
    Walk<FirmwareOutcome>("firmware", [](FirmwareOutcome code) {
        FirmwareResult result;
        result.code = code;
        // Every firmware code is described with its reconnect result set to PortLost.
        result.reconnect.code = ConnectOutcome::PortLost;
        return Describe(result, "p", "p.qvk");
    });
    Walk<ImageHashOutcome>("image hash", [](ImageHashOutcome code) {
        return Describe(ImageHashResult{{code}, {}});
    });
    Walk<ValueOutcome>("value", [](ValueOutcome code) {
        ValueResult result{BoardValues().data(), {code}, {}};
        return Describe(result);
    });
    Walk<SettingsReadOutcome>("settings read", [](SettingsReadOutcome code) {
        SettingsReadResult result;
        result.outcome.code = code;
        return Describe(result);
    });
    Walk<SettingsOutcome>("settings", [](SettingsOutcome code) {
        SettingsResult result;
        result.outcome.code = code;
        return Describe(result, "backup.envs");
    });
    Walk<RestartOutcome>("restart", [](RestartOutcome code) {
        RestartResult result;
        result.outcome.code = code;
        return Describe(result, "p");
    });
    Walk<PasswordOutcome>("password", [](PasswordOutcome code) {
        PasswordResult result;
        result.outcome.code = code;
        return Describe(result);
    });
    Walk<IdentityOutcome>("certificate", [](IdentityOutcome code) {
        IdentityResult result;
        result.outcome.code = code;
        return Describe(result);
    });
    Walk<CertificateReadOutcome>("certificate read", [](CertificateReadOutcome code) {
        CertificateReadResult result;
        result.outcome.code = code;
        return Describe(result);
    });
    Walk<ProductInfoOutcome>("product information", [](ProductInfoOutcome code) {
        ProductInfoResult result;
        result.outcome.code = code;
        return Describe(result);
    });
    Walk<NetworkInfoOutcome>("network information", [](NetworkInfoOutcome code) {
        NetworkInfoResult result;
        result.outcome.code = code;
        return Describe(result);
    });
}

// A write is told by the part that decides what the board holds.
TEST_F(OutcomeTablesTest, AWriteIsToldByThePartThatDecidesWhatTheBoardHolds) {
    // Each case pairs an upload outcome with an optional firmware outcome. It gives the word, exit
    // status, step and record outcome expected for the whole write.
    struct Case {
        UploadOutcome upload;
        std::optional<FirmwareOutcome> firmware;
        std::string word;
        int status;
        const char* step;
        const char* recorded;
    };
    // Without firmware, the upload decides. After a verified upload, the firmware decides. A hash
    // mismatch decides even when the firmware upgraded.
    const Case cases[] = {
        {UploadOutcome::Verified, std::nullopt, "verified", kExitSuccess, "upload", "ok"},
        {UploadOutcome::Verified, FirmwareOutcome::Upgraded, "upgraded", kExitSuccess, "firmware",
         "ok"},
        {UploadOutcome::Verified, FirmwareOutcome::Refused, "refused", kExitFirmwareFailed,
         "firmware", "failed"},
        {UploadOutcome::HashMismatch, FirmwareOutcome::Upgraded, "hash-mismatch", kExitHashMismatch,
         "upload", "failed"},
        // Written but not confirmable: neither a success nor a failure to write again ...
        {UploadOutcome::Unverifiable, FirmwareOutcome::Upgraded, "unverifiable", kExitUnverifiable,
         "upload", "unverifiable"},
        // ... unless the firmware after it failed, which may leave it in its boot loader.
        {UploadOutcome::Unverifiable, FirmwareOutcome::TimedOut, "timed-out", kExitFirmwareFailed,
         "firmware", "failed"},
    };
    for (const Case& c : cases) {
        WriteResult result;
        result.upload.code = c.upload;
        // erased is set in every case, so only the upload and firmware codes differ between them.
        result.upload.erased = true;
        if (c.firmware) {
            result.firmware = FirmwareResult{};
            result.firmware->code = *c.firmware;
        }
        const ResultDescription described = Describe(result, "p", "p.qvk");
        EXPECT_EQ(described.word, c.word);
        EXPECT_EQ(described.status, c.status) << c.word;
        EXPECT_EQ(described.step, c.step) << c.word;
        // recorded() is the outcome word stored in the record. These cases use three of them:
        // "ok", "failed" and "unverifiable".
        EXPECT_STREQ(described.recorded(), c.recorded) << c.word;
    }
}

}  // namespace
}  // namespace varnow
