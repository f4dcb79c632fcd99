#include "programs.h"

#include "files.h"
#include "messages.h"
#include "trace.h"
#include "wide.h"
#include "win/handles.h"

#include <psapi.h>
#include <shellapi.h>

namespace jx {

namespace {
// Starts program with the command line in the working folder (empty: this process's) and waits
// until it ends; ERROR_SUCCESS and its exit code, or Windows' error when it could not start.
unsigned long StartWaitAndAnswer(const std::string& program, const std::string& commandLine, const std::string& folder,
                                 unsigned long& exitCode) {
    const auto path = WidePath(program);
    auto line = Utf8ToWide(commandLine);
    const auto wideFolder = folder.empty() ? std::optional<std::wstring>(std::wstring()) : WidePath(folder);
    if (!path || !line || !wideFolder) return ERROR_NO_UNICODE_TRANSLATION;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // The command line must be writable: the system may change it in place.
    if (!CreateProcessW(path->c_str(), line->data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : wideFolder->c_str(), &startup, &started)) {
        return GetLastError();
    }
    win::Handle process(started.hProcess), thread(started.hThread);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    exitCode = code;
    return ERROR_SUCCESS;
}
}  // namespace

int StartAndWait(const std::string& program, const std::string& commandLine) {
    unsigned long exitCode = 0;
    if (const unsigned long error = StartWaitAndAnswer(program, commandLine, {}, exitCode)) {
        TraceFailure("start", program, error);
        return 0;
    }
    return 1;
}

unsigned long RunInFolder(const std::string& program, const std::string& folder, unsigned long& exitCode,
                          const std::string& arguments) {
    const std::string line = "\"" + program + "\"" + (arguments.empty() ? std::string() : " " + arguments);
    return StartWaitAndAnswer(program, line, folder, exitCode);
}

std::string FreshProgramCopy(const std::string& program, const std::string& target, const char* ownFolderName) {
    if (!FileExists(program)) {
        TraceFailure("copy to start (no program)", program, ERROR_FILE_NOT_FOUND);
        return {};
    }
    if (CopyFresh(program, target)) return target;
    std::string folder;
    if (CreateOwnFolder(TemporaryFolder(), ownFolderName, folder) == ERROR_SUCCESS) {
        const std::string copy = FileIn(folder, NameOfPath(target));
        if (CopyFileIfMissing(program, copy)) return copy;
        RemoveFolder(folder);
    }
    TraceFailure("copy to start (neither in its place nor in a folder of its own)", target);
    return {};
}

std::string FindOnSearchPath(const std::string& program) {
    const auto name = WidePath(program);
    if (!name) return {};
    wchar_t found[MAX_PATH];
    const DWORD n = SearchPathW(nullptr, name->c_str(), nullptr, MAX_PATH, found, nullptr);
    if (n == 0 || n >= MAX_PATH) return {};
    return WideToUtf8(std::wstring_view(found, n));
}

void ShellOpenWith(HWND owner, const std::string& target, const std::string& parameters,
                   const std::string& workingFolder) {
    const auto file = Utf8ToWide(target), wideParameters = Utf8ToWide(parameters);
    const auto folder = workingFolder.empty() ? std::optional<std::wstring>(std::wstring()) : WidePath(workingFolder);
    if (!file || !wideParameters || !folder) {
        TraceFailure("shell open", target, ERROR_NO_UNICODE_TRANSLATION);
        return;
    }
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // No error box from the shell, and the start is handed over before this short-lived program
    // goes on to end.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.hwnd = owner;
    info.lpVerb = L"open";
    info.lpFile = file->c_str();
    info.lpParameters = parameters.empty() ? nullptr : wideParameters->c_str();
    info.lpDirectory = workingFolder.empty() ? nullptr : folder->c_str();
    info.nShow = SW_SHOWNORMAL;
    // The shell may hand the start to its extensions, which need COM on this thread.
    win::ComInit com;
    if (!ShellExecuteExW(&info)) TraceFailure("shell open", target);
}

std::string OwnProgramPath() {
    constexpr DWORD kPathChars = 32768;
    std::wstring buffer(kPathChars, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), kPathChars);
    // A path that fills the buffer may have been cut; a cut name would serve the wrong product.
    if (n == 0 || n >= kPathChars - 1) return {};
    return WideToUtf8(std::wstring_view(buffer.data(), n));
}

std::string OwnProgramName() { return NameOfPath(OwnProgramPath()); }

std::string ProgramNameOfWindow(HWND window) {
    constexpr DWORD kNameChars = 1024;
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(window, &processId) || !processId) return {};
    // Reading the module list needs these two rights only; asking for full access would fail on
    // systems that refuse it and gains nothing.
    win::Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process) return {};
    HMODULE first = nullptr;
    DWORD needed = 0;
    if (!EnumProcessModules(process.get(), &first, sizeof first, &needed) || needed < sizeof first || !first) return {};
    wchar_t buffer[kNameChars] = {};
    const DWORD n = GetModuleBaseNameW(process.get(), first, buffer, kNameChars);
    // A name that fills the buffer may have been cut; a cut name would serve the wrong product.
    if (n == 0 || n >= kNameChars - 1) return {};
    return WideToUtf8(std::wstring_view(buffer, n));
}

}  // namespace jx
