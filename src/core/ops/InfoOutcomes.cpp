/*
 * Gives product-information and network-information reads their outcome words, exit statuses and
 * messages, each through a table indexed by its enum. Describe starts from a row's description. A
 * read that finished but had values that came damaged is turned into a values-unreadable failure
 * listing their names. Timeouts, and for product information a stalled head, name the command that
 * went unanswered.
 */
#include "ops/InfoOperations.h"

#include "ui/MessageIds.h"

namespace varnow {
namespace {

using PI = ProductInfoOutcome;
using NI = NetworkInfoOutcome;
constexpr BoardHolds kNothing = BoardHolds::Unchanged;

// Undecodable and MalformedTail share both exit and text, and TimedOut and HeadStalled share
// theirs, so front ends tell these pairs apart only by word.
constexpr OutcomeTable kProductOutcomes{std::array<OutcomeRow<PI>, 7>{{
    {PI::Read, "read", kExitSuccess, 0, kNothing},
    {PI::NoBoard, "no-board", kExitBoardLost, kErrPortVanished, kNothing},
    {PI::TimedOut, "timed-out", kExitBoardSilent, kErrNoAnswer, kNothing},
    {PI::Undecodable, "undecodable", kExitValuesUnreadable, kMsgGetConfigurationFailed, kNothing},
    {PI::MalformedTail, "malformed-tail", kExitValuesUnreadable, kMsgGetConfigurationFailed,
     kNothing},
    {PI::HeadStalled, "head-stalled", kExitBoardSilent, kErrNoAnswer, kNothing},
    {PI::PortLost, "port-lost", kExitBoardLost, kErrPortVanished, kNothing},
}}};
static_assert(kProductOutcomes.InEnumOrder());

constexpr OutcomeTable kNetworkOutcomes{std::array<OutcomeRow<NI>, 5>{{
    {NI::Read, "read", kExitSuccess, 0, kNothing},
    {NI::NoBoard, "no-board", kExitBoardLost, kErrPortVanished, kNothing},
    {NI::Refused, "refused", kExitFailure, kMsgNetworkInfoFailed, kNothing},
    {NI::TimedOut, "timed-out", kExitBoardSilent, kErrNoAnswer, kNothing},
    {NI::PortLost, "port-lost", kExitBoardLost, kErrPortVanished, kNothing},
}}};
static_assert(kNetworkOutcomes.InEnumOrder());

// A read whose values came, some of them damaged: those are named, and none is shown as read.
void NameUnreadable(const std::vector<std::string>& unreadable, ResultDescription& described) {
    // With nothing damaged, a Read keeps its row's success.
    if (unreadable.empty()) {
        return;
    }
    std::string names;
    for (const std::string& name : unreadable) {
        // The names are joined with ", ": {"ip", "mask"} gives "ip, mask".
        names += (names.empty() ? "" : ", ") + name;
    }
    // Both the text and the exit are replaced, so a Read with any damaged value no longer counts
    // as success.
    described.failure = OutcomeText{kErrValuesUnreadable, {names}};
    described.status = kExitValuesUnreadable;
}

}  // namespace

const char* OutcomeName(ProductInfoOutcome outcome) {
    return kProductOutcomes[outcome].word;
}

const char* OutcomeName(NetworkInfoOutcome outcome) {
    return kNetworkOutcomes[outcome].word;
}

ResultDescription Describe(const ProductInfoResult& result) {
    ResultDescription described = kProductOutcomes.Described(result.outcome.code);
    if (result.outcome.code == PI::Read) {
        NameUnreadable(result.unreadable, described);
    } else if (result.outcome.code == PI::TimedOut || result.outcome.code == PI::HeadStalled) {
        described.failure->args = {result.outcome.command};
    }
    return described;
}

ResultDescription Describe(const NetworkInfoResult& result) {
    ResultDescription described = kNetworkOutcomes.Described(result.outcome.code);
    if (result.outcome.code == NI::Read) {
        NameUnreadable(result.unreadable, described);
    } else if (result.outcome.code == NI::TimedOut) {
        described.failure->args = {result.outcome.command};
    }
    return described;
}

}  // namespace varnow
