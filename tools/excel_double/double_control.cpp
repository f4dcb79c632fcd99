/*
 * Lets a test prepare and inspect the double's files, register its DLL and run it as a separate
 * process. RunningExcel talks to that process through two named events: the constructor waits for
 * one that reports readiness, and Stop sets the other to ask for the end. Stop and Kill both clear
 * the process handle, so either may be called again or after the other.
 */
#include "double_control.h"

#include "start_process.h"

#include <atomic>

namespace exceldouble {

namespace {

const DWORD kStartTimeoutMs = 30000;
const DWORD kStopTimeoutMs = 30000;

// The folder of ExcelDouble.dll and ExcelDoubleRunning.exe: the build's tools folder, which the
// build names (the tests and the demo seeder that link this library live elsewhere).
std::string DoubleFolder() { return JX_EXCEL_DOUBLE_FOLDER; }

// Keeps a path with spaces in one argument. Nothing is escaped, so arg must hold no quote and not
// end in a backslash.
std::string Quoted(const std::string& arg) { return "\"" + arg + "\""; }

void CloseIf(HANDLE& h) {
    if (h) CloseHandle(h);
    h = nullptr;
}

}  // namespace

// An application object that already exists keeps the state it loaded, so seed before creating
// one.
void SeedState(const std::vector<Bar>& bars) { SaveState(StatePath(), State{bars}); }

State ReadState() { return LoadState(StatePath()); }

std::vector<Call> ReadCallLog() { return LoadCalls(CallLogPath()); }

void ClearCallLog() { DeleteFileA(CallLogPath().c_str()); }

bool RegisterDouble() {
    HMODULE dll = LoadLibraryA((DoubleFolder() + "\\ExcelDouble.dll").c_str());
    if (!dll) return false;
    using Entry = HRESULT(WINAPI*)();
    auto registerServer = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(dll, "DllRegisterServer")));
    bool ok = registerServer && SUCCEEDED(registerServer());
    FreeLibrary(dll);
    return ok;
}

RunningExcel::RunningExcel(const std::vector<std::string>& holdOpen, bool hidden) {
    static std::atomic<int> counter{0};
    std::string events = "ExcelDoubleRunning-";
    // Process id and counter keep names apart between programs and instances: the second instance
    // in process 812 uses "ExcelDoubleRunning-812-2".
    events += std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, (events + ".ready").c_str());
    stop_ = CreateEventA(nullptr, TRUE, FALSE, (events + ".stop").c_str());
    if (!ready || !stop_) {
        error_ = "cannot create the events " + events;
        CloseIf(ready);
        return;
    }

    const std::string exe = DoubleFolder() + "\\ExcelDoubleRunning.exe";
    std::string command = Quoted(exe) + " --events " + events + " --parent " + std::to_string(GetCurrentProcessId());
    if (hidden) command += " --hidden";
    for (const std::string& file : holdOpen) {
        command += ' ';
        command += Quoted(file);
    }

    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!jxtools::StartProcess(exe.c_str(), command.data(), CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
        error_ = "cannot start " + exe + " (error ";
        error_ += std::to_string(GetLastError()) + ")";
        CloseIf(ready);
        return;
    }
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    processId_ = pi.dwProcessId;

    // Waiting on the process too reports an early exit at once instead of after 30 seconds. If
    // both are signalled, the lower index wins, so ready counts.
    HANDLE both[2] = {ready, process_};
    DWORD r = WaitForMultipleObjects(2, both, FALSE, kStartTimeoutMs);
    if (r == WAIT_OBJECT_0) {
        ready_ = true;
    } else if (r == WAIT_OBJECT_0 + 1) {
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        error_ = "ExcelDoubleRunning.exe ended with code ";
        error_ += std::to_string(code) + " (2 bad arguments, 3 a file cannot be opened, 4 no registration)";
    } else {
        error_ = "ExcelDoubleRunning.exe did not become ready";
        // No half-started process is left behind. After an early exit the handle stays open
        // instead, until Stop closes it.
        Kill();
    }
    CloseIf(ready);
}

RunningExcel::~RunningExcel() {
    // Must come before the event is closed, since Stop sets it.
    Stop();
    CloseIf(stop_);
}

void RunningExcel::Stop() {
    if (process_) {
        SetEvent(stop_);
        if (WaitForSingleObject(process_, kStopTimeoutMs) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
        // Termination is asynchronous, so this waits for it to finish; after a normal end it
        // returns at once.
        WaitForSingleObject(process_, kStopTimeoutMs);
        CloseIf(process_);
    }
    ready_ = false;
}

// The stop event is left unset, so the process gets no request to end in order.
void RunningExcel::Kill() {
    if (process_) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, kStopTimeoutMs);
        CloseIf(process_);
    }
    ready_ = false;
}

}  // namespace exceldouble
