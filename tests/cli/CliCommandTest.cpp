// varnow-cli as its users meet it, run against a simulated board in virtual time: what it
// prints and how it exits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "CliApp.h"
#include "ExitStatus.h"
#include "SamplePackages.h"
#include "certs/CertificateBlock.h"
#include "cli/CliRunner.h"
#include "info/BoardValues.h"
#include "support/RecordingMessageHost.h"
#include "support/TempFolder.h"
#include "support/TestCertificates.h"
#include "ui/TerminalColumns.h"

namespace varnow {
namespace {

using testing::VirtualBoardAccess;

// A gtest fixture joined with CliRunner, which runs the tool through Cli against the simulated
// board.
class CliTest : public ::testing::Test, public testing::CliRunner {
protected:
    // The board goes silent once the tool writes `command`.
    static std::function<void(VirtualBoardAccess&)> SilentFrom(std::string command) {
        // Returns a preparation for Cli that installs a write tap on the simulated port before the
        // run.
        return [command](VirtualBoardAccess& access) {
            // access is captured by reference, so the tap is usable only while that
            // VirtualBoardAccess lives; the command is copied into the lambda.
            access.port().SetWriteTap([&access, command](ByteView bytes) {
                // Any write holding the command text turns the board silent, and nothing turns it
                // back, so every later command goes unanswered too.
                if (AsText(bytes).find(command) != std::string::npos) {
                    access.board().faults().silent = true;
                }
            });
        };
    }
};

TEST_F(CliTest, AMistakeCostsOneLineAndAPointerToTheHelp) {
    const std::string image = Package(samples::MakeKofsImage({.sizeKib = 1}));
    Bytes damaged = samples::MakeKofsImage({.sizeKib = 1});
    // One bit flipped at byte 6; the expected message says the upload refuses the image head.
    damaged[6] ^= 1;
    const std::string broken = Package(damaged, "broken.qvk");
    const std::string pipe = (folder.path() / "pipe.qvk").string();
    // A FIFO is expected to be refused as not a regular file.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << "a pipe nobody writes to: never opened";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string error;  // the start of the last line
    };
    // Each row gives the arguments, the exit status and the start of the last error line: 2 where
    // the command line or a given file is refused, 3 where a package cannot be read or used.
    const Case cases[] = {
        {{}, 2, "error: a command is required (see varnow-cli --help)"},
        {{"nosuch"}, 2, "error: unknown command nosuch (see varnow-cli --help)"},
        {{"--port"}, 2, "error: --port: 1 required TEXT missing"},
        {{"identify", "--port"}, 2, "error: --port: 1 required TEXT missing"},
        {{"upload"}, 2, "error: package is required (see varnow-cli upload --help)"},
        {{"upload", "a.qvk", "b.qvk"}, 2, "error: The following argument was not expected: b.qvk"},
        {{"--lang", "fr", "ports"}, 2, "error: --lang: fr not in {en,ko}"},
        {{"--simulate", "-p", "X", "identify"}, 2, "error: --port excludes --simulate"},
        {{"--trace", "/nonexistent/t", "identify"},
         2,
         "error: The trace file /nonexistent/t could not be written: No such file or directory."},
        {{"upload", "nosuch.qvk"},
         3,
         "error: The package nosuch.qvk could not be read: No such file or directory."},
        {{"inspect", folder.path().string()},
         3,
         "error: The package " + folder.path().string() + " could not be read: Is a directory."},
        {{"inspect", pipe}, 3, "error: The package " + pipe + " could not be read: not a regular"},
        {{"records", "sync", "--spool", "/dev/zero"},
         2,
         "error: The file /dev/zero could not be read: not a regular file."},
        {{"upload", broken}, 3, "error: The package " + broken + " was refused: the image head"},
        {{"firmware", image}, 3, "error: The package " + image + " holds no firmware"},
        {{"--lang", "ko", "firmware", image},
         3,
         "error: 패키지 " + image + "에는 펌웨어가 없습니다"},
    };
    for (const auto& c : cases) {
        const CliResult run = Cli(c.arguments);
        // Tracing the whole error output shows every line when the last one does not match.
        SCOPED_TRACE(run.err);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(LastLine(run.err).starts_with(c.error)) << LastLine(run.err);
        // Under 400 bytes of error output: a mistake must not print the help.
        EXPECT_LT(run.err.size(), 400u) << "no help dump";
        // Each mistake must be caught before any board is opened.
        EXPECT_FALSE(run.boardOpened) << "nothing is tried on a board";
    }
}

TEST_F(CliTest, ASecretSettingComesFromAFileOrAVariableNeverFromTheCommandLine) {
    // The key file's text starts with "from a file", which the loop below looks for in the output.
    const std::string keyFile = folder.Write("wifi.key", AsBytes("from a file 1\n")).string();
    // Set with overwrite so its value is known; VARNOW_TEST_UNSET is removed so the "not set" row
    // holds whatever the environment.
    setenv("VARNOW_TEST_WIFI_KEY", "from a variable", 1);
    unsetenv("VARNOW_TEST_UNSET");
    struct Case {
        std::string word;
        int status;
        std::string said;  // in the error line; for a write, nothing secret is
        bool boardOpened;
    };
    // A value written on the command line after '=' is refused unless it is empty; the '@' forms
    // name a source, a file, an environment variable or a prompt, and with no terminal the prompt
    // is refused.
    const Case cases[] = {
        {"wlan.key=in argv 1234", 2, "give it as wlan.key@ask", false},
        {"wlan.password=in argv", 2, "wlan.password@env:VARIABLE", false},
        {"wlan.ssid", 2, "wlan.ssid has no value: give it as wlan.ssid=VALUE", false},
        {"wlan.key@nowhere", 2, "the value's source @nowhere is not known", false},
        {"wlan.key@env:VARNOW_TEST_UNSET", 2, "VARNOW_TEST_UNSET is not set", false},
        {"wlan.key@ask", 2, "no terminal to ask for wlan.key", false},
        {"wlan.key@file:" + keyFile, 0, "", true},
        {"wlan.key@env:VARNOW_TEST_WIFI_KEY", 0, "", true},
        {"wlan.key=", 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const CliResult run = Cli({"settings", "set", c.word});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.boardOpened, c.boardOpened);
        // For rows that succeed, said is empty and find("") returns 0, so this check passes there.
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // No secret text, from any source, may appear on standard output or error, in any row.
        for (const char* secret : {"in argv", "from a file", "from a variable"}) {
            EXPECT_EQ(run.out.find(secret), std::string::npos) << run.out;
            EXPECT_EQ(run.err.find(secret), std::string::npos) << run.err;
        }
    }
    // Removed at the end so later tests do not see the variable.
    unsetenv("VARNOW_TEST_WIFI_KEY");
}

TEST_F(CliTest, TakesOptionsBeforeOrAfterTheCommandInEitherSpelling) {
    // The same port given before and after the command, as --port X, --port=X and -p X.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"--port", "/dev/ttyACM7", "identify"},
                                               {"identify", "--port=/dev/ttyACM7"},
                                               {"identify", "-p", "/dev/ttyACM7", "--json"}}) {
        const CliResult run = Cli(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
    }
    EXPECT_EQ(Cli({"--version"}).out, "varnow-cli 1.0.1\n");
    const CliResult help = Cli({"upload", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: varnow-cli upload"), std::string::npos);
}

TEST_F(CliTest, JsonIsOneTypedObjectPerLine) {
    const std::string image = Package(samples::MakeKofsImage({.sizeKib = 2}));
    const CliResult run = Cli({"--json", "upload", image});
    ASSERT_EQ(run.status, 0) << run.err;
    // Each output line must be one JSON object.
    std::istringstream lines(run.out);
    std::string line;
    QJsonObject result;
    int progressEvents = 0;
    while (std::getline(lines, line)) {
        QJsonParseError error;
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line;
        ASSERT_TRUE(document.isObject()) << line;
        const QJsonObject object = document.object();
        // Only result and progress events are kept or counted; every other line is still checked
        // for its parse and its keys.
        if (object["event"] == "result") {
            result = object;
        } else if (object["event"] == "progress") {
            ++progressEvents;
        }
        for (const QString& key : object.keys()) {
            // Keys must be lower case with no spaces, such as image_bytes.
            EXPECT_FALSE(key.contains(' ') || key != key.toLower()) << key.toStdString();
        }
    }
    EXPECT_GT(progressEvents, 2);
    EXPECT_EQ(result["status"].toInt(-1), 0);
    EXPECT_EQ(result["upload"].toString(), "verified");
    // A 2 KiB image: 2048 bytes, as a JSON number.
    EXPECT_EQ(result["image_bytes"].toInt(), 2048) << "a number, not a display string";
    EXPECT_TRUE(result["send_seconds"].isDouble());
    // 40 characters, the same length the image-hash test matches as lowercase hex digits.
    EXPECT_EQ(result["image_hash"].toString().size(), 40);
}

TEST_F(CliTest, ABoardSilentAtAnyStepOfConnectingEndsWithItsStatusAndWhatDidNotAnswer) {
    struct Case {
        const char* command;
        const char* error;
    };
    // Each row silences the board from one command the connect writes; the expected message quotes
    // the full command, such as "set esc 02", although the tap matched only "set esc".
    const Case cases[] = {
        {"\r", "error: The product on /dev/ttyACM7 does not answer"},
        {"set esc", "error: The product did not answer \"set esc 02\" in time."},
        {"set echo", "error: The product did not answer \"set echo 0\" in time."},
        {"get id pdb", "error: The product did not answer \"get id pdb\" in time."},
        {"get sys kofs", "error: The product did not answer \"get sys kofs\" in time."},
        {"get state", "error: The product did not answer \"get state 0\" in time."},
        {"get id kofs", "error: The product did not answer \"get id kofs\" in time."},
        {"get id fib", "error: The product did not answer \"get id fib\" in time."},
        {"get id mcu", "error: The product did not answer \"get id mcu\" in time."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const CliResult run = Cli({"identify"}, SilentFrom(c.command));
        // Every silent step of the connect ends with status 6.
        EXPECT_EQ(run.status, 6);
        EXPECT_TRUE(LastLine(run.err).starts_with(c.error)) << run.err;
        // Virtual milliseconds, so the bound checks the tool's time-outs without the test waiting
        // in real time.
        EXPECT_LE(run.virtualMs, 3200u) << "within the connect's time-outs";
    }
}

TEST_F(CliTest, ABoardSilentAtAnyStepOfAnUploadEndsWithItsStatusAndWhatDidNotAnswer) {
    const std::string image = Package(samples::MakeKofsImage({.sizeKib = 2}));
    struct Case {
        const char* command;
        int status;
        const char* error;
    };
    // Status 13 for a silence around the write, 15 when only the hash confirmation after it goes
    // unanswered; the messages after the erase warn that the file system may be empty.
    const Case cases[] = {
        {"send kofs head", 13, "error: The product did not answer \"send kofs head\" in time."},
        {"erase kofs", 13,
         "error: The product did not answer \"erase kofs\" in time; it may have erased its file "
         "system and hold no image"},
        {"recv kofs", 13,
         "error: The product did not answer \"recv kofs\" in time after its file system was "
         "erased"},
        {"get id kofs hash", 15, "error: The product did not confirm the image it stored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const CliResult run = Cli({"upload", image}, SilentFrom(c.command));
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(LastLine(run.err).starts_with(c.error)) << run.err;
        EXPECT_LE(run.virtualMs, 10200u) << "within the upload's time-outs";
    }
}

TEST_F(CliTest, AProtectedBoardWithoutAPasswordSaysHowToGiveOne) {
    const CliResult run = Cli({"identify"}, [](VirtualBoardAccess& access) {
        // A password on the board and none given: status 9, with a message listing every way to
        // give one.
        access.board().SetPassword("open sesame");
    });
    EXPECT_EQ(run.status, 9);
    EXPECT_EQ(LastLine(run.err),
              "error: The product asks for its administrator password: give it at the prompt "
              "(--password), with --password-env VAR or --password-file FILE, or set "
              "VARNOW_PASSWORD.");
}

TEST_F(CliTest, ABoardInItsBootLoaderIsToldAsSuchWithTheWayOut) {
    const std::string image = Package(samples::MakeKofsImage({.sizeKib = 1}));
    const auto inBootLoader = [](VirtualBoardAccess& access) {
        // ispMode makes the simulated board answer as its boot loader.
        access.board().config().ispMode = true;
    };
    const CliResult identify = Cli({"identify"}, inBootLoader);
    EXPECT_EQ(identify.status, 10);
    EXPECT_EQ(identify.out.find("fib id"), std::string::npos) << "nothing empty is printed";
    const CliResult upload = Cli({"upload", image}, inBootLoader);
    EXPECT_EQ(upload.status, 10);
    // The upload's error points to the firmware command as the way out.
    EXPECT_NE(LastLine(upload.err).find("with the firmware command"), std::string::npos)
        << upload.err;
}

TEST_F(CliTest, AnUnplugInTheMiddleOfTheImageSaysThatThePortVanished) {
    const std::string image = Package(samples::MakeKofsImage({.sizeKib = 8}));
    const CliResult run = Cli({"upload", image}, [](VirtualBoardAccess& access) {
        // The board unplugs once 5000 bytes of text have been written, during the 8 KiB image.
        access.board().faults().unplugAfterTextBytes = 5000;
    });
    EXPECT_EQ(run.status, 11);
    // No information line comes before the error.
    EXPECT_EQ(run.err.find("information:"), std::string::npos) << run.err;
    EXPECT_TRUE(LastLine(run.err).starts_with(
        "error: The product's port vanished while the image was being written"));
}

TEST_F(CliTest, CtrlCClosesThePortAndSaysWhatTheBoardMayHold) {
    const std::string image = Package(samples::MakeKofsImage({.sizeKib = 2}));
    bool closed = false;
    const CliResult run = Cli({"upload", image}, [&closed](VirtualBoardAccess& access) {
        access.board().faults().silentAfterStored = true;  // long enough to be interrupted
        // An interrupt 2000 virtual ms into the run; the run must end by 2100 ms with status 130.
        access.InterruptAfter(2000);
        access.port().SetWriteTap(
            [&closed, &access](ByteView) { closed = !access.port().IsOpen(); });
    });
    EXPECT_EQ(run.status, 130);
    EXPECT_TRUE(LastLine(run.err).starts_with(
        "error: Interrupted: the port was closed. The product may hold a partial image"))
        << run.err;
    EXPECT_LE(run.virtualMs, 2100u);
}

TEST_F(CliTest, AVerifiedUploadPrintsItsHashAndNoError) {
    const std::string image = Package(samples::MakeKofsImage({.sizeKib = 1}));
    const CliResult run = Cli({"upload", image});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("upload: verified"), std::string::npos);
    EXPECT_NE(run.out.find("image hash: "), std::string::npos);
    EXPECT_EQ(run.err.find("error:"), std::string::npos) << run.err;
}

// A board is checked for a package's image without a write: the hash it tells, and whether it
// is the package's; a package without an image is refused before the board is touched.
TEST_F(CliTest, TheImageHashOfABoardIsReadAndComparedWithAPackagesWithoutAWrite) {
    // Without --package only the board's hash is printed, 40 lowercase hex digits, and the status
    // is 0.
    const CliResult alone = Cli({"image-hash"});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_TRUE(std::regex_search(alone.out, std::regex("image hash: [0-9a-f]{40}\n")))
        << alone.out;

    // Seed 9 gives another image than the board holds, so status 14 with both hashes shown.
    const std::string other = Package(samples::MakeKofsImage({.sizeKib = 2, .seed = 9}));
    const CliResult differs = Cli({"image-hash", "--package", other});
    EXPECT_EQ(differs.status, 14);
    EXPECT_NE(differs.out.find("package image hash: "), std::string::npos) << differs.out;
    EXPECT_TRUE(LastLine(differs.err)
                    .starts_with("error: The product holds another image than the package's"))
        << differs.err;

    const std::string firmware =
        Package(samples::MakeFirmwareImage({.bytes = 100}), "firmware.qvk");
    // A firmware package holds no image: refused with status 3 before the board is opened.
    const CliResult noImage = Cli({"image-hash", "--package", firmware});
    EXPECT_EQ(noImage.status, 3);
    EXPECT_FALSE(noImage.boardOpened);
}

// The files are read and the certificate confirmed before any board is touched; each way an
// import cannot go on has its status and says what to give.
TEST_F(CliTest, ACertificateImportRefusesWhatItCannotUseBeforeTheBoardIsTouched) {
    const PrivateKey key = testing::NewRsaKey(2048);
    const PrivateKey ec = testing::NewEcKey();
    const Certificate certificate = testing::NewCertificate(key, {{"CN", "x"}}, 1893456000);
    const Certificate ecCertificate = testing::NewCertificate(ec, {{"CN", "ec"}}, 1893456000);
    const std::string der = folder.Write("cert.der", testing::DerOf(certificate)).string();
    const std::string both =
        folder.Write("both.pem", AsBytes(testing::PemOf(certificate) + testing::PemOf(key)))
            .string();
    const std::string ecFile =
        folder.Write("ec.pem", AsBytes(testing::PemOf(ecCertificate) + testing::PemOf(ec)))
            .string();
    const std::string text = folder.Write("notes.txt", AsBytes("hello\n")).string();
    const std::string p12 =
        folder.Write("id.p12", testing::Pkcs12Of(&key, &certificate, "right")).string();
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string error;
    };
    // Status 2 where the command line lacks something (a --yes without a terminal, a set
    // variable), 20 where a file cannot be used; HOME serves as a variable that is set but does
    // not hold the file's password, and every row fails before a board is opened.
    const Case cases[] = {
        {{"cert", "import", both},
         2,
         "error: A certificate is used only when confirmed: give --yes, or run on a terminal."},
        {{"cert", "import", der, "--yes"},
         20,
         "error: The certificate file " + der +
             " holds no RSA key: give the key's file with --key."},
        {{"cert", "import", text, "--yes"},
         20,
         "error: The file " + text + " is not a certificate or key file (PEM, DER or PKCS#12)."},
        {{"cert", "import", text, "--yes", "--passin-env", "VARNOW_TEST_UNSET"},
         2,
         "error: The environment variable VARNOW_TEST_UNSET is not set."},
        {{"cert", "import", p12, "--yes", "--passin-env", "HOME"},
         20,
         "error: The file's password is wrong."},
        {{"--lang", "ko", "cert", "import", p12, "--yes", "--passin-env", "HOME"},
         20,
         "error: 파일의 비밀번호가 틀렸습니다."},
        {{"cert", "import", ecFile, "--yes"},
         20,
         "error: The key is not an RSA key (EC): the product takes RSA keys only."},
        {{"cert", "import", folder.path().string() + "/none.p12", "--yes"},
         20,
         "error: The file " + folder.path().string() + "/none.p12 could not be read"},
    };
    for (const auto& c : cases) {
        const CliResult run = Cli(c.arguments);
        SCOPED_TRACE(run.err);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(LastLine(run.err).starts_with(c.error)) << LastLine(run.err);
        EXPECT_FALSE(run.boardOpened) << "nothing is tried on a board";
    }
}

TEST_F(CliTest, AnImportedCertificateIsReadBackBeforeSuccessIsReported) {
    const PrivateKey key = testing::NewRsaKey(2048);
    const Certificate certificate =
        testing::NewCertificate(key, {{"C", "KR"}, {"CN", "x"}}, 1893456000);
    const std::string der = folder.Write("cert.der", testing::DerOf(certificate)).string();
    const std::string keyFile = folder.Write("key.pem", AsBytes(testing::PemOf(key))).string();
    // The key comes from its own file with --key, and --yes answers the confirmation.
    const CliResult stored = Cli({"cert", "import", der, "--key", keyFile, "--yes"});
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_NE(stored.out.find("verified: yes"), std::string::npos);
    // The certificate report is written to standard error, with the country's name added.
    EXPECT_NE(stored.err.find("countryName               = KR - Korea, Republic of"),
              std::string::npos)
        << "the report comes before the question";

    // The board refuses with "501 locked": status 22, and it keeps its former certificate.
    const CliResult refused =
        Cli({"cert", "import", der, "--key", keyFile, "--yes"}, [](VirtualBoardAccess& access) {
            access.board().faults().certificateReply = "501 locked";
        });
    EXPECT_EQ(refused.status, 22);
    EXPECT_EQ(LastLine(refused.err),
              "error: The product did not take the certificate: it keeps its former one.");
}

TEST_F(CliTest, CertShowPrintsTheBoardsCertificateOrWhyThereIsNone) {
    const PrivateKey key = testing::NewRsaKey(2048);
    const Certificate certificate =
        testing::NewCertificate(key, {{"C", "KR"}, {"CN", "shown"}}, 1893456000);
    const std::optional<RsaPrimes> primes = key.Primes();
    testing::RecordingMessenger ui;
    // A block packed from the key's two primes and the certificate's DER, which holding puts on
    // the board.
    const std::optional<Bytes> block =
        PackCertificateBlock(primes->p.get(), primes->q.get(), certificate.Der(), {}, ui.messenger);
    ASSERT_TRUE(block.has_value());
    const auto holding = [&](VirtualBoardAccess& access) {
        access.board().SetCertificates(*block);
    };

    // With no block set the board holds none: status 21.
    const CliResult none = Cli({"cert", "show"});
    EXPECT_EQ(none.status, 21);
    EXPECT_EQ(LastLine(none.err), "error: There is no certificate in the product.");
    Bytes damaged = *block;
    // Offset 290: past the 16-byte header and 264 more bytes, then 10 bytes into the certificate
    // record.
    damaged[16 + 264 + 10] ^= 1;  // inside the certificate record: its CRC fails
    const CliResult broken = Cli({"cert", "show"}, [&](VirtualBoardAccess& access) {
        access.board().SetCertificates(damaged);
    });
    EXPECT_EQ(broken.status, 21);
    // A damaged record gives the same status 21 but another message.
    EXPECT_EQ(LastLine(broken.err), "error: A certificate error has occurred.");

    const CliResult report = Cli({"cert", "show"}, holding);
    EXPECT_EQ(report.status, 0) << report.err;
    // The plain output starts with the report's Issuer line, ending in LF alone.
    EXPECT_TRUE(report.out.starts_with("Issuer :\n")) << report.out;
    EXPECT_NE(report.out.find("subject: CN=shown,C=KR"), std::string::npos);
    const CliResult pem = Cli({"cert", "show", "--pem"}, holding);
    // With --pem, standard output equals the certificate's PEM byte for byte.
    EXPECT_EQ(pem.out, certificate.Pem()) << "standard output holds the PEM file alone";
    const CliResult json = Cli({"--json", "cert", "show"}, holding);
    // The result object is the last line; searching back for "{\"" from before the final newline
    // finds its start.
    const std::string last = json.out.substr(json.out.rfind("{\"", json.out.size() - 2));
    const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(last)).object();
    EXPECT_EQ(result["key_bits"].toInt(), 2048);
    EXPECT_EQ(result["subject"].toString(), "CN=shown,C=KR");
}

TEST_F(CliTest, InfoAndNetinfoSayWhatFailedWithTheirMessages) {
    struct Case {
        std::vector<std::string> arguments;
        std::function<void(VirtualBoardAccess&)> prepare;
        int status;
        std::string error;
    };
    // A refused query gives status 1 with a general message, a silent one status 6 naming the full
    // command; the fault names a part of the command, as "net0 ndc 0" is part of "pid net0 ioctl
    // get ndc 0".
    const Case cases[] = {
        {{"netinfo"},
         [](VirtualBoardAccess& a) { a.board().faults().refusedQueries = {"net1 rssi"}; },
         1,
         "error: Has failed to get network information."},
        {{"netinfo"},
         [](VirtualBoardAccess& a) { a.board().faults().silentQueries = {"net0 ndc 0"}; },
         6,
         "error: The product did not answer \"pid net0 ioctl get ndc 0\" in time."},
        {{"info"},
         [](VirtualBoardAccess& a) { a.board().faults().ignoredCommands = {"get sys uptime"}; },
         6,
         "error: The product did not answer \"get sys uptime\" in time."},
    };
    for (const auto& c : cases) {
        const CliResult run = Cli(c.arguments, c.prepare);
        SCOPED_TRACE(run.err);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(LastLine(run.err), c.error);
    }
    const CliResult info = Cli({"--json", "info"});
    const std::string last = info.out.substr(info.out.rfind("{\"", info.out.size() - 2));
    const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(last)).object();
    // The simulated board's values: 104 KiB, and the version as an array of three numbers.
    EXPECT_EQ(result["size_kib"].toInt(), 104);
    EXPECT_EQ(result["version"].toArray(), (QJsonArray{2, 1, 5}));
}

// Each value of the board has its `read` command: the value as its field, and nothing of a
// value that came damaged.
TEST_F(CliTest, EachValueOfTheBoardIsReadByItsOwnCommand) {
    // Each value in BoardValues is read by its own name, and its JSON field must pass that value's
    // wellFormed check.
    for (const BoardValue& value : BoardValues()) {
        SCOPED_TRACE(value.name);
        const CliResult read = Cli({"--json", "read", value.name});
        EXPECT_EQ(read.status, 0) << read.err;
        const std::string last = read.out.substr(read.out.rfind("{\"", read.out.size() - 2));
        const QJsonObject result =
            QJsonDocument::fromJson(QByteArray::fromStdString(last)).object();
        EXPECT_EQ(result["outcome"].toString(), "read");
        EXPECT_TRUE(value.wellFormed(
            result[QString::fromStdString(FieldName(value))].toString().toStdString()))
            << last;
    }
    const CliResult state = Cli({"read", "script-state"});
    // The text form of one value, checked as printed.
    EXPECT_NE(state.out.find("script state: 0 run\n"), std::string::npos) << state.out;
    // The connect asks for it too: the second answer is the one read.
    const CliResult damaged = Cli({"read", "kofs-capacity"}, [](VirtualBoardAccess& a) {
        a.board().faults().lineFault =
            sim::LineFault{"get sys kofs", 1, 0, sim::LineFault::Kind::Garble};
    });
    // A garbled value gives status 23, is left out of the output and is named in the error
    // instead.
    EXPECT_EQ(damaged.status, 23);
    EXPECT_EQ(damaged.out.find("kofs capacity:"), std::string::npos) << damaged.out;
    EXPECT_EQ(LastLine(damaged.err),
              "error: These values came damaged and are shown as unreadable: kofs_capacity. Read "
              "them again.");
}

TEST_F(CliTest, ABoardWithAShorterMcuIdIsConnectedAndItsPasswordWorksForTheLogin) {
    // A chip that reports 12 bytes of identity: set a password, then log in with it.
    const auto shortId = [](VirtualBoardAccess& a) {
        a.board().config().mcuId = "00112233445566778899aabb";
    };
    const CliResult info = Cli({"--json", "info"}, shortId);
    EXPECT_EQ(info.status, 0) << info.err;
    // The new password comes from VARNOW_NEW_PASSWORD in the run's environment.
    const CliResult set =
        Cli({"password", "set"}, shortId, {{"VARNOW_NEW_PASSWORD", "short id pass"}});
    EXPECT_EQ(set.status, 0) << set.err;  // it logged in again with the new password
    // The board had no password: the warning that a forgotten one costs all it stores.
    EXPECT_NE(set.err.find("warning: The product offers no password restoration"),
              std::string::npos)
        << set.err;
}

TEST_F(CliTest, IdentifyNeverPassesOnAnFibIdDamagedOnItsWay) {
    const CliResult run = Cli({"--json", "identify"}, [](VirtualBoardAccess& a) {
        a.board().faults().lineFault =
            sim::LineFault{"get id fib", 0, 0, sim::LineFault::Kind::Garble};
    });
    // Status 23, and fib_id is null in the JSON rather than the damaged value.
    EXPECT_EQ(run.status, 23) << run.err;
    EXPECT_NE(run.out.find("\"fib_id\":null"), std::string::npos) << run.out;
}

TEST_F(CliTest, InfoSaysHowLongTheBoardHasRunInDaysHoursMinutesAndSeconds) {
    // The board has run 3 days, 4 hours, 5 minutes and 6 seconds when it is asked.
    const auto running = [](VirtualBoardAccess& a) {
        // (3 × 24 + 4) × 60 + 5 = 4565 minutes, times 60000 is 273900000 ms, plus 6000 gives
        // 273906000 virtual ms before the command.
        a.loop().RunFor(((3 * 24 + 4) * 60 + 5) * 60'000ULL + 6'000);
    };
    // The same uptime in English, Korean and JSON; hours, minutes and seconds have two digits
    // each.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"info"}, "uptime: 3days / 04:05:06"},
        {{"--lang", "ko", "info"}, "3일 / 04:05:06"},
        {{"--json", "info"}, "\"uptime\":\"3days / 04:05:06\""},
    };
    for (const auto& [arguments, expected] : cases) {
        const CliResult run = Cli(arguments, running);
        SCOPED_TRACE(run.out);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find(expected), std::string::npos);
    }
}

// Every status of the table, as a script meets it: the command and the board's state or fault
// that ends with it.
TEST_F(CliTest, EveryExitStatusOfTheTableIsReachedAsDocumented) {
    // Files for the rows that need them: another product's image, a firmware package, a
    // certificate without its key and one with it.
    const std::string image = Package(samples::MakeKofsImage({.sizeKib = 2}));
    const std::string otherProduct =
        Package(samples::MakeKofsImage({.sizeKib = 2, .productId = 9}), "other.qvk");
    const std::string firmware = Package(samples::MakeFirmwareImage({}), "firmware.qvk");
    const PrivateKey key = testing::NewRsaKey(2048);
    const std::string plainCertificate =
        folder
            .Write("plain.crt", AsBytes(testing::PemOf(
                                    testing::NewCertificate(key, {{"CN", "plain"}}, 1893456000))))
            .string();
    const std::string identity =
        folder
            .Write("identity.pem",
                   AsBytes(testing::PemOf(testing::NewCertificate(key, {{"CN", "i"}}, 1893456000)) +
                           testing::PemOf(key)))
            .string();
    // A records file under a file, where no folder can be made.
    const std::string unreachableRecords =
        (folder.Write("plain-file", Bytes{1}) / "records.sqlite").string();
    using Prepare = std::function<void(VirtualBoardAccess&)>;
    // Wraps an edit of the board's faults as a preparation for Cli; config does the same for the
    // board's configuration.
    const auto faults = [](std::function<void(sim::BoardFaults&)> set) -> Prepare {
        return [set](VirtualBoardAccess& access) { set(access.board().faults()); };
    };
    const auto config = [](std::function<void(sim::BoardConfig&)> set) -> Prepare {
        return [set](VirtualBoardAccess& access) { set(access.board().config()); };
    };
    struct Case {
        int status;
        std::vector<std::string> arguments;
        Prepare prepare;
        // Set only for the row of status 4, which runs with no ports listed.
        bool noPorts = false;
    };
    // Rows are in status order; each prepares the board or the command line that ends with its
    // status.
    const Case cases[] = {
        {0, {"identify"}, {}},
        {1, {"netinfo"}, faults([](auto& f) { f.refusedQueries = {"net0 ipaddr6 1"}; })},
        {2, {"identify", "--nosuch"}, {}},
        {3, {"upload", "nosuch.qvk"}, {}},
        {4, {"identify"}, {}, true},
        {5, {"identify"}, [](VirtualBoardAccess& access) { access.port().Unplug(); }},
        {6, {"identify"}, faults([](auto& f) { f.silent = true; })},
        {7, {"identify"}, config([](auto& c) { c.pdbLine.reset(); })},
        {8, {"identify"}, config([](auto& c) { c.pdbLine = "0101"; })},
        {9,
         {"identify"},
         [](VirtualBoardAccess& access) { access.board().SetPassword("a secret"); }},
        {10, {"upload", image}, config([](auto& c) { c.ispMode = true; })},
        {11, {"upload", image}, faults([](auto& f) { f.unplugAfterTextBytes = 1000; })},
        {12, {"upload", otherProduct}, {}},
        {13, {"upload", image}, faults([](auto& f) { f.ignoredCommands = {"erase kofs"}; })},
        {14, {"upload", image}, faults([](auto& f) { f.wrongHash = true; })},
        {15, {"upload", image}, faults([](auto& f) {
             // A dropped answer to the hash query gives 15, where a refused one gives 25 and a
             // wrong hash 14.
             f.lineFault = sim::LineFault{"get id kofs hash", 0, 0, sim::LineFault::Kind::Drop};
         })},
        {16,
         {"upload", image},
         [](VirtualBoardAccess& access) {
             // The port takes no more once the image's text begins.
             access.port().SetWriteTap([&access](ByteView bytes) {
                 if (AsText(bytes).starts_with("recv kofs")) {
                     access.port().StallWrites(1000);
                 }
             });
         }},
        {17, {"firmware", firmware}, faults([](auto& f) { f.ispRefused = true; })},
        {18, {"settings", "set", "ipv4.address=300.1.1.1"}, {}},
        {19, {"settings", "set", "wlan.ssid=changed"}, faults([](auto& f) {
             f.settingsReplaced = true;
         })},
        {20, {"cert", "import", plainCertificate, "--yes"}, {}},
        {21, {"cert", "show"}, faults([](auto& f) { f.refusedCommands = {"send envc"}; })},
        {22, {"cert", "import", identity, "--yes"}, faults([](auto& f) {
             f.certificatesRefused = true;
         })},
        {23, {"info"}, faults([](auto& f) {
             f.lineFault = sim::LineFault{"get id fib mac", 0, 0, sim::LineFault::Kind::Garble};
         })},
        {24, {"records", "list", "--records", unreachableRecords}, {}},
        {25, {"upload", image}, faults([](auto& f) { f.refusedCommands = {"get id kofs hash"}; })},
        {130, {"upload", image}, [](VirtualBoardAccess& access) { access.InterruptAfter(30); }},
    };
    std::set<int> reached;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The port list is saved, emptied for the no-ports row and restored after the run, so
        // later rows see it again.
        const auto saved = ports;
        if (c.noPorts) {
            ports.clear();
        }
        const CliResult run = Cli(c.arguments, c.prepare);
        ports = saved;
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status != 0) {
            // Every failing status ends its error output with an "error: " line.
            EXPECT_TRUE(LastLine(run.err).starts_with("error: ")) << run.err;
        }
        // The status actually reached is recorded, so the check below counts only statuses the
        // tool really exited with.
        reached.insert(run.status);
    }
    // Every status of the table must have been reached by some row.
    for (const cli::ExitStatusEntry& entry : cli::ExitStatusTable()) {
        EXPECT_TRUE(reached.contains(entry.status)) << entry.status << " is never reached";
    }
}

TEST_F(CliTest, HelpIsInTheLanguageAskedForOrTheLocalesAndCommandsPointToTheStatusTable) {
    struct Case {
        Language locale;
        std::vector<std::string> arguments;
        std::vector<std::string> holds;
        std::vector<std::string> lacks;
    };
    // The language comes from --lang when given, else from systemLanguage; a command's help points
    // to the status table instead of holding it.
    const Case cases[] = {
        {Language::English, {"--help"}, {"Exit status:", "130  interrupted", "--password-env"}, {}},
        {Language::English,
         {"upload", "--help"},
         {"--skip-unchanged", "see the table in varnow-cli --help"},
         {"130  interrupted"}},
        {Language::English,
         {"--lang", "ko", "upload", "--help"},
         {"사용법", "패키지(.qvk)", "옵션:"},
         {}},
        {Language::Korean, {"--help"}, {"종료 상태:", "130  중단됨"}, {"Exit status:"}},
        {Language::Korean, {"--lang=en", "--help"}, {"Exit status:"}, {"종료 상태:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back() + " " + c.arguments.front());
        // systemLanguage is the language the tool takes from the locale for this run.
        systemLanguage = c.locale;
        const CliResult run = Cli(c.arguments);
        EXPECT_EQ(run.status, 0);
        for (const std::string& text : c.holds) {
            EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
        }
        for (const std::string& text : c.lacks) {
            EXPECT_EQ(run.out.find(text), std::string::npos) << text;
        }
    }
    // With Korean as the locale and no --lang, a command-line mistake is told in Korean too.
    systemLanguage = Language::Korean;
    const CliResult mistake = Cli({"upload", "a.qvk", "b.qvk"});
    EXPECT_EQ(mistake.status, 2);
    EXPECT_TRUE(LastLine(mistake.err).starts_with("error: 명령줄이 잘못되었습니다")) << mistake.err;
}

// Every help page, in both languages: its two columns line up on a terminal, the Korean pages
// hold no English sentence, and a group's description names every command it holds.
TEST_F(CliTest, EveryHelpPageLinesUpSpeaksOneLanguageAndNamesItsCommands) {
    // Four English words in a row (a command's name, "records plan load", has three).
    const std::regex englishWords("([A-Za-z']+ ){3}[a-z']{2,}");
    // A queue of command paths starting at the root help; each English page adds its sub-commands,
    // so the loop walks every help page breadth first.
    std::vector<std::vector<std::string>> paths{{}};
    for (std::size_t next = 0; next < paths.size(); ++next) {
        // Copied, not referenced: pushing onto paths below may reallocate the vector.
        const std::vector<std::string> path = paths[next];
        // Each path is run in both languages.
        for (const std::string language : {"en", "ko"}) {
            std::vector<std::string> arguments{"--lang", language};
            arguments.insert(arguments.end(), path.begin(), path.end());
            arguments.push_back("--help");
            const CliResult help = Cli(arguments);
            const std::string page =
                "help of '" + (path.empty() ? "" : path.back()) + "' " + language;
            ASSERT_EQ(help.status, 0) << page;
            std::istringstream lines(help.out);
            std::string line;
            bool commands = false;
            bool statuses = false;  // the exit-status table, a layout of its own
            std::vector<std::string> names;
            std::string description;
            // The page's first line, read from a stream of its own, is its description; the loop's
            // stream still starts at the top.
            std::getline(std::istringstream(help.out), description);
            while (std::getline(lines, line)) {
                // Unindented lines are headings: a sub-command heading starts collecting names,
                // and the exit-status heading stops the column check for the rest of the page.
                if (line.empty() || !line.starts_with(" ")) {
                    commands = line == "Subcommands:" || line == "명령:";
                    statuses = statuses || line == "Exit status:" || line == "종료 상태:";
                    continue;
                }
                // The description starts at column 30 of the terminal, wherever it starts.
                const std::size_t gap = line.find("  ", 2);
                const std::size_t text =
                    line.find_first_not_of(' ', gap == std::string::npos ? line.size() : gap);
                // Only lines with a name before the gap are checked, so wrapped description lines
                // are skipped; the width is measured with TerminalColumns, not in bytes.
                if (!statuses && gap != std::string::npos && text != std::string::npos &&
                    line.find_first_not_of(' ') < gap) {
                    EXPECT_EQ(TerminalColumns(line.substr(0, text)), 30u) << page << ": " << line;
                }
                if (language == "ko") {
                    // A Korean page may hold command names of up to three English words in a row,
                    // but never four.
                    EXPECT_FALSE(std::regex_search(line, englishWords)) << page << ": " << line;
                }
                if (commands) {
                    // The name runs from column 2 up to the next space.
                    names.push_back(line.substr(2, line.find(' ', 2) - 2));
                }
            }
            // Only English pages add paths, so each command is queued once and its description is
            // checked once.
            if (language != "en" || names.empty()) {
                continue;
            }
            for (const std::string& name : names) {
                std::vector<std::string> sub = path;
                sub.push_back(name);
                paths.push_back(sub);
                // The root page's first line is not a group's description, so names are checked
                // only on sub-pages.
                if (!path.empty()) {
                    EXPECT_NE(description.find(name), std::string::npos)
                        << page << " does not name " << name << ": " << description;
                }
            }
        }
    }
    // More than 20 paths show the walk went down into the commands.
    EXPECT_GT(paths.size(), 20u) << "every command was reached";
}

// A refused setting is told in the reader's language, the value's form included: in Korean no
// English sentence is left inside the Korean one.
TEST_F(CliTest, ARefusedSettingIsToldWhollyInKorean) {
    // The same test for four English words in a row as on the help pages.
    const std::regex englishWords("([A-Za-z']+ ){3}[a-z']{2,}");
    // Each entry holds one or two settings the tool refuses.
    const std::vector<std::vector<std::string>> refused{
        {"ipv4.address=1.2.3.300"},
        {"wlan.channel=99"},
        {"ipv4.mode=foo"},
        {"wlan.enabled=maybe"},
        {"wlan.key_set=1"},
        {"ipv6.dns=::1"},
        {"product_name=x"},
        {"wlan.background_scan=on"},
        {"wlan.key_size=5"},
        {"ipv6.enabled=on"},
        {"wlan.enabled=off", "wlan.ssid=x"},
        {"ipv4.mode=dhcp", "ipv4.address=10.0.0.1"},
        {"wlan.phy=802.11", "wlan.short_slot=on"},
    };
    for (const auto& pairs : refused) {
        std::vector<std::string> arguments{"--lang", "ko", "settings", "set"};
        arguments.insert(arguments.end(), pairs.begin(), pairs.end());
        const CliResult run = Cli(arguments);
        const std::string told = LastLine(run.err);
        SCOPED_TRACE(pairs.back());
        // Any nonzero status will do; what is checked is the message's language.
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(told.starts_with("error: ")) << told;
        EXPECT_FALSE(std::regex_search(told, englishWords)) << told;
    }
}

// A given board password that no board takes costs one message, before any board is touched.
TEST_F(CliTest, AGivenPasswordOfAWrongLengthIsRefusedOnceAndTouchesNoBoard) {
    // 3 and 33 characters, both outside the 8 to 32 the message states.
    for (const std::string& given : {std::string("abc"), std::string(33, 'p')}) {
        const CliResult run = Cli({"identify"}, {}, {{"VARNOW_PASSWORD", given}});
        EXPECT_EQ(run.status, 2);
        EXPECT_FALSE(run.boardOpened);
        // The whole error output is this one line: the refusal is said once.
        EXPECT_EQ(run.err,
                  "error: The password is too short. Valid password length: 8~32 "
                  "characters\n");
    }
}

TEST(ProgressLineTest, FitsTheTerminalAtEveryWidthAndDropsPartsRatherThanWrap) {
    const cli::ProgressLine line{"Updating files.", "sending", 3000, 4202, 3072};
    struct Case {
        int columns;
        std::vector<std::string> shown;
        std::vector<std::string> dropped;
    };
    // Narrower terminals drop the bar, the rate and the time left, then the sizes, keeping the
    // percentage.
    const Case cases[] = {
        {200, {"[", "71%", "2.1/3.0 KiB", "KiB/s", "left", "Updating files."}, {}},
        {80, {"[", "71%", "2.1/3.0 KiB", "KiB/s", "left", "Updating files."}, {}},
        {40, {"71%", "2.1/3.0 KiB"}, {"[", "KiB/s", "left"}},
        {12, {"71%"}, {"[", "KiB"}},
    };
    for (const auto& c : cases) {
        const std::string rendered = cli::RenderProgressLine(line, c.columns, 2.0, 0);
        SCOPED_TRACE(rendered);
        // The line stays at least one column short of the width, the test's guard against
        // wrapping.
        EXPECT_LE(rendered.size(), static_cast<std::size_t>(c.columns - 1));
        for (const std::string& part : c.shown) {
            EXPECT_NE(rendered.find(part), std::string::npos) << part << " at " << c.columns;
        }
        for (const std::string& part : c.dropped) {
            EXPECT_EQ(rendered.find(part), std::string::npos) << part << " at " << c.columns;
        }
    }
    const cli::ProgressLine spinner{std::string(300, 'x'), "connecting"};
    // A 300-character message is cut to 39 columns on a 40-column terminal.
    EXPECT_EQ(cli::RenderProgressLine(spinner, 40, 0, 1).size(), 39u);
}

// Every text of the tool is in both languages: each numbered text, each description of the
// command line's help, each exit status.
TEST(StringTableTest, EveryTextHasItsKorean) {
    const StringTable strings = StringTable::BuiltIn();
    for (const int id : strings.Ids()) {
        // Every numbered text needs a non-empty Korean form.
        EXPECT_NE(strings.Text(id, Language::Korean), "") << id;
    }
    // HelpWithoutKorean lists the help descriptions that lack a Korean text; it must be empty.
    EXPECT_EQ(cli::HelpWithoutKorean(), std::vector<std::string>{});
    for (const cli::ExitStatusEntry& entry : cli::ExitStatusTable()) {
        // An exit status's meaning is the text at kFirstExitStatusMeaning plus the status; its
        // Korean form must differ from the English meaning.
        EXPECT_NE(strings.Text(cli::kFirstExitStatusMeaning + entry.status, Language::Korean),
                  entry.meaning)
            << entry.status;
    }
}

TEST(ExitStatusTableTest, TheReadmeListsTheStatusesTheCommandsExitWith) {
    // VARNOW_README gives the readme's path.
    std::ifstream readme(VARNOW_README);
    ASSERT_TRUE(readme.good());
    std::string rows;
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        // Inside the table each line starting with "|" keeps it going; outside it, only the exact
        // header row opens it.
        inTable = inTable ? line.starts_with("|") : line == "| Exit status | Meaning |";
        // The header and separator rows are left out, so only the status rows are gathered.
        if (inTable && !line.starts_with("| Exit status") && !line.starts_with("| ---")) {
            rows += line + "\n";
        }
    }
    std::string expected;
    for (const cli::ExitStatusEntry& entry : cli::ExitStatusTable()) {
        expected += "| " + std::to_string(entry.status) + " | " + entry.meaning + " |\n";
    }
    // The readme's rows must match the table exactly, in the same order.
    EXPECT_EQ(rows, expected);
}

// The port list tells a USB port's identity, and --port names a port by it.
TEST_F(CliTest, PortsTellsAUsbPortsIdentityAndPortNamesAPortByIt) {
    // One USB port with vendor and product ids, a serial and a physical path; ports is replaced so
    // the tool lists it alone.
    PortInfo usb{VirtualBoardAccess::kPort, "Varno board", false, "ttyACM7"};
    usb.vendorId = 0x0483;
    usb.productId = 0x5740;
    usb.usbSerial = "3871365A3334";
    usb.physicalPath = "pci-0000:00:14.0-usb-0:2:1.0";
    ports = {usb};
    const CliResult listed = Cli({"--json", "ports"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // The first output line is that port's JSON row, with usb_id written as vendor:product in four
    // hex digits each.
    const std::string row = listed.out.substr(0, listed.out.find('\n'));
    for (const char* field :
         {R"("usb_id":"0483:5740")", R"("usb_serial":"3871365A3334")",
          R"("usb_path":"pci-0000:00:14.0-usb-0:2:1.0")", R"("event":"port")"}) {
        EXPECT_NE(row.find(field), std::string::npos) << field << " in " << row;
    }
    struct Case {
        std::string port;
        int status;
    };
    // A port named by its serial or its physical path is found; a serial no port has gives status
    // 4 and a message naming what was asked.
    const Case cases[] = {
        {"usb:3871365A3334", 0},
        {"usb-path:pci-0000:00:14.0-usb-0:2:1.0", 0},
        {"usb:0000", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        const CliResult run = Cli({"--port", c.port, "identify"});
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status != 0) {
            EXPECT_EQ(LastLine(run.err),
                      "error: No board port matches " + c.port + ": see varnow-cli ports.");
        }
    }
}

}  // namespace
}  // namespace varnow
