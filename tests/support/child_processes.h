// Whether a program the launcher started still runs, for tests that wait for what it started.
#pragma once

#include <windows.h>
#include <tlhelp32.h>

#include "win/handles.h"

namespace jxtest {

// Whether a process that this parent started still runs. Wine starts helpers of its own on a
// program's behalf (its desktop when the program is the first to show a window, the shell's start
// program when an environment variable names nothing); they are not the program's doing and may
// outlive it, so they do not count. A process list that cannot be read counts as running, so a
// wait on it fails rather than passes.
inline bool ChildRunning(DWORD parent) {
    const win::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return true;
    const auto wines = [](const char* exe) {
        for (const char* own : {"explorer.exe", "start.exe", "winemenubuilder.exe", "conhost.exe", "services.exe",
                                "plugplay.exe", "rpcss.exe", "svchost.exe", "winedevice.exe"})
            if (lstrcmpiA(exe, own) == 0) return true;
        return false;
    };
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL ok = Process32First(snapshot.get(), &entry); ok; ok = Process32Next(snapshot.get(), &entry))
        if (entry.th32ParentProcessID == parent && entry.th32ProcessID != parent && !wines(entry.szExeFile))
            return true;
    return false;
}

}  // namespace jxtest
