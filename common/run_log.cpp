#include "run_log.h"

#include "files.h"
#include "messages.h"
#include "trace.h"
#include "wide.h"
#include "win/handles.h"

#include <windows.h>

namespace jx {

namespace {

struct RunLog {
    win::Handle file;
    std::string path;
    std::string program;
};

RunLog& Log() {
    static RunLog log;
    return log;
}

// The full path Windows makes of a path from the working folder; empty when it fits none.
std::string FullPathOf(const std::string& path) {
    const auto wide = WidePath(path);
    if (!wide) return {};
    wchar_t full[MAX_PATH];
    const DWORD n = GetFullPathNameW(wide->c_str(), MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH) return {};
    return WideToUtf8(std::wstring_view(full, n));
}

}  // namespace

bool OpenRunLog(const std::string& path) {
    CloseRunLog();
    const std::string full = FullPathOf(path);
    const auto wide = WidePath(full);
    if (!wide || ThroughFamilyLink(full)) {
        TraceFailure("open the log", path, ERROR_ACCESS_DENIED);
        return false;
    }
    // Appending only: each line lands after whatever the program that passed the log on, or an
    // earlier run, wrote, and nothing in the file is ever replaced. Others may read and append.
    HANDLE file = CreateFileW(wide->c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        TraceFailure("open the log", full);
        return false;
    }
    Log().file = win::Handle(file);
    Log().path = full;
    // The title names the program (the uninstaller runs as a copy under another file name); read
    // now, since a box's caption stands in for it while the box is shown.
    Log().program = ProgramTitle();
    return true;
}

const std::string& RunLogPath() { return Log().path; }

void WriteToRunLog(const std::string& line) {
    RunLog& log = Log();
    if (!log.file) return;
    std::string text = log.program + ": " + line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    text += "\r\n";
    DWORD written = 0;
    // One write per line, so two programs appending at once never interleave inside a line.
    WriteFile(log.file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

int LogExitCode(int code) {
    WriteToRunLog("exit code " + std::to_string(code));
    return code;
}

void CloseRunLog() {
    Log().file.Close();
    Log().path.clear();
}

}  // namespace jx
