#pragma once

#include <string>
#include <utility>
#include <vector>

#include "settings/SettingPairs.h"

namespace varnow {

// One board write as the production record keeps it: when, where and by whom, which board,
// what was written and how it ended. Secrets never enter it: a Wi-Fi key, an 802.1X password
// or the administrator password is recorded as "set".
struct ProductionRecord {
    std::string key;      // unique, made when the write ended: a record is stored at most once
    std::string time;     // UTC, ISO 8601
    std::string station;  // the host name
    std::string user;
    std::string mcuId;
    std::string usbSerial;  // where the system tells it
    std::string port;
    std::string operation;  // upload, firmware, settings, password, certificate, station
    std::string package;    // the package's file name
    std::string imageSha1;
    std::string firmware;      // the firmware's outcome, for a package that carries one
    std::string firmwareName;  // the firmware the board runs after it, as the board names it
    SettingPairs settings;
    std::string certificateSha256;
    std::string certificateSubject;
    std::string certificateNotBefore;
    std::string certificateNotAfter;
    std::string outcome;  // one of kRecordOutcomes
    std::string result;   // the operation's own word: verified, unchanged, written, ...
    std::string failedStep;
    std::string error;
    std::string trace;
    double seconds = 0;
    std::string plan;  // the settings plan a station took the row from
    int planLine = 0;

    bool operator==(const ProductionRecord&) const = default;
};

// What a record says became of the board: ok (written as asked), failed, unverifiable (written,
// but the board cannot report what it holds). A board refused as done already (--once) wrote
// nothing and has no record of it.
inline constexpr const char* kRecordOutcomes[] = {"ok", "failed", "unverifiable"};

// Which records a query asks for; empty fields ask for all. Times are UTC as records keep them.
struct RecordFilter {
    std::string since;  // at or after this time
    std::string until;  // before this time
    std::string mcuId;
    std::string outcome;  // one of kRecordOutcomes
    std::string station;
    std::string plan;
    bool latest = false;  // only each board's last record (the others filter those)
};

}  // namespace varnow
