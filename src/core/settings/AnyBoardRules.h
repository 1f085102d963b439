#pragma once

#include <optional>

#include "settings/SettingsEditor.h"

namespace varnow {

// The settings rules for values given before any board is (a station's settings plan).
// Whether a page takes a value often depends on what the board holds: its IPv4 mode locks the
// address or the DNS fields, the wireless LAN's state, topology, 802.1X method and PHY mode
// lock others, and the topology decides the lengths a WEP key may have. The pairs are applied,
// as settings set applies them, to reference boards that cover every such state, and refused
// only when every one of them refuses: what this refuses, no board would take. The reason
// given is the one an ordinary board (static IPv4, its wireless LAN on in infrastructure mode)
// gives.
std::optional<SettingRefusal> RefusalOnEveryBoard(const SettingPairs& pairs);

}  // namespace varnow
