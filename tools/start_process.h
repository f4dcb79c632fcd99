// Starting a program from the test tools. Now and then, on a busy machine, Wine fails a process
// start with ERROR_INTERNAL_ERROR before the program runs at all; only that failure is tried again,
// a few times. (The programs themselves start processes as Windows does, once.)
#pragma once
#include <windows.h>

#include <string>

namespace jxtools {

// How many starts of this process Wine failed so far. Wine made a process for each all the same,
// and it counts among the processes ever created in a job this process belongs to.
inline unsigned long& FailedStarts() {
    static unsigned long failed = 0;
    return failed;
}

// Makes the start (a call of CreateProcess), again while it fails with ERROR_INTERNAL_ERROR.
template <typename Start>
BOOL WithRetries(Start start) {
    constexpr int kTries = 3;
    for (int attempt = 1;; ++attempt) {
        if (start()) return TRUE;
        if (GetLastError() != ERROR_INTERNAL_ERROR) return FALSE;
        ++FailedStarts();
        if (attempt == kTries) return FALSE;
    }
}

inline BOOL StartProcess(const char* exe, char* commandLine, DWORD flags, char* environment, const char* folder,
                         STARTUPINFOA* startup, PROCESS_INFORMATION* process) {
    return WithRetries([&] {
        return CreateProcessA(exe, commandLine, nullptr, nullptr, FALSE, flags, environment, folder, startup, process);
    });
}

// The same for paths, a command line and an environment block (null: this process's) outside the
// ANSI code page: the block is a wide one, and said so.
inline BOOL StartProcess(const wchar_t* exe, wchar_t* commandLine, DWORD flags, wchar_t* environment,
                         const wchar_t* folder, STARTUPINFOW* startup, PROCESS_INFORMATION* process) {
    if (environment) flags |= CREATE_UNICODE_ENVIRONMENT;
    return WithRetries([&] {
        return CreateProcessW(exe, commandLine, nullptr, nullptr, FALSE, flags, environment, folder, startup, process);
    });
}

// Runs a Unix program of the machine (Wine starts those too; "Z:\\bin\\ln") with the command line
// in the folder and waits for its end where Wine gives a process to wait for; false when it cannot
// be started. Its work may be seen a moment later: a caller awaits the effect it wants.
inline bool RunUnixProgram(const char* program, std::string commandLine, const char* folder) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!StartProcess(program, commandLine.data(), 0, nullptr, folder, &startup, &started)) return false;
    // Wine starts a Unix program detached: no process handle, and the thread handle's place holds
    // whatever was there, which may be a handle of this process's own and must not be closed.
    if (!started.hProcess) return true;
    WaitForSingleObject(started.hProcess, INFINITE);
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
    return true;
}

}  // namespace jxtools
