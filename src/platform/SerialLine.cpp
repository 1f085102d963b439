/*
 * Adapts one QtSerialPort to the BoardLine interface: probing and listing go to free functions,
 * while SetNotifiers gives the arrival and failure callbacks to the port and registers the
 * device-change callback with the shared DeviceWatch against that port.
 */
#include "DeviceWatch.h"
#include "PortDiscovery.h"
#include "QtPlatform.h"
#include "QtSerialPort.h"

namespace varnow::platform {
namespace {

class SerialLine : public BoardLine {
public:
    explicit SerialLine(DeviceWatch& devices) : m_devices(devices) {}

    SerialPort& Port() override { return m_port; }
    PortProbe Probe(const std::string& name) override { return ProbeSerialPort(name); }
    std::vector<PortInfo> ListPorts() override { return DiscoverBoardPorts(); }
    void SetNotifiers(Notifiers notifiers) override {
        m_port.SetNotifiers(std::move(notifiers.arrived), std::move(notifiers.portFailed));
        // A second call replaces the held token, which drops this line's share in the previous
        // listening.
        m_listening = m_devices.Listen(&m_port, std::move(notifiers.deviceChanged));
    }

private:
    DeviceWatch& m_devices;
    QtSerialPort m_port;
    std::shared_ptr<void> m_listening;  // goes before the port it is delivered through
};

}  // namespace

std::unique_ptr<BoardLine> MakeSerialLine(DeviceWatch& devices) {
    return std::make_unique<SerialLine>(devices);
}

}  // namespace varnow::platform
