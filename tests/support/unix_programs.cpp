#include "unix_programs.h"

#include "ownership.h"
#include "start_process.h"

#include <windows.h>

namespace jxtest {

std::string UnixPath(const std::string& windowsPath) {
    using UnixNameFn = char*(CDECL*)(LPCWSTR);
    static const auto unixName = reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> wide(n > 0 ? n : 1);
    MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), n);
    char* name = unixName(wide.data());
    if (!name) return {};
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

bool StartUnix(const char* program, const std::vector<std::string>& arguments) {
    const std::string path = std::string("Z:\\bin\\") + program;
    std::string commandLine = program;
    for (const std::string& argument : arguments) {
        // A double quote inside a quoted argument is written \" (a shell script's own quotes).
        std::string quoted;
        for (char c : argument) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
        commandLine += " \"" + quoted + "\"";
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!jxtools::StartProcess(path.c_str(), commandLine.data(), 0, nullptr, nullptr, &startup, &started)) return false;
    // Wine answers a Unix program's start with no process handle and leaves the thread handle's
    // place with whatever was there: closing that could close a handle of this process's own.
    if (started.hProcess) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
    return true;
}

bool WaitUntil(const std::function<bool()>& condition) {
    constexpr DWORD kBoundMs = 20000, kStepMs = 10;
    for (const DWORD start = GetTickCount(); !condition();) {
        if (GetTickCount() - start > kBoundMs) return false;
        Sleep(kStepMs);
    }
    return true;
}

bool GiveToAnotherUser(const std::string& windowsPath) {
    const std::string unixPath = UnixPath(windowsPath);
    if (unixPath.empty() || !StartUnix("chown", {"-h", "1234:1234", unixPath})) return false;
    return WaitUntil([&] { return jx::OwnerOf(windowsPath) == kAnotherUsersSid; });
}

}  // namespace jxtest
