#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace varnow {

// What the user reads when an operation did not succeed: what failed, whether the board may
// hold a change, and what to do next (a string id and its placeholders).
struct OutcomeText {
    int stringId = 0;
    std::vector<std::string> args;
};

// Exit statuses of the command line; each failure class has its own, so scripts can tell them
// apart. Every outcome of every operation names one of them in its table.
enum ExitStatus : int {
    kExitSuccess = 0,
    kExitFailure = 1,           // anything not listed below
    kExitUsage = 2,             // bad command line
    kExitPackageRefused = 3,    // package (or backup) unreadable, not one, or damaged
    kExitNoPort = 4,            // no board port found or given
    kExitOpenFailed = 5,        // the port could not be opened or set up
    kExitBoardSilent = 6,       // the board did not answer, or stopped answering
    kExitFirmwareTooOld = 7,    // the board's firmware must be upgraded
    kExitWriterTooOld = 8,      // the board needs a newer Varno Writer
    kExitLoginRefused = 9,      // no password, or the board refused it, or kept its old one
    kExitIspMode = 10,          // the board is in its ISP boot loader
    kExitBoardLost = 11,        // the board's port vanished, or the board did not come back
    kExitProductMismatch = 12,  // the package is for another product
    kExitTimedOut = 13,         // a step of the transfer got no answer in time
    kExitHashMismatch = 14,     // the board's hash of the stored image differs from the package's
    kExitUnverified = 15,       // the board did not confirm what it stored
    kExitSendFailed = 16,       // the image could not be written to the port
    kExitFirmwareFailed = 17,   // the boot loader did not take the firmware
    kExitSettingsRefused = 18,  // a setting refused (by the rules, or by the board): not written
    kExitReadBackDiffers = 19,  // what was read back after a write differs from what was written
    kExitFileRefused = 20,      // a certificate or key file unreadable, or not what is needed
    kExitNoCertificate = 21,    // the board holds no certificate, or a damaged one
    kExitCertificateRefused = 22,  // the board did not take the certificate
    kExitValuesUnreadable = 23,    // what the board reported came damaged
    kExitRecordsUnavailable = 24,  // the records database unreachable or unwritable
    kExitUnverifiable = 25,        // the board cannot report the hash of what it stored
    kExitInterrupted = 130,        // Ctrl-C: the port was closed
};

// What the board may hold after an operation ended this way.
enum class BoardHolds {
    Unchanged,  // nothing was written (a read, or a write refused before its first byte)
    Asked,      // exactly what was asked, read back or confirmed
    Unknown,    // a part or all of the change, or the change unconfirmed
};

// How an operation ended, for every front end alike: the word scripts, JSON and records use,
// the message a failure shows, the exit status, and what the board may hold.
struct ResultDescription {
    std::string word;
    std::optional<OutcomeText> failure;  // nullopt for a success
    ExitStatus status = kExitFailure;
    BoardHolds holds = BoardHolds::Unknown;
    // The step it ended in, where an operation has several ("upload", "firmware"); else empty.
    std::string step;

    bool success() const { return status == kExitSuccess; }
    // How a production record names the end: "ok", "failed", or "unverifiable" for a write
    // that holds what was sent but that the board cannot confirm.
    const char* recorded() const {
        return success() ? "ok" : status == kExitUnverifiable ? "unverifiable" : "failed";
    }
};

// One outcome as its table gives it. `text` is the failure's message (0: a success, or a
// message made from the result's details).
template <typename Code>
struct OutcomeRow {
    Code code;
    const char* word;
    ExitStatus status;
    int text;
    BoardHolds holds;
};

// Every outcome of one type, in the enum's order: the one place that says what each means.
template <typename Code, std::size_t N>
class OutcomeTable {
public:
    using Row = OutcomeRow<Code>;

    constexpr explicit OutcomeTable(const std::array<Row, N>& rows) : m_rows(rows) {}

    // Whether every code from the first to the last has its row, in order (checked at build).
    constexpr bool InEnumOrder() const {
        for (std::size_t i = 0; i < N; ++i) {
            if (static_cast<std::size_t>(m_rows[i].code) != i) {
                return false;
            }
        }
        return true;
    }
    // A code without its row (a value added to the enum alone) reads as an unknown failure.
    const Row& operator[](Code code) const {
        static constexpr Row kUnknown{Code{}, "unknown", kExitFailure, 0, BoardHolds::Unknown};
        const auto index = static_cast<std::size_t>(code);
        return index < N ? m_rows[index] : kUnknown;
    }
    ResultDescription Described(Code code) const {
        const Row& row = (*this)[code];
        ResultDescription described{row.word, std::nullopt, row.status, row.holds};
        if (row.text != 0) {
            described.failure = OutcomeText{row.text, {}};
        }
        return described;
    }

private:
    std::array<Row, N> m_rows;
};

}  // namespace varnow
