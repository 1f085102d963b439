#pragma once

#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <functional>

#include "link/Platform.h"

namespace varnow::platform {

// The board's serial port over QSerialPort: exclusive open, 115200 8N1 without flow control,
// DTR and RTS asserted, reads that never block and writes that wait at most about a second
// each. Arrivals are reported through the notifier, which the platform queues.
class QtSerialPort : public QObject, public SerialPort {
public:
    QtSerialPort();
    ~QtSerialPort() override;

    // `arrived`: bytes have arrived; `failed`: the open port failed for good (its device
    // went while it was held). Both are told from the loop, after the call that noticed.
    void SetNotifiers(std::function<void()> arrived, std::function<void()> failed) {
        m_notify = std::move(arrived);
        m_failed = std::move(failed);
    }

    int Open(const std::string& name) override;
    int Setup() override;
    int SetupHandshaking() override;
    std::size_t Read(std::span<std::uint8_t> buffer) override;
    std::size_t Write(ByteView bytes) override;
    void Close() override;
    bool IsOpen() const override { return m_port.isOpen(); }
    std::string LastError() const override { return m_lastError; }

    const std::string& name() const { return m_name; }

private:
    // The open line failed for good: closed, and told.
    void Lose();
    // Waits at most a second for what was handed to the line to leave; whether it has.
    bool Drained();

    QSerialPort m_port;
    QTimer m_lineCheck;
    std::string m_name;
    QString m_location;  // what was opened, as the ports held here know it
    std::string m_lastError;
    std::function<void()> m_notify;
    std::function<void()> m_failed;
};

// Probes a port by name without keeping it: absent when its device is gone, in use when
// someone holds it (this program too, from any of its threads), else free.
PortProbe ProbeSerialPort(const std::string& name);

}  // namespace varnow::platform
