/*
 * Reads the board's network state by sending the queries of kSteps one at a time, each started
 * from the previous one's callback, and storing each answer in m_info through its step's store
 * function. After the last step it walks the "arp" table and then the "ndc" table with one
 * TableWalk. Any answer other than Answered ends the chain through Answered and Finish. Finish
 * hands the Done callback whatever m_info holds at that point, so a failed read still reports the
 * values gathered before it.
 */
#include "info/NetworkInfoRead.h"

#include <utility>

#include "info/DurationText.h"
#include "link/TimerIds.h"
#include "ui/MessageIds.h"

namespace varnow {
namespace {

// One value of the chain: its query and where its answer goes.
struct Step {
    const char* query;
    // Writes the raw reply into its NetworkInfo field; numeric values also get a parsed copy.
    void (*store)(NetworkInfo&, const std::string&);
};

// The order matters: kConflictCount and kLinkLocal below are indexes into this array, so inserting
// a row before them shifts both.
const Step kSteps[] = {
    {"net0 ioctl get ipaddr", [](NetworkInfo& i, const std::string& v) { i.ipv4Address = v; }},
    {"net0 ioctl get netmask", [](NetworkInfo& i, const std::string& v) { i.subnetMask = v; }},
    {"net0 ioctl get gwaddr", [](NetworkInfo& i, const std::string& v) { i.gateway = v; }},
    {"net0 ioctl get nsaddr", [](NetworkInfo& i, const std::string& v) { i.nameServer = v; }},
    {"net0 ioctl get dad count",
     [](NetworkInfo& i, const std::string& v) {
         // The raw reply is kept beside the number so UnreadableValues can check the text. The
         // number decides the skip in Query.
         i.conflictCountReply = v;
         i.conflictCount = static_cast<std::int32_t>(LeadingDecimal(v));
     }},
    {"net0 ioctl get dad addr", [](NetworkInfo& i, const std::string& v) { i.conflictMac = v; }},
    {"net0 ioctl get dad tick",
     [](NetworkInfo& i, const std::string& v) {
         i.conflictSecondsReply = v;
         i.conflictSeconds = LeadingDecimal(v);
     }},
    {"net0 ioctl get ipaddr6 0", [](NetworkInfo& i, const std::string& v) { i.linkLocal = v; }},
    {"net0 ioctl get ipaddr6 1", [](NetworkInfo& i, const std::string& v) { i.global = v; }},
    {"net0 ioctl get gwaddr6", [](NetworkInfo& i, const std::string& v) { i.gateway6 = v; }},
    {"net0 ioctl get prefix6",
     [](NetworkInfo& i, const std::string& v) {
         i.prefix6Reply = v;
         i.prefix6 = static_cast<std::int32_t>(LeadingDecimal(v));
     }},
    {"net1 ioctl get mode", [](NetworkInfo& i, const std::string& v) { i.mode = v; }},
    {"net1 ioctl get ssid", [](NetworkInfo& i, const std::string& v) { i.ssid = v; }},
    {"net1 ioctl get rssi", [](NetworkInfo& i, const std::string& v) { i.signal = v; }},
    {"net1 ioctl get rsna", [](NetworkInfo& i, const std::string& v) { i.security = v; }},
    {"net1 ioctl get akm", [](NetworkInfo& i, const std::string& v) { i.certification = v; }},
    {"net1 ioctl get cipher", [](NetworkInfo& i, const std::string& v) { i.encryption = v; }},
};
// Index of "dad count" (rows 0 to 3 are the IPv4 values). kLinkLocal is the row of "ipaddr6 0",
// just after "dad addr" and "dad tick".
constexpr std::size_t kConflictCount = 4;
constexpr std::size_t kLinkLocal = 7;

}  // namespace

NetworkInfoRead::NetworkInfoRead(BoardLink& link, Messenger& messenger)
    : m_link(link), m_messenger(messenger), m_query(link), m_walk(link) {}

void NetworkInfoRead::Start(Done done) {
    // m_done is set first so Finish can use it even when the port is found closed.
    m_done = std::move(done);
    // Every value is cleared, the wireless ones too: a value the board does not give this
    // time must not show what an earlier board said.
    m_info = NetworkInfo{};
    // The port is checked only here; a port lost later comes back as PortLost from the query.
    if (!m_link.portOpen()) {
        m_messenger.Show(kMsgOpenComPort, MessageStyle::Warning);
        return Finish(NetworkInfoOutcome::NoBoard);
    }
    Query(0);
}

void NetworkInfoRead::Query(std::size_t step) {
    // Past the last row the single values are all read, and the tables follow.
    if (step == std::size(kSteps)) {
        return WalkTables();
    }
    const Step& current = kSteps[step];
    // Each query gets the "pid " prefix, the CR and one second. Its options make a "501 " answer
    // count as Refused.
    m_query.Start(std::string("pid ") + current.query + "\r", 1s, {.refusedBy501 = true},
                  [this, step](const auto& outcome, const std::string& value) {
                      if (!Answered(outcome)) {
                          return;
                      }
                      // The value is stored before the next step is chosen, so at step
                      // kConflictCount the count is already parsed.
                      kSteps[step].store(m_info, value);
                      // Where the board saw no conflict, its address and time are not asked.
                      const bool conflicts = m_info.conflictCount > 0;
                      // Example: a count reply of "0" at step 4 jumps to step 7, so "dad addr" and
                      // "dad tick" are never sent and their fields stay empty. A count of "2" goes
                      // on to step 5.
                      Query(step == kConflictCount && !conflicts ? kLinkLocal : step + 1);
                  });
}

void NetworkInfoRead::WalkTables() {
    // The same TableWalk serves both tables. The "ndc" walk starts from the "arp" callback, after
    // the first walk has ended.
    m_walk.Start("arp", [this](const auto& outcome, std::vector<std::string> arp) {
        if (!Answered(outcome)) {
            return;
        }
        m_info.arp = std::move(arp);
        m_walk.Start("ndc", [this](const auto& ended, std::vector<std::string> neighbours) {
            if (Answered(ended)) {
                m_info.neighbours = std::move(neighbours);
                Finish(NetworkInfoOutcome::Read);
            }
        });
    });
}

// Maps a query's end onto the chain. Only Refused shows a message; TimedOut ends silently.
// PortLost, and any code not in the switch, falls through to the PortLost end below.
bool NetworkInfoRead::Answered(const Outcome<QueryOutcome>& outcome) {
    switch (outcome.code) {
        case QueryOutcome::Answered:
            return true;
        case QueryOutcome::Refused:
            m_messenger.Show(kMsgNetworkInfoFailed, MessageStyle::Warning);
            Finish(NetworkInfoOutcome::Refused, outcome.command);
            return false;
        case QueryOutcome::TimedOut:
            Finish(NetworkInfoOutcome::TimedOut, outcome.command);
            return false;
        case QueryOutcome::PortLost:
            break;
    }
    Finish(NetworkInfoOutcome::PortLost);
    return false;
}

void NetworkInfoRead::Finish(NetworkInfoOutcome outcome, std::string command) {
    // The command is filled only for Refused and TimedOut; Read, NoBoard and PortLost pass an
    // empty one.
    Outcome<NetworkInfoOutcome> result{outcome};
    result.command = std::move(command);
    m_done(result, m_info);
}

}  // namespace varnow
