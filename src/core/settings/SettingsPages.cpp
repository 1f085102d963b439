/*
 * Builds the network and wireless LAN pages over one copy of the board's settings. Collect and
 * Check run the network page first, and run the wireless LAN page only after that passes and only
 * when the block has its records.
 */
#include "settings/SettingsPages.h"

namespace varnow {

SettingsPages::SettingsPages(EnvironmentData data) : m_data(std::move(data)) {
    const SettingsStore& store = m_data.store;
    m_network.Fill(store);
    if (m_data.wlanPresent) {
        m_wlan.Init(store);
        m_wlan.Fill(store);
    }
    LockNetworkPage();
}

void SettingsPages::LockNetworkPage() {
    m_network.SetWlanEnabled(m_data.wlanPresent && m_wlan.shown().enabled);
    // Without wireless LAN records the lock is given topology 0, the value the page uses for
    // Ad-hoc.
    m_network.ApplyTopologyLock(m_data.wlanPresent ? m_wlan.topology() : 0);
}

PageCheck SettingsPages::Collect() {
    const PageCheck network = m_network.Collect(m_data.store);
    if (!network.ok() || !m_data.wlanPresent) {
        return network;
    }
    return m_wlan.Collect(m_data.store);
}

PageCheck SettingsPages::Check() const {
    SettingsStore scratch = m_data.store;  // the network page judges against what is stored
    const PageCheck network = m_network.Collect(scratch);
    if (!network.ok() || !m_data.wlanPresent) {
        return network;
    }
    return m_wlan.Check();
}

}  // namespace varnow
