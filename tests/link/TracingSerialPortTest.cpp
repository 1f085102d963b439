// The serial trace keeps what a failure needs and withholds what holds a secret: the blocks
// (Wi-Fi keys, the private key), the password record, and the login's challenge and answer.
#include <gtest/gtest.h>

#include <deque>

#include "link/TracingSerialPort.h"

namespace varnow {
namespace {

// A port whose replies are queued by the test.
class ScriptedPort : public SerialPort {
public:
    int Open(const std::string&) override { return 0; }
    int Setup() override { return 0; }
    int SetupHandshaking() override { return 0; }
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        if (m_replies.empty()) {
            return 0;
        }
        const std::string reply = m_replies.front();
        m_replies.pop_front();
        std::copy(reply.begin(), reply.end(), buffer.begin());
        return reply.size();
    }
    std::size_t Write(ByteView bytes) override { return bytes.size(); }
    void Close() override {}
    bool IsOpen() const override { return true; }

    void Reply(std::string text) { m_replies.push_back(std::move(text)); }

private:
    std::deque<std::string> m_replies;
};

class TracingSerialPortTest : public ::testing::Test {
protected:
    // Writes `command` with its mark, then reads each reply chunk as it would come.
    void Exchange(const std::string& command, Secrecy secrecy,
                  const std::vector<std::string>& replies) {
        m_tracing.WriteCommand(AsBytes(command), secrecy);
        for (const std::string& reply : replies) {
            m_port.Reply(reply);
            std::uint8_t buffer[256];
            m_tracing.Read(buffer);
        }
    }
    std::string Trace() const { return m_ring.Text(); }

    ScriptedPort m_port;
    TraceRing m_ring;
    TracingSerialPort m_tracing{m_port, m_ring, [] { return 1.5; }};
};

TEST_F(TracingSerialPortTest, WithholdsEverySecretAndKeepsTheRest) {
    struct Case {
        std::string command;
        Secrecy secrecy;
        std::vector<std::string> replies;
        std::string secret;  // never in the trace
        std::string kept;    // in the trace
    };
    const Case cases[] = {
        {"auth chap admin\r",
         Secrecy::Reply,
         {"413 5f2a9c0d", "e81b\r\n"},
         "5f2a9c0d",
         "> auth chap admin\\r"},
        {"auth hash 9d8e7f6a5b4c\r",
         Secrecy::Arguments,
         {"410 OK\r\n"},
         "9d8e7f6a5b4c",
         "< 410 OK\\r\\n"},
        {"reboot psk 00112233aabbccdd\r",
         Secrecy::Arguments,
         {"410 OK\r\n"},
         "00112233aabbccdd",
         "reboot psk ["},
        {"send envs\r",
         Secrecy::Reply,
         {"\x02SECRETWIFIKEY", "more\r\n",
          "\x02"
          "411 OK\r\n"},
         "SECRETWIFIKEY",
         "< [14 bytes withheld]"},
        {"get id mcu\r",
         Secrecy::None,
         {"410 0123456789abcdef0123456789abcdef01234567\r\n"},
         "",
         "0123456789abcdef0123456789abcdef01234567"},
        // What is withheld follows the command's mark, whatever its text.
        {"get sys secret\r",
         Secrecy::Reply,
         {"\x02SECRETVALUE\r\n"},
         "SECRETVALUE",
         "> get sys secret\\r"},
        // The block after it is withheld up to its blank line (below).
        {"recv envc\r", Secrecy::FollowingText, {"410 OK\r\n"}, "", "> recv envc\\r"},
    };
    for (const Case& c : cases) {
        Exchange(c.command, c.secrecy, c.replies);
    }
    m_tracing.Write(AsBytes(std::string("PRIVATEKEYBASE64\r\r")));
    m_tracing.WriteCommand(AsBytes(std::string("get ver\r")), Secrecy::None);
    const std::string trace = Trace();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        if (!c.secret.empty()) {
            EXPECT_EQ(trace.find(c.secret), std::string::npos) << trace;
        }
        EXPECT_NE(trace.find(c.kept), std::string::npos) << trace;
    }
    EXPECT_EQ(trace.find("PRIVATEKEY"), std::string::npos) << trace;
    EXPECT_NE(trace.find("> get ver\\r"), std::string::npos)
        << "the block ended with its blank line";
}

TEST_F(TracingSerialPortTest, ABlockLineThatBeginsWith411IsStillWithheld) {
    // One Base64 line in 262,144 begins "411": only the framed reply "411 " ends the block,
    // however the bytes are split between reads.
    Exchange("send envc\r", Secrecy::Reply,
             {"\x02QUJD411Z\r\n\x02"
              "411",
              "QUJDSECRETLINE1\r\n",
              "\x02SECRETLINE2\r\n\x02"
              "41",
              "1 OK\r\n"});
    Exchange("send envs\r", Secrecy::Reply,
             {"\x02"
              "411\r\n",
              "\x02SECRETLINE3\r\n",
              "\x02"
              "411 OK\r\n"});
    Exchange("get ver\r", Secrecy::None,
             {"\x02"
              "410 3.2\r\n"});
    const std::string trace = Trace();
    for (const char* secret : {"SECRETLINE1", "SECRETLINE2", "SECRETLINE3"}) {
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret << "\n" << trace;
    }
    EXPECT_NE(trace.find("410 3.2"), std::string::npos) << "what follows the block is kept";
}

}  // namespace
}  // namespace varnow
