// Starting a program from the test tools. Now and then, on a busy machine, Wine fails a process
// start with ERROR_INTERNAL_ERROR before the program runs at all; only that failure is tried again,
// a few times. (The programs themselves start processes as Windows does, once.)
#pragma once
#include <windows.h>

namespace jxtools {

// Makes the start (a call of CreateProcess), again while it fails with ERROR_INTERNAL_ERROR.
template <typename Start>
BOOL WithRetries(Start start) {
    constexpr int kTries = 3;
    for (int attempt = 1;; ++attempt) {
        if (start()) return TRUE;
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == kTries) return FALSE;
    }
}

inline BOOL StartProcess(const char* exe, char* commandLine, DWORD flags, char* environment, const char* folder,
                         STARTUPINFOA* startup, PROCESS_INFORMATION* process) {
    return WithRetries([&] {
        return CreateProcessA(exe, commandLine, nullptr, nullptr, FALSE, flags, environment, folder, startup, process);
    });
}

// The same for paths and a command line outside the ANSI code page (the environment block stays
// an ANSI one).
inline BOOL StartProcess(const wchar_t* exe, wchar_t* commandLine, DWORD flags, char* environment, const wchar_t* folder,
                         STARTUPINFOW* startup, PROCESS_INFORMATION* process) {
    return WithRetries([&] {
        return CreateProcessW(exe, commandLine, nullptr, nullptr, FALSE, flags, environment, folder, startup, process);
    });
}

}  // namespace jxtools
