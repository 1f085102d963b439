// The simulated board's ISP boot loader: its commands, and the raw test block and firmware
// image it takes.
#include "SimBoard.h"
#include "SimBoardParts.h"

namespace varnow::sim {

void SimBoard::FinishTestBlock() {
    m_mode = Mode::Commands;
    ++m_rawGeneration;
    m_testBlock = m_raw;
    const bool firmware =
        m_raw.size() >= 4 && m_raw[0] == 'f' && m_raw[2] == 's' && m_raw[3] == 'P';
    Reply(firmware ? "202 test block ok" : "301 bad test block");
}

void SimBoard::FinishFirmwareImage() {
    m_mode = Mode::Commands;
    ++m_rawGeneration;
    const bool sound =
        m_raw.size() >= 16 && Crc16Of(ByteView(m_raw).subspan(16)) == ReadLe16(m_raw, 8);
    if (sound) {
        m_firmware = m_raw;
    }
    Reply(sound ? "204 programmed" : "302 image crc error");
}

void SimBoard::HandleBootLoaderLine(const std::string& line) {
    if (line.empty()) {
        Send("100\r\n");
        return;
    }
    if (m_faults.ignoredCommands.count(line) != 0) {
        return;
    }
    Send(line + "\r\n");  // the boot loader echoes its commands
    if (line == "tf 0") {
        m_raw.clear();
        m_mode = Mode::TestBlock;
        Send("201 send test block\r\n");
        WatchIdle(kRawIdleMs, kRawPatience);
    } else if (line == "uf 7b19" || line == "ef 3de4") {
        Send(m_faults.ispRefused ? "300 locked\r\n" : "200 ok\r\n");
    } else if (line == "pf 92a6") {
        m_raw.clear();
        m_mode = Mode::FirmwareImage;
        Send("201 send image\r\n");
        WatchIdle(kRawIdleMs, kRawPatience);
    } else if (line == "rs 10") {
        Send("r 10\r\n");
        Restart(false);
    } else {
        Send("300 unknown\r\n");
    }
}

}  // namespace varnow::sim
