// Certificates and keys: making them, reading them from files, reporting them.
#include <gtest/gtest.h>

#include <optional>

#include "certs/BoardCertificate.h"
#include "certs/CertificateFiles.h"
#include "certs/CertificateImport.h"
#include "certs/CertificateReport.h"
#include "certs/RsaKeyMaker.h"
#include "certs/SelfSignedCertificate.h"
#include "support/TempFolder.h"
#include "support/TestCertificates.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

using namespace testing;

constexpr std::time_t kIn2030 = 1893456000;  // 2030-01-01
constexpr std::time_t kIn2051 = 2556144000;  // 2051-01-01: GeneralizedTime

// Copies the characters one for one into bytes, with no terminating zero, so a file written from
// it holds exactly the text.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Answers an import's questions from a script and counts them.
class ScriptedQuestions : public ImportQuestions {
public:
    std::optional<std::string> password;
    // True by default, so every import gets past its confirmation unless a test declines.
    bool confirm = true;
    // Answer to ChooseKeyFile; left empty it stands for a cancelled choice, which the "key file
    // cancelled" case expects to end as Cancelled.
    std::optional<std::filesystem::path> keyFile;
    // The three counters let each case check how often each question was put, zero included; a
    // question is counted even when its answer is empty.
    int passwordsAsked = 0;
    int confirmsAsked = 0;
    int keyFilesAsked = 0;

    std::optional<std::string> AskPassword() override {
        ++passwordsAsked;
        return password;
    }
    // The parameter is unnamed: the answer is the same whatever certificate is shown.
    bool ConfirmCertificate(const Certificate&) override {
        ++confirmsAsked;
        return confirm;
    }
    std::optional<std::filesystem::path> ChooseKeyFile() override {
        ++keyFilesAsked;
        return keyFile;
    }
};

// One RSA key and one EC key for all the tests: making keys is the slow part.
class CertificateFilesTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test; the keys live in static optionals, so every test of
    // the suite shares them.
    static void SetUpTestSuite() {
        s_rsa.emplace(NewRsaKey(2048));
        s_ec.emplace(NewEcKey());
    }
    // Drops the keys after the suite's last test, so they do not outlive it.
    static void TearDownTestSuite() {
        s_rsa.reset();
        s_ec.reset();
    }
    // Only valid between SetUpTestSuite and TearDownTestSuite, while s_rsa holds a key.
    const PrivateKey& rsa() const { return *s_rsa; }
    Certificate RsaCertificate() const {
        // Made from the shared RSA key with a country, an organisation and a common name; each
        // call makes a new certificate, and the import cases compare DER bytes with it.
        return NewCertificate(rsa(), {{"C", "KR"}, {"O", "Tester"}, {"CN", "10.0.0.7"}}, kIn2030);
    }

    // gtest builds a new fixture for each test, so each test writes into its own folder and the
    // fixed file names used below do not collide across tests.
    TempFolder folder;
    static inline std::optional<PrivateKey> s_rsa;
    static inline std::optional<PrivateKey> s_ec;
};

TEST_F(CertificateFilesTest, EveryImportPathEndsAsTheBoardExpects) {
    const Certificate certificate = RsaCertificate();
    const Certificate ecCertificate = NewCertificate(*s_ec, {{"CN", "ec"}}, kIn2030);
    const auto der = folder.Write("cert.der", DerOf(certificate));
    // The same RSA key written as DER and as PEM, so a DER certificate can be paired with either
    // key form.
    const auto keyDer = folder.Write("key.der", DerOf(rsa()));
    const auto keyPem = folder.Write("key.pem", Text(PemOf(rsa())));
    const auto pemWithKey = folder.Write("both.pem", Text(PemOf(certificate) + PemOf(rsa())));
    // Both the certificate and the key are encrypted with "pw", so a successful import asks for
    // the password twice.
    const auto encrypted =
        folder.Write("encrypted.pem", Text(PemOf(certificate, "pw") + PemOf(rsa(), "pw")));
    // Three PKCS#12 files under one password: complete, without a key (nullptr) and without a
    // certificate.
    const auto p12 = folder.Write("id.p12", Pkcs12Of(&rsa(), &certificate, "pw"));
    const auto p12NoKey = folder.Write("cert.p12", Pkcs12Of(nullptr, &certificate, "pw"));
    const auto p12NoCert = folder.Write("key.p12", Pkcs12Of(&rsa(), nullptr, "pw"));
    const auto text = folder.Write("notes.txt", Text("not a certificate\n"));
    const auto ecPem = folder.Write("ec.pem", Text(PemOf(ecCertificate) + PemOf(*s_ec)));
    // A file that can be read but holds no key, unlike the missing file of the last case.
    const auto garbageKey = folder.Write("garbage.key", Text("no key here"));

    struct Case {
        const char* name;
        std::filesystem::path file;
        std::optional<std::string> password;
        std::optional<std::filesystem::path> keyFile;
        ImportOutcome outcome;
        int passwords;
        int keyFiles;
    };
    // Each row gives the file, the scripted answers, the outcome and how often a password and a
    // key file must be asked; a key file is asked only when the certificate file brings no key,
    // and a wrong password stops the import at its first ask, so the encrypted PEM counts two asks
    // with "pw" but one with "wrong".
    const Case cases[] = {
        {"PEM with its key", pemWithKey, {}, {}, ImportOutcome::Ready, 0, 0},
        {"DER, then a DER key file", der, {}, keyDer, ImportOutcome::Ready, 0, 1},
        {"DER, then a PEM key file", der, {}, keyPem, ImportOutcome::Ready, 0, 1},
        {"DER, key file cancelled", der, {}, std::nullopt, ImportOutcome::Cancelled, 0, 1},
        {"DER, a key file without a key", der, {}, garbageKey, ImportOutcome::KeyUnreadable, 0, 1},
        {"encrypted PEM: asked for the certificate and the key",
         encrypted,
         "pw",
         {},
         ImportOutcome::Ready,
         2,
         0},
        {"PKCS#12 with its password", p12, "pw", {}, ImportOutcome::Ready, 1, 0},
        {"PKCS#12 with a wrong password", p12, "wrong", {}, ImportOutcome::FilePasswordWrong, 1, 0},
        {"encrypted PEM with a wrong password",
         encrypted,
         "wrong",
         {},
         ImportOutcome::FilePasswordWrong,
         1,
         0},
        {"a PEM certificate, its encrypted key with a wrong password",
         folder.Write("key-wrong.pem", Text(PemOf(certificate) + PemOf(rsa(), "pw"))),
         "wrong",
         {},
         ImportOutcome::KeyPasswordWrong,
         1,
         0},
        {"PKCS#12 without a key", p12NoKey, "pw", {}, ImportOutcome::NoKeyInPkcs12, 1, 0},
        {"PKCS#12 without a certificate",
         p12NoCert,
         "pw",
         {},
         ImportOutcome::NoCertificateInPkcs12,
         1,
         0},
        {"a text file: no password is asked",
         text,
         "pw",
         {},
         ImportOutcome::NotCertificateFile,
         0,
         0},
        {"an EC key", ecPem, {}, {}, ImportOutcome::KeyNotRsa, 0, 0},
        {"no such file",
         folder.path() / "missing.pem",
         {},
         {},
         ImportOutcome::FileUnreadable,
         0,
         0},
    };
    // Each case gets a fresh ScriptedQuestions, so its counters start from zero and no answer
    // carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedQuestions questions;
        questions.password = c.password;
        questions.keyFile = c.keyFile;
        const ImportResult result = ImportCertificateFile(c.file, questions);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(questions.passwordsAsked, c.passwords);
        EXPECT_EQ(questions.keyFilesAsked, c.keyFiles);
        // An identity comes back exactly when the outcome is Ready; every other outcome must leave
        // it empty.
        EXPECT_EQ(result.identity.has_value(), c.outcome == ImportOutcome::Ready);
        if (result.identity) {
            // Every Ready case was built from the same RSA certificate, so equal DER bytes prove
            // that the import returned that certificate, whatever the file's format.
            EXPECT_EQ(DerOf(result.identity->certificate), DerOf(certificate));
            EXPECT_TRUE(result.identity->key.IsRsa());
        }
    }
}

TEST_F(CertificateFilesTest, AFileAskingForMinutesOfPasswordWorkIsRefusedBeforeAnyPassword) {
    const Certificate certificate = RsaCertificate();
    // One past kLargestPasswordIterations: the smallest count the import must refuse.
    const std::int64_t tooMany = kLargestPasswordIterations + 1;
    const auto der = folder.Write("cert.der", DerOf(certificate));
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::optional<std::filesystem::path> keyFile;
    };
    // The PKCS#12 rows differ only in their MAC round count, one at the largest 32-bit signed
    // value and one just over the limit; the PEM rows carry the large count in an encrypted key,
    // once inside the certificate file and once in a chosen key file.
    const Case cases[] = {
        {"a PKCS#12 MAC of 2^31-1 rounds",
         folder.Write("mac.p12", Pkcs12AskingMacIterations(rsa(), certificate, 2147483647)),
         {}},
        {"a PKCS#12 MAC one round over the limit",
         folder.Write("over.p12", Pkcs12AskingMacIterations(rsa(), certificate, tooMany)),
         {}},
        {"a PEM certificate with its encrypted key",
         folder.Write("both.pem", Text(PemOf(certificate) + EncryptedPemKeyAsking(2147483647))),
         {}},
        {"an encrypted PEM key file chosen for a DER certificate", der,
         folder.Write("key.pem", Text(EncryptedPemKeyAsking(2147483647)))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedQuestions questions;
        // A password is scripted but must never be asked: the count is refused before any password
        // question.
        questions.password = "pw";
        questions.keyFile = c.keyFile;
        const ImportResult result = ImportCertificateFile(c.file, questions);
        EXPECT_EQ(result.outcome, ImportOutcome::FileUnreadable);
        EXPECT_EQ(questions.passwordsAsked, 0);
        // The reason is matched by a substring, so its text must keep this phrase.
        EXPECT_NE(result.reason.find("iterations of its password"), std::string::npos);
    }
}

TEST_F(CertificateFilesTest, TheMessagesOfAnImportAreTheBoardToolsOwn) {
    // Each outcome's message id; KeyNotRsa is checked against its named constant, and Cancelled is
    // expected to give 0.
    const std::pair<ImportOutcome, int> cases[] = {
        {ImportOutcome::FileUnreadable, 134}, {ImportOutcome::NotACertificate, 133},
        {ImportOutcome::NoKeyInPkcs12, 135},  {ImportOutcome::NoCertificateInPkcs12, 136},
        {ImportOutcome::KeyUnreadable, 137},  {ImportOutcome::KeyNotRsa, kMsgKeyNotRsa},
        {ImportOutcome::Cancelled, 0},
    };
    for (const auto& [outcome, message] : cases) {
        EXPECT_EQ(ImportMessageId(outcome), message);
    }
}

TEST_F(CertificateFilesTest, DecliningTheCertificateEndsTheImportBeforeTheKeyIsLookedFor) {
    const Certificate certificate = RsaCertificate();
    ScriptedQuestions questions;
    // The confirmation is answered no; a DER file carries no key, so without the decline the
    // import would go on to ask for a key file.
    questions.confirm = false;
    const auto der = folder.Write("cert.der", DerOf(certificate));
    EXPECT_EQ(ImportCertificateFile(der, questions).outcome, ImportOutcome::Cancelled);
    EXPECT_EQ(questions.confirmsAsked, 1);
    EXPECT_EQ(questions.keyFilesAsked, 0);
}

TEST_F(CertificateFilesTest, OlderPkcs12FilesWithRc2AndTripleDesStillImport) {
    // The file below needs the library's legacy ciphers, so where they are missing the test is
    // skipped rather than failed.
    if (!LegacyCiphersAvailable()) {
        GTEST_SKIP() << "this system's library has no legacy provider";
    }
    const Certificate certificate = RsaCertificate();
    // The fourth argument makes Pkcs12Of use the older ciphers the test's name refers to.
    const auto p12 = folder.Write("old.p12", Pkcs12Of(&rsa(), &certificate, "pw", true));
    ScriptedQuestions questions;
    questions.password = "pw";
    EXPECT_EQ(ImportCertificateFile(p12, questions).outcome, ImportOutcome::Ready);
}

TEST_F(CertificateFilesTest, TheReportNamesTheCountryAndTakesBothTimeForms) {
    struct Case {
        const char* name;
        std::vector<NameEntry> entries;
        std::time_t notAfter;
        const char* begins;
        const char* holds;
    };
    // Each row builds a certificate from its name entries and notAfter, then expects the report to
    // begin with one text and to hold another somewhere.
    const Case cases[] = {
        {"a known country",
         {{"C", "KR"}, {"CN", "board"}},
         kIn2030,
         "Issuer :\r\n",
         "= KR - Korea, Republic of\r\n"},
        {"an unknown country",
         {{"C", "ZZ"}, {"CN", "board"}},
         kIn2030,
         "Issuer :\r\n",
         "= ZZ - Unknown"},
        {"no country: the issuer and subject sections show the fields there are",
         {{"CN", "board"}},
         kIn2030,
         "Issuer :\r\n    commonName                = board\r\n\r\nValidity\r\n",
         "Subject :\r\n    commonName                = board\r\n\r\nSubject Public Key Info"},
        {"a Korean organisation, as written",
         {{"C", "KR"}, {"O", "\xED\x83\x80\xEB\xB9\x84\xEC\x8A\xA4"}, {"CN", "board"}},
         kIn2030,
         "Issuer :\r\n",
         "organizationName          = \xED\x83\x80\xEB\xB9\x84\xEC\x8A\xA4\r\n"},
        {"a GeneralizedTime validity",
         {{"CN", "board"}},
         kIn2051,
         "Issuer :\r\n",
         "    Not After  : Jan  1 00:00:00 2051 GMT\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected texts show the same entries under Issuer and under Subject.
        const std::string report = CertificateReport(NewCertificate(rsa(), c.entries, c.notAfter));
        EXPECT_TRUE(report.starts_with(c.begins)) << report;
        EXPECT_NE(report.find(c.holds), std::string::npos) << report;
        // Only the first line ending is checked: the first "\n" must sit one past the first
        // "\r\n"; for a report starting "Issuer :\r\n" those are positions 9 and 8.
        EXPECT_EQ(report.find("\n"), report.find("\r\n") + 1) << "lines end with CR LF";
    }
}

TEST(CertificateReportTest, TheCountryNameGoesRightAfterTheFirstCode) {
    // The country's name is added only after the first countryName code, on that line; text
    // without a countryName line comes back unchanged.
    EXPECT_EQ(WithCountryName("    countryName               = KR\n    commonName = x"),
              "    countryName               = KR - Korea, Republic of\n    commonName = x");
    EXPECT_EQ(WithCountryName("    commonName = x"), "    commonName = x");
}

TEST(SelfSignedCertificateTest, TheDefaultSubjectMakesTheCertificateTheBoardExpects) {
    // A 1024-bit key is made here, smaller than the suite's, and its size is checked before it is
    // used.
    const std::optional<PrivateKey> key = GenerateRsaKey(1024);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->Bits(), 1024);
    // A fixed clock makes the validity exact: 365 days of 86400 seconds after 1765000000 is
    // 1796536000.
    const std::time_t now = 1765000000;
    const std::optional<Certificate> certificate =
        MakeSelfSignedCertificate(*key, DefaultSubject("192.168.0.100"), now);
    ASSERT_TRUE(certificate.has_value());
    const CertificateSummary summary = SummariseCertificate(*certificate);
    EXPECT_EQ(summary.subject,
              "emailAddress=support@tarvixsystems.example,CN=192.168.0.100,OU=Research Team,"
              "O=TARVIX SYSTEMS,L=Guro-gu,ST=Seoul,C=KR");
    // Self-signed, so issuer and subject are expected to be equal.
    EXPECT_EQ(summary.issuer, summary.subject);
    EXPECT_EQ(summary.serial, "0");
    EXPECT_EQ(summary.notBefore, "2025-12-06T05:46:40Z");
    EXPECT_EQ(summary.notAfter, "2026-12-06T05:46:40Z") << "365 days";
    EXPECT_EQ(summary.keyBits, 1024);
    // 65537 is the usual RSA public exponent, and the report must show it.
    EXPECT_NE(CertificateReport(*certificate).find("Exponent: 65537"), std::string::npos);
    const std::optional<RsaPrimes> primes = key->Primes();
    ASSERT_TRUE(primes.has_value());
    // A 1024-bit key's prime p is expected as 64 bytes: half of 1024 bits is 512 bits, divided by
    // 8.
    EXPECT_EQ(primes->p.get().size(), 64u);

    CertificateSubject noUnit = DefaultSubject("192.168.0.100");
    // An empty unit must leave out the OU entry rather than write an empty one.
    noUnit.unit.clear();
    const auto withoutUnit = MakeSelfSignedCertificate(*key, noUnit, now);
    ASSERT_TRUE(withoutUnit.has_value());
    EXPECT_EQ(SummariseCertificate(*withoutUnit).subject.find("OU="), std::string::npos);
}

TEST(SelfSignedCertificateTest, A2048BitKeyHasPrimesOf128Bytes) {
    const std::optional<PrivateKey> key = GenerateRsaKey(2048);
    ASSERT_TRUE(key.has_value());
    const std::optional<RsaPrimes> primes = key->Primes();
    ASSERT_TRUE(primes.has_value());
    // Each prime of a 2048-bit key is 1024 bits, so 128 bytes.
    EXPECT_EQ(primes->p.get().size(), 128u);
    EXPECT_EQ(primes->q.get().size(), 128u);
}

TEST(SelfSignedCertificateTest, FieldsTooLongForTheirAttributeAreRefusedNotDropped) {
    struct Case {
        const char* name;
        void (*edit)(CertificateSubject&);
        std::optional<SubjectProblem::Field> field;
        std::size_t most;
    };
    // Each row edits the default subject and gives the field expected to be refused with its
    // limit, or none; a common name of 64 characters passes and 65 fails, which puts the limit
    // exactly at 64.
    const Case cases[] = {
        {"the defaults", [](CertificateSubject&) {}, std::nullopt, 0},
        {"empty fields mean no entry",
         [](CertificateSubject& s) { s.unit.clear(), s.email.clear(); }, std::nullopt, 0},
        {"a common name of 64 characters",
         [](CertificateSubject& s) { s.commonName.assign(64, 'c'); }, std::nullopt, 0},
        {"a common name of 65 characters",
         [](CertificateSubject& s) { s.commonName.assign(65, 'c'); }, SubjectProblem::CommonName,
         64},
        {"a country of three letters", [](CertificateSubject& s) { s.country = "KOR"; },
         SubjectProblem::Country, 2},
        {"a locality of 1024 bytes", [](CertificateSubject& s) { s.locality.assign(1024, 'l'); },
         SubjectProblem::Locality, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CertificateSubject subject = DefaultSubject("10.0.0.1");
        c.edit(subject);
        // The problem carries the field's largest allowed length, not the length given: 1024 bytes
        // of locality report 128.
        const std::optional<SubjectProblem> problem = CheckSubject(subject);
        // ASSERT rather than EXPECT, so *c.field below is read only when the row names a field.
        ASSERT_EQ(problem.has_value(), c.field.has_value());
        if (problem) {
            EXPECT_EQ(problem->field, *c.field);
            EXPECT_EQ(problem->mostCharacters, c.most);
        }
    }
}

TEST(BoardCertificateTest, TheBoardsCertificateOrWhyThereIsNone) {
    CertificateRecordStore none;
    // An empty store holds no certificate.
    EXPECT_EQ(FindBoardCertificate(none).messageId, kMsgNoCertificateInProduct);
    CertificateRecordStore wrongHeader{Bytes(64, 0), -1};
    // Both the empty store and this one must give the same message.
    EXPECT_EQ(FindBoardCertificate(wrongHeader).messageId, kMsgNoCertificateInProduct)
        << "a block with a wrong header CRC has no certificate, not a damaged one";
    // These six bytes are expected to be read as a damaged certificate, so the message differs
    // from the two stores above.
    CertificateRecordStore damaged{Bytes{0x0B, 0x02, 0x40, 0x00, 1, 2}, 6};
    EXPECT_EQ(FindBoardCertificate(damaged).messageId, kMsgCertificateError);
}

}  // namespace
}  // namespace varnow
