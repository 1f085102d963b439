#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/AddressText.h"
#include "settings/SettingsEditor.h"

namespace varnow {

// The words a setting's value may be, in the order of the values the board stores.
extern const std::vector<std::string> kModes;       // ipv4.mode
extern const std::vector<std::string> kTopologies;  // wlan.topology
extern const std::vector<std::string> kDot1x;       // wlan.8021x
extern const std::vector<std::string> kPhys;        // wlan.phy
inline constexpr const char* kOnOff = "on|off";     // how a switch is given, for the help

// A value read in its form; nullopt when it is not of it.
std::optional<bool> OnOff(const std::string& value);
std::optional<int> Choice(const std::string& value, const std::vector<std::string>& choices);
std::optional<Ipv4Address> Ipv4(const std::string& value);
std::optional<int> Channel(const std::string& value);  // "auto" is 0

// The forms of the values, each refusing with the text that names it and never repeating a
// secret.
std::optional<SettingRefusal> ChoiceForm(const std::string& key, const std::string& value,
                                         const std::vector<std::string>& choices);
std::optional<SettingRefusal> Form(bool sound, int text, const std::string& key,
                                   const std::string& value);
std::optional<SettingRefusal> OnOffForm(const std::string& key, const std::string& value);
std::optional<SettingRefusal> Ipv4Form(const std::string& key, const std::string& value);
// A text field's refusal: too many bytes as the board stores it, or a control character.
std::optional<SettingRefusal> FieldRefusal(const std::string& value, std::size_t byteLimit,
                                           int tooLong, int control);

// A key that a page keeps locked while `condition` ("ipv4.mode=dhcp") holds.
SettingRefusal Locked(const std::string& key, const std::string& condition);
// "static|dhcp": the choices as the help gives them.
std::string Hint(const std::vector<std::string>& choices);

}  // namespace varnow
