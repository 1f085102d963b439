// Questions on the Windows console: echo switched off for a secret, the line read as UTF-16
// (so that any letter typed arrives as it was), Ctrl-C caught while asking.
#include <windows.h>

#include <atomic>
#include <iostream>
#include <iterator>
#include <string>

#include "TerminalAsk.h"
#include "WindowsText.h"

namespace varnow::platform {
namespace {

std::atomic<bool> g_interrupted = false;

// Runs on a thread of its own that the system starts; it only marks the question ended, and
// says the signal was handled, so that the program goes on to set the console back.
BOOL WINAPI OnControl(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        g_interrupted = true;
        return TRUE;
    }
    return FALSE;
}

// One line typed on the console, without its end; false when Ctrl-C ended the reading.
bool ReadConsoleLine(HANDLE input, std::wstring& line) {
    wchar_t buffer[128];
    bool interrupted = false;
    while (true) {
        DWORD count = 0;
        const BOOL read =
            ::ReadConsoleW(input, buffer, static_cast<DWORD>(std::size(buffer)), &count, nullptr);
        // Ctrl-C ends a line read with ERROR_OPERATION_ABORTED, maybe before the control
        // handler has run.
        interrupted = g_interrupted || (!read && ::GetLastError() == ERROR_OPERATION_ABORTED);
        if (interrupted || !read || count == 0) {
            break;
        }
        line.append(buffer, count);
        if (line.find(L'\n') != std::wstring::npos) {
            break;
        }
    }
    ::SecureZeroMemory(buffer, sizeof buffer);
    const std::size_t end = line.find_first_of(L"\r\n");
    if (end != std::wstring::npos) {
        ::SecureZeroMemory(line.data() + end, (line.size() - end) * sizeof(wchar_t));
        line.resize(end);
    }
    return !interrupted;
}

}  // namespace

TerminalAnswer terminal::Ask(const std::string& prompt, bool echo) {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved = 0;
    if (input == nullptr || input == INVALID_HANDLE_VALUE || !::GetConsoleMode(input, &saved)) {
        return {};  // no console (a pipe, a file): nobody can be asked
    }
    // Echo goes off and Ctrl-C is caught before the prompt shows, as on a Unix terminal.
    g_interrupted = false;
    ::SetConsoleCtrlHandler(OnControl, TRUE);
    DWORD mode = saved | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
    mode = echo ? (mode | ENABLE_ECHO_INPUT) : (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    ::SetConsoleMode(input, mode);
    std::cerr << prompt << std::flush;
    std::wstring line;
    const bool answered = ReadConsoleLine(input, line);
    ::SetConsoleMode(input, saved);
    ::SetConsoleCtrlHandler(OnControl, FALSE);
    TerminalAnswer answer{
        answered ? TerminalAnswer::Status::Answered : TerminalAnswer::Status::Interrupted,
        Utf8FromWide(line)};
    ::SecureZeroMemory(line.data(), line.size() * sizeof(wchar_t));
    if (!echo || !answered) {
        std::cerr << std::endl;
    }
    return answer;
}

}  // namespace varnow::platform
