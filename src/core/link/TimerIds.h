#pragma once

namespace varnow {

// Ids of a board link's timers.
enum TimerId : int {
    kTimerProgressStarted = 3,   // 10 ms after a progress dialog opened: its operation starts
    kTimerPortWait = 4,          // the port's return after "reboot isp 100", every 200 ms
    kTimerBootLoaderProbe = 5,   // the CRs that reach the boot loader after the reopen
    kTimerTestAccepted = 6,      // the pause after the boot loader accepted the test block
    kTimerReturnProbe = 7,       // a restarting board's port, probed every 500 ms
    kTimerCertificatePause = 8,  // after "recv envc", before its text
    kTimerStoringClock = 9,      // the seconds of the board's flash write after an upload
    kTimerReply = 1000,          // the outstanding command's reply time-out
    // Bounds of waits that have no reply timer of their own, so that nothing waits for ever.
    kTimerBoardReturn = 30000,  // a restarted board found again and identified
};

}  // namespace varnow
