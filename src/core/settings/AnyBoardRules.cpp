#include "settings/AnyBoardRules.h"

#include <algorithm>
#include <array>
#include <bit>

#include "settings/WlanPage.h"

namespace varnow {
namespace {

// An 802.1X text area as large as a settings record can make it: the texts are judged by the
// board's own areas once the board is there.
constexpr std::size_t kLargestCredentialArea = 0xFFFF - 8;

std::uint32_t Field(std::uint32_t mask, std::uint32_t value) {
    return (value << std::countr_zero(mask)) & mask;
}

// Boards in every state the pages' locks and key lengths depend on, the ordinary one first:
// static IPv4, the wireless LAN on in infrastructure mode without 802.1X, 802.11b/g.
std::vector<EnvironmentData> References() {
    constexpr std::array<std::uint32_t, 3> ipv4{0, kFlagDhcp | kFlagAutoDns, kFlagDhcp};
    constexpr std::array<std::uint32_t, 3> topologies{1, 0, 2};  // infrastructure, ad-hoc, Soft AP
    constexpr std::array<std::uint32_t, 4> phys{3, 2, 1, 0};     // 802.11b/g, b, 802.11, none
    std::vector<std::uint32_t> radios;  // the WLAN word of a board whose wireless LAN is on
    for (const std::uint32_t topology : topologies) {
        for (const std::uint32_t method : kDot1xMethods) {
            for (const std::uint32_t phy : phys) {
                radios.push_back(Field(kWlanTopologyMask, topology) |
                                 Field(kWlanDot1xMask, method) | Field(kWlanPhyMask, phy));
            }
        }
    }
    std::vector<EnvironmentData> boards;
    auto add = [&boards](std::uint32_t flags, std::uint32_t wlanWord) {
        EnvironmentData data;
        data.store.ipv4Address = {192, 168, 0, 10};
        data.store.ipv4SubnetMask = {255, 255, 255, 0};
        data.store.ipv4Gateway = {192, 168, 0, 1};
        data.store.ipv4DnsServer = {192, 168, 0, 1};
        data.store.networkFlags = flags;
        data.store.wlanWord = wlanWord;
        data.wlanPresent = true;
        boards.push_back(std::move(data));
    };
    for (const std::uint32_t radio : radios) {
        for (const std::uint32_t mode : ipv4) {
            add(mode | kFlagWlanEnabled, radio);
        }
    }
    for (const std::uint32_t mode : ipv4) {
        add(mode, radios.front());
    }
    return boards;
}

}  // namespace

std::optional<SettingRefusal> RefusalOnEveryBoard(const SettingPairs& pairs) {
    static const std::vector<EnvironmentData> references = References();
    const bool credentials = std::any_of(pairs.begin(), pairs.end(), [](const auto& pair) {
        return pair.first == "wlan.identity" || pair.first == "wlan.password";
    });
    std::optional<SettingRefusal> first;
    for (const EnvironmentData& reference : references) {
        EnvironmentData board = reference;
        if (credentials) {  // the 802.1X records, only where the row has texts for them
            board.dot1xId = Bytes(kLargestCredentialArea, 0);
            board.dot1xPassword = Bytes(kLargestCredentialArea, 0);
        }
        SettingsEditor editor(std::move(board));
        std::optional<SettingRefusal> refusal = editor.Apply(pairs);
        if (!refusal) {
            refusal = editor.Check();
        }
        if (!refusal) {
            return std::nullopt;
        }
        if (!first) {
            first = std::move(refusal);
        }
    }
    return first;
}

}  // namespace varnow
