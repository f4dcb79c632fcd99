// ExcelDoubleRunning.exe: the Excel double as a running Excel of the user's. It registers an
// application object as the active "Excel.Application" in COM's table of running objects, holds
// the files named on its command line open as Excel holds loaded workbooks and add-ins (shared
// for reading only, so they cannot be deleted or moved), says that it is ready, and runs until it
// is told to stop or the process that started it ends.
//
//   ExcelDoubleRunning.exe [--events <name>] [--parent <pid>] [--hidden] [file ...]
//
// --events: the events "<name>.ready" (set when ready) and "<name>.stop" (set to stop); the
//           default name is "ExcelDoubleRunning".
// --parent: also stop when that process ends.
// --hidden: "Visible" reads 0, as an Excel started for automation.
// Exit codes: 0 after a stop, 2 for a bad command line, 3 when a file cannot be opened, 4 when the
// object cannot be registered.
#include "automation.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Owned {
    HANDLE h = nullptr;
    Owned() = default;
    explicit Owned(HANDLE handle) : h(handle) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& o) noexcept : h(o.h) { o.h = nullptr; }
    ~Owned() {
        if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    explicit operator bool() const { return h && h != INVALID_HANDLE_VALUE; }
};

// Runs the thread's messages (calls from other processes arrive as messages) until one of the
// handles is signalled.
void PumpUntil(const std::vector<HANDLE>& handles) {
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects((DWORD)handles.size(), handles.data(), FALSE, INFINITE, QS_ALLINPUT);
        if (r < WAIT_OBJECT_0 + handles.size()) return;
        if (r != WAIT_OBJECT_0 + handles.size()) return;  // a failed wait must not spin
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string events = "ExcelDoubleRunning";
    DWORD parentId = 0;
    bool hidden = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--events" && i + 1 < argc) events = argv[++i];
        else if (arg == "--parent" && i + 1 < argc) parentId = std::strtoul(argv[++i], nullptr, 10);
        else if (arg == "--hidden") hidden = true;
        else if (arg.rfind("--", 0) == 0) return 2;
        else files.push_back(arg);
    }

    std::vector<Owned> held;
    for (const std::string& file : files) {
        Owned h(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
        if (!h) return 3;
        held.push_back(std::move(h));
    }

    Owned ready(CreateEventA(nullptr, TRUE, FALSE, (events + ".ready").c_str()));
    Owned stop(CreateEventA(nullptr, TRUE, FALSE, (events + ".stop").c_str()));
    if (!ready || !stop) return 2;
    Owned parent(parentId ? OpenProcess(SYNCHRONIZE, FALSE, parentId) : nullptr);

    if (FAILED(CoInitialize(nullptr))) return 4;
    int code = 0;
    {
        IDispatch* app = exceldouble::NewApplication(!hidden);
        DWORD cookie = 0;
        if (FAILED(RegisterActiveObject(app, exceldouble::kExcelClsid, ACTIVEOBJECT_STRONG, &cookie))) {
            code = 4;
        } else {
            SetEvent(ready.h);
            std::vector<HANDLE> waitFor{stop.h};
            if (parent) waitFor.push_back(parent.h);
            PumpUntil(waitFor);
            RevokeActiveObject(cookie, nullptr);
        }
        app->Release();
    }
    CoUninitialize();
    return code;
}
