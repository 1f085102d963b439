/*
 * Runs the product-information chain: the MAC query, the uptime query, the firmware's tail block,
 * the settings block and the image head. Each step is started from the previous one's callback and
 * fills its part of m_info. Start resets m_info and takes the FIB id from the session before
 * anything is sent. Every end goes through Finish, which passes the outcome, the failed command
 * where one is known, and whatever m_info holds by then.
 */
#include "info/ProductInfoRead.h"

#include <utility>

#include "common/BoardText.h"
#include "link/TimerIds.h"
#include "package/RecordNames.h"
#include "ui/MessageIds.h"

namespace varnow {

ProductInfoRead::ProductInfoRead(BoardLink& link, Messenger& messenger)
    : m_link(link),
      m_messenger(messenger),
      m_query(link),
      m_tail(link, messenger),
      m_settings(link, messenger),
      m_head(link) {}

void ProductInfoRead::Start(Done done) {
    m_done = std::move(done);
    m_info = ProductInfo{};
    // The FIB id is not asked again; it is what the session kept from the connect.
    m_info.fibId = m_link.session().fibId;
    ReadMac();
}

// Shows the "open a COM port" warning and ends the chain as NoBoard when the port has closed
// between steps.
bool ProductInfoRead::PortStillOpen() {
    if (m_link.portOpen()) {
        return true;
    }
    m_messenger.Show(kMsgOpenComPort, MessageStyle::Warning);
    Finish(ProductInfoOutcome::NoBoard);
    return false;
}

bool ProductInfoRead::Answered(const Outcome<QueryOutcome>& outcome) {
    switch (outcome.code) {
        case QueryOutcome::Answered:
            return true;
        // A refusal is reported the same way as a timeout, with the same warning.
        case QueryOutcome::TimedOut:
        case QueryOutcome::Refused:
            m_messenger.Show(kMsgGetConfigurationFailed, MessageStyle::Warning);
            Finish(ProductInfoOutcome::TimedOut, outcome.command);
            return false;
        case QueryOutcome::PortLost:
            break;
    }
    Finish(ProductInfoOutcome::PortLost);
    return false;
}

void ProductInfoRead::ReadMac() {
    if (!PortStillOpen()) {
        return;
    }
    // Unlike the network queries, no options are passed here, and the wait is one second.
    m_query.Start("get id fib mac\r", 1s, {}, [this](const auto& outcome, const std::string& mac) {
        if (Answered(outcome)) {
            m_info.mac = mac;
            ReadUptime();
        }
    });
}

void ProductInfoRead::ReadUptime() {
    if (!PortStillOpen()) {
        return;
    }
    m_query.Start("get sys uptime\r", 1s, {},
                  [this](const auto& outcome, const std::string& uptime) {
                      if (Answered(outcome)) {
                          m_info.uptimeReply = uptime;
                          ReadTail();
                      }
                  });
}

void ProductInfoRead::ReadTail() {
    if (!PortStillOpen()) {
        return;
    }
    m_tail.Start([this](const Outcome<TailOutcome>& outcome, const FirmwareNameResult& name) {
        switch (outcome.code) {
            case TailOutcome::Read:
                // A malformed tail ends the chain without a message, before the settings are read.
                if (name.malformed) {
                    return Finish(ProductInfoOutcome::MalformedTail);
                }
                // The record is converted from board text to UTF-8 before it is kept.
                m_info.firmwareName = BoardTextToUtf8(AsBytes(name.name));
                return ReadSettings();
            case TailOutcome::TimedOut:  // the read has shown its message
                return Finish(ProductInfoOutcome::TimedOut, outcome.command);
            case TailOutcome::NoBoard:
                return Finish(ProductInfoOutcome::NoBoard);
            case TailOutcome::PortLost:
                return Finish(ProductInfoOutcome::PortLost);
        }
    });
}

void ProductInfoRead::ReadSettings() {
    if (!PortStillOpen()) {
        return;
    }
    m_settings.Start([this](const Outcome<SettingsReadOutcome>& outcome, EnvironmentData data) {
        switch (outcome.code) {
            case SettingsReadOutcome::Read:
                m_info.productName = BoardTextToUtf8(data.store.productName);
                return ReadHead();
            case SettingsReadOutcome::TimedOut:  // the read has shown its messages
                return Finish(ProductInfoOutcome::TimedOut, outcome.command);
            case SettingsReadOutcome::Undecodable:
                return Finish(ProductInfoOutcome::Undecodable);
            // A board found in its ISP boot loader is reported as no board.
            case SettingsReadOutcome::IspMode:
            case SettingsReadOutcome::NoBoard:
                return Finish(ProductInfoOutcome::NoBoard);
            case SettingsReadOutcome::PortLost:
                return Finish(ProductInfoOutcome::PortLost);
        }
    });
}

void ProductInfoRead::ReadHead() {
    // No port check before this step; a port lost during it comes back as PortLost from the read
    // itself.
    m_head.Start([this](const Outcome<ReadOutcome>& outcome, const Bytes& head) {
        switch (outcome.code) {
            case ReadOutcome::Read:
                m_info.kofsName = BoardTextToUtf8(AsBytes(ImageName(head)));
                return Finish(ProductInfoOutcome::Read);
            // A damaged head still counts as Read. kofsName stays empty, and headDamaged makes
            // UnreadableValues list "kofs_name".
            case ReadOutcome::Damaged:
                m_info.headDamaged = true;
                return Finish(ProductInfoOutcome::Read);
            case ReadOutcome::Stalled:
                return Finish(ProductInfoOutcome::HeadStalled, outcome.command);
            case ReadOutcome::PortLost:
                return Finish(ProductInfoOutcome::PortLost);
        }
    });
}

void ProductInfoRead::Finish(ProductInfoOutcome outcome, std::string command) {
    // Only the TimedOut and HeadStalled ends carry a command.
    Outcome<ProductInfoOutcome> result{outcome};
    result.command = std::move(command);
    m_done(result, m_info);
}

}  // namespace varnow
