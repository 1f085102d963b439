// The certificate block's read ("send envc") and write ("recv envc") against the simulated
// board, on the virtual clock.
#include <gtest/gtest.h>

#include "CertificateImage.h"
#include "certs/CertificateBlock.h"
#include "ops/CertificateOperations.h"
#include "session/ResultDescription.h"
#include "support/BoardFixture.h"
#include "support/TestCertificates.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

using testing::BoardFixture;

// Each test runs against the simulated board, connected in SetUp, and drives its operations on the
// fixture's virtual clock.
class CertificateTransferTest : public BoardFixture {
protected:
    // One 2048-bit RSA key serves the whole suite and is dropped after its last test.
    static void SetUpTestSuite() { s_key.emplace(testing::NewRsaKey(2048)); }
    static void TearDownTestSuite() { s_key.reset(); }

    void SetUp() override {
        board.config().latencyMs = 1;
        // Every test starts from an identified connection; ASSERT stops the test if the connect
        // fails.
        ASSERT_EQ(Connect().code, ConnectOutcome::Identified);
        // Clears what the connect produced, so a test sees only its own operation's messages.
        host.Reset();
    }
    // Runs a ReadCertificateOperation to its end and returns its outcome code with the record
    // store it read.
    std::pair<CertificateReadOutcome, CertificateRecordStore> Read() {
        const CertificateReadResult result = Run<ReadCertificateOperation>()->result();
        return {result.outcome.code, result.records};
    }
    IdentityResult Store(const TlsIdentity& identity) {
        // Cleared before each store, so messageIds holds only this store's messages even when a
        // test stores more than once.
        host.Reset();
        return Run<StoreIdentityOperation>(identity, StoreIdentityOperation::Options{})->result();
    }
    TlsIdentity Identity() const {
        // A new certificate for the shared key on each call, with the same notAfter value the
        // certificate-file tests use.
        return TlsIdentity{testing::NewCertificate(*s_key, {{"CN", "board"}}, 1893456000), *s_key};
    }

    static inline std::optional<PrivateKey> s_key;
};

TEST_F(CertificateTransferTest, AReadEndsWithARecordStoreWhateverTheBoardAnswers) {
    struct Case {
        const char* name;
        void (*fault)(sim::BoardFaults&);
        CertificateReadOutcome outcome;
        bool block;
    };
    // Three boards: one answering with the factory block, one refusing "send envc" and one not
    // answering it; each read must still end with a record store, empty when no block came.
    const Case cases[] = {
        {"the factory block", [](sim::BoardFaults&) {}, CertificateReadOutcome::Read, true},
        {"501 ", [](sim::BoardFaults& f) { f.refusedCommands = {"send envc"}; },
         CertificateReadOutcome::NoBlock, false},
        {"silence", [](sim::BoardFaults& f) { f.ignoredCommands = {"send envc"}; },
         CertificateReadOutcome::TimedOut, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults are cleared before each case, so one case's fault cannot carry into the next.
        board.faults() = {};
        c.fault(board.faults());
        const auto [outcome, store] = Read();
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(store.length > 0, c.block);
        EXPECT_TRUE(host.messageIds().empty()) << "a read says nothing itself";
        Settle();
    }
}

TEST_F(CertificateTransferTest, TheBoardsFirstReplyToTheBlockDecides) {
    struct Case {
        const char* reply;
        IdentityOutcome outcome;
        std::vector<int> messages;
    };
    // The outcome follows the first reply alone: replies starting 410, 412 or 600 count as stored,
    // "501 locked" and an empty reply as refused, each with exactly one message.
    const Case cases[] = {
        {"410 stored", IdentityOutcome::Stored, {kMsgCertificateSaved}},
        {"412 stored", IdentityOutcome::Stored, {kMsgCertificateSaved}},
        {"600 stored", IdentityOutcome::Stored, {kMsgCertificateSaved}},
        {"501 locked", IdentityOutcome::Refused, {kMsgSaveCertificateFailed}},
        {"", IdentityOutcome::Refused, {kMsgSaveCertificateFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // The factory block is put back for each case, so a certificate stored by an earlier case
        // cannot make HoldsCertificate pass.
        board.SetCertificates(sim::certificates::FactoryBlock());
        board.faults().certificateReply = c.reply;
        const TlsIdentity identity = Identity();
        const IdentityResult result = Store(identity);
        EXPECT_EQ(result.outcome.code, c.outcome);
        EXPECT_EQ(host.messageIds(), c.messages);
        // result.after holds the records read back after the write; the new certificate must be
        // among them only when the outcome is Stored.
        EXPECT_EQ(HoldsCertificate(result.after, identity.certificate.Der()),
                  c.outcome == IdentityOutcome::Stored)
            << "the records are read back after every write";
        Settle();
    }
}

TEST_F(CertificateTransferTest, TheBlockCarriesTheBoardsOwnRecordsAndPassesItsChecks) {
    const TlsIdentity identity = Identity();
    const IdentityResult result = Store(identity);
    ASSERT_EQ(result.outcome.code, IdentityOutcome::Stored);
    const Bytes& block = board.certificates();
    // An empty Problem text means the simulated board found nothing wrong with the block.
    EXPECT_TRUE(sim::certificates::Problem(block).empty());
    // Key record, certificate record, then the factory block's 0x07 and 0x08 records.
    std::vector<int> subtypes;
    // Records start after a 16-byte header; a record's subtype is its second byte and its length a
    // little-endian 16-bit value at offset 2, which steps to the next record; the walk stops once
    // fewer than 4 bytes remain.
    for (std::size_t at = 16; at + 4 <= block.size(); at += ReadLe16(block, at + 2)) {
        subtypes.push_back(block[at + 1]);
    }
    EXPECT_EQ(subtypes, (std::vector<int>{0x00, 0x02, 0x07, 0x08}));
    const std::string sent = written();
    EXPECT_NE(sent.find("recv envc\r"), std::string::npos);
    // From the last "recv envc\r" on, a "send envc\r" must follow.
    EXPECT_EQ(sent.substr(sent.rfind("recv envc\r")).find("send envc\r") != std::string::npos, true)
        << "read back after the write";
}

TEST_F(CertificateTransferTest, TenStalledWritesAreWaitedOutTheEleventhEndsTheWrite) {
    // The same store twice, with 10 and then 11 stalled writes on the block's text.
    for (const int stalls : {10, 11}) {
        SCOPED_TRACE(stalls);
        board.SetCertificates(sim::certificates::FactoryBlock());
        bool textNext = false;
        // The tap sees each write; it marks the write of the bare "recv envc\r" command, and the
        // stalls begin with the write after it.
        port.SetWriteTap([this, stalls, &textNext](ByteView bytes) {
            if (textNext) {
                port.StallWrites(stalls);  // the text's first write and those after it
                textNext = false;
            }
            // Set after the check above, so the stall starts with the next write rather than with
            // the command itself.
            textNext = AsText(bytes) == "recv envc\r";
        });
        const IdentityResult result = Store(Identity());
        // The tap is cleared so it does not act on later writes.
        port.SetWriteTap({});
        if (stalls == 10) {
            EXPECT_EQ(result.outcome.code, IdentityOutcome::Stored);
        } else {
            // The board waits for the rest of the text, so it cannot be read back: it holds its
            // old block, but nobody can know.
            EXPECT_EQ(result.outcome.code, IdentityOutcome::Unconfirmed);
            EXPECT_EQ(host.messageIds(), std::vector<int>{kMsgSaveCertificateFailed})
                << "told once";
        }
        Settle();
    }
}

// One rule for a key made here and one imported: under 2048 bits it is written, and said to be
// weak.
TEST_F(CertificateTransferTest, AKeyUnder2048BitsIsWrittenAndWarnedOfAsWeak) {
    // 1024 bits, under the 2048-bit line.
    const PrivateKey weak = testing::NewRsaKey(1024);
    const IdentityResult imported =
        Store(TlsIdentity{testing::NewCertificate(weak, {{"CN", "w"}}, 1893456000), weak});
    EXPECT_EQ(imported.outcome.code, IdentityOutcome::Stored);
    // The weak-key warning must be the first message, while the store itself still succeeds.
    EXPECT_EQ(host.messageIds().front(), kMsgWeakKey);
}

TEST_F(CertificateTransferTest, AnIdentityThatCouldNotSignIsRefusedBeforeAnythingIsWritten) {
    const PrivateKey ec = testing::NewEcKey();
    const PrivateKey other = testing::NewRsaKey(2048);
    const PrivateKey small = testing::NewRsaKey(512);
    const Certificate mine = testing::NewCertificate(*s_key, {{"CN", "board"}}, 1893456000);
    Bytes flipped = mine.Der();
    // The DER still parses, as the ASSERT below requires, so only a check of the signature can
    // find the flipped bit.
    flipped[flipped.size() - 20] ^= 0x01;  // inside the signature
    const std::optional<Certificate> damaged = Certificate::FromDer(flipped);
    ASSERT_TRUE(damaged.has_value());
    struct Case {
        const char* what;
        TlsIdentity identity;
        IdentityOutcome outcome;
    };
    const Case cases[] = {
        {"an EC key",
         {testing::NewCertificate(ec, {{"CN", "ec"}}, 1893456000), ec},
         IdentityOutcome::KeyNotRsa},
        {"another certificate's key", {mine, other}, IdentityOutcome::KeyMismatch},
        {"a key of 512 bits",
         {testing::NewCertificate(small, {{"CN", "s"}}, 1893456000), small},
         IdentityOutcome::KeyTooShort},
        {"a certificate with one byte flipped",
         {*damaged, *s_key},
         IdentityOutcome::CertificateDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Snapshots of the board's block and of the written text, so each case checks only what
        // its own store did.
        const Bytes held = board.certificates();
        const std::size_t before = written().size();
        const IdentityResult result = Store(c.identity);
        EXPECT_EQ(result.outcome.code, c.outcome);
        // No "recv envc" in the text written since the snapshot: each refusal comes before the
        // block's command.
        EXPECT_EQ(written().substr(before).find("recv envc"), std::string::npos);
        EXPECT_EQ(board.certificates(), held);
        // Every refusal must have a failure description.
        EXPECT_TRUE(Describe(result).failure.has_value());
        Settle();
    }
}

TEST_F(CertificateTransferTest, AnAbortDuringThePauseBeforeTheBlockSendsNothingMore) {
    const Bytes held = board.certificates();
    // Started through session.Run with a completion callback instead of Run, so the test can abort
    // it while it is still running.
    auto store = std::make_shared<StoreIdentityOperation>(session, Identity(),
                                                          StoreIdentityOperation::Options{});
    bool ended = false;
    ASSERT_TRUE(session.Run(store, [&ended] { ended = true; }));
    // Runs the loop until the command has been written; the block's text comes after a pause.
    loop.RunUntil([this] { return written().find("recv envc") != std::string::npos; });
    // Everything written past this size was written after the abort.
    const std::size_t atAbort = written().size();
    session.Abort();
    // Connected again at once: a pause left armed would send the block on the new connection.
    ASSERT_EQ(Connect().code, ConnectOutcome::Identified);
    // 5000 virtual ms pass, time for a pause still armed to fire and send the block.
    loop.RunFor(5000);
    const std::string since = written().substr(atAbort);
    EXPECT_EQ(since.find("recv envc"), std::string::npos);
    // Fewer than 200 bytes since the abort, so no block text went out after it.
    EXPECT_LT(since.size(), 200u) << "no block text: " << since;
    EXPECT_FALSE(ended) << "an abandoned operation reports nothing";
    EXPECT_EQ(board.certificates(), held);
}

}  // namespace
}  // namespace varnow
