#include "handback.h"

#include "exit_codes.h"
#include "files.h"
#include "trace.h"
#include "wide.h"

#include <shellapi.h>

#include <cstdint>
#include <cwchar>
#include <vector>

namespace jx {

const char* const kHandBackSwitch = "/handback";

namespace {

// A handle as the command line carries it: its value in decimal, which an inherited handle keeps
// in the started process.
std::string Number(HANDLE h) { return std::to_string(reinterpret_cast<std::uintptr_t>(h)); }

// A whole decimal number, nothing else; null otherwise.
HANDLE HandleOf(const wchar_t* text) {
    if (!text || !*text) return nullptr;
    for (const wchar_t* c = text; *c; ++c)
        if (*c < L'0' || *c > L'9') return nullptr;
    wchar_t* end = nullptr;
    const unsigned long long value = wcstoull(text, &end, 10);
    return end && !*end ? reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(value)) : nullptr;
}

// Reads the four bytes of a code; false when the pipe broke first.
bool ReadCode(HANDLE pipe, DWORD& code) {
    unsigned char bytes[sizeof code];
    DWORD got = 0;
    while (got < sizeof bytes) {
        DWORD n = 0;
        if (!ReadFile(pipe, bytes + got, sizeof bytes - got, &n, nullptr) || n == 0) return false;
        got += n;
    }
    memcpy(&code, bytes, sizeof code);
    return true;
}

// Starts the command line with only these handles inherited: none that the launcher itself was
// given (a caller's redirected output, say) stays open in the uninstaller after the launcher ends.
bool StartInheriting(const std::wstring& program, std::wstring line, std::vector<HANDLE> handles,
                     PROCESS_INFORMATION& started) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> buffer(size);
    const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return false;
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = list;
    bool ok = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                        handles.size() * sizeof(HANDLE), nullptr, nullptr);
    // The command line must be writable: the system may change it in place.
    ok = ok && CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, EXTENDED_STARTUPINFO_PRESENT,
                              nullptr, nullptr, &startup.StartupInfo, &started);
    const DWORD error = GetLastError();
    DeleteProcThreadAttributeList(list);
    SetLastError(error);
    return ok;
}

}  // namespace

unsigned long RunWithHandBack(const std::string& program, const std::string& arguments, unsigned long& exitCode) {
    const auto path = WidePath(program);
    if (!path) return ERROR_FILENAME_EXCED_RANGE;
    // The write end and the handle to this process go to the program; the read end stays here.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return GetLastError();
    win::Handle reader(readEnd), writer(writeEnd);
    SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);
    HANDLE self = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self,
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0)) {
        return GetLastError();
    }
    win::Handle starter(self);

    const std::string line = "\"" + program + "\"" + (arguments.empty() ? std::string() : " " + arguments) + " " +
                             kHandBackSwitch + " " + Number(writer.get()) + " " + Number(starter.get());
    const auto wideLine = Utf8ToWide(line);
    if (!wideLine) return ERROR_NO_UNICODE_TRANSLATION;
    PROCESS_INFORMATION started{};
    if (!StartInheriting(*path, *wideLine, {writer.get(), starter.get()}, started)) return GetLastError();
    win::Handle process(started.hProcess), thread(started.hThread);
    // The program holds the only write end now, so the pipe breaks when it ends.
    writer.Close();
    starter.Close();

    DWORD code = 0;
    if (ReadCode(reader.get(), code)) {
        exitCode = code;
        return ERROR_SUCCESS;
    }
    // It ended, or is ending, without handing a code back: its own exit code tells.
    exitCode = exit_codes::kFailed;
    if (WaitForSingleObject(process.get(), INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process.get(), &code) &&
        code != STILL_ACTIVE) {
        exitCode = code;
    }
    return ERROR_SUCCESS;
}

HandBack HandBack::FromCommandLine() {
    HandBack channel;
    const auto wanted = Utf8ToWide(kHandBackSwitch);
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments || !wanted) return channel;
    HANDLE pipe = nullptr, starter = nullptr;
    // The first is the program itself.
    for (int i = 1; i + 2 < count; ++i) {
        if (lstrcmpiW(arguments[i], wanted->c_str()) != 0) continue;
        pipe = HandleOf(arguments[i + 1]);
        starter = HandleOf(arguments[i + 2]);
        break;
    }
    LocalFree(arguments);
    // Handles that are not what the launcher passes belong to something else of this process (or
    // to nothing): they are neither used nor closed.
    const DWORD starterId = starter ? GetProcessId(starter) : 0;
    if (!pipe || GetFileType(pipe) != FILE_TYPE_PIPE || starterId == 0 || starterId == GetCurrentProcessId()) {
        TraceFailure("take the hand-back channel", "command line", ERROR_INVALID_HANDLE);
        return channel;
    }
    // What this program starts in turn must not keep the launcher's pipe open.
    SetHandleInformation(pipe, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(starter, HANDLE_FLAG_INHERIT, 0);
    channel.pipe_ = win::Handle(pipe);
    channel.starter_ = win::Handle(starter);
    return channel;
}

std::string HandBack::StarterProgram() const {
    if (!starter_) return {};
    wchar_t buffer[MAX_PATH];
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(starter_.get(), 0, buffer, &size)) return {};
    return WideToUtf8(std::wstring_view(buffer, size));
}

void HandBack::Give(unsigned long exitCode) {
    if (!pipe_) return;
    const DWORD code = exitCode;
    DWORD written = 0;
    if (!WriteFile(pipe_.get(), &code, sizeof code, &written, nullptr) || written != sizeof code)
        TraceFailure("hand the exit code back", "launcher");
    pipe_.Close();
}

bool HandBack::WaitForStarterToEnd(unsigned long timeoutMs) const {
    return starter_ && WaitForSingleObject(starter_.get(), timeoutMs) == WAIT_OBJECT_0;
}

}  // namespace jx
