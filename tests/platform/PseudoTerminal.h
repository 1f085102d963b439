/*
 * Opens a master/slave terminal pair, keeps both descriptors and the slave's device name, and
 * closes them on destruction; copies are deleted so that no descriptor is closed twice.
 */
#pragma once

#include <pty.h>
#include <unistd.h>

#include <string>

namespace varnow::platform {

// A pseudo-terminal whose other end the test holds, as a USB board's driver would.
class PseudoTerminal {
public:
    PseudoTerminal() {
        char name[128] = {};
        // If openpty fails, the name stays empty, which the tests check before use.
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0) {
            m_name = name;
        }
    }
    ~PseudoTerminal() {
        ::close(m_slave);
        CloseMaster();
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& name() const { return m_name; }
    int master() const { return m_master; }
    int slave() const { return m_slave; }
    void CloseMaster() {
        if (m_master >= 0) {
            ::close(m_master);
            // This keeps the destructor from closing it a second time.
            m_master = -1;
        }
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_name;
};

}  // namespace varnow::platform
