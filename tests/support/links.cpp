#include "links.h"

#include "start_process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <vector>

namespace jxtest {

namespace {

// The Unix path Wine maps a Windows path to (the last part may be missing); empty when there is none.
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

// Starts a Unix program of /bin with the arguments given (each passed whole). Wine starts a Unix
// program detached: CreateProcess succeeds without a process handle to wait for, so the caller
// waits for what the program does (WaitUntil).
bool StartUnix(const char* program, const std::vector<std::string>& arguments) {
    const std::string path = std::string("Z:\\bin\\") + program;
    std::string commandLine = program;
    for (const std::string& argument : arguments) commandLine += " \"" + argument + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!jxtools::StartProcess(path.c_str(), commandLine.data(), 0, nullptr, nullptr, &startup, &started)) return false;
    if (started.hThread) CloseHandle(started.hThread);
    if (started.hProcess) CloseHandle(started.hProcess);
    return true;
}

// Whether the condition came true within a generous bound (a Unix ln or rm takes milliseconds).
bool WaitUntil(const std::function<bool()>& condition) {
    constexpr DWORD kBoundMs = 20000, kStepMs = 10;
    for (const DWORD start = GetTickCount(); !condition();) {
        if (GetTickCount() - start > kBoundMs) return false;
        Sleep(kStepMs);
    }
    return true;
}

// Whether the file can be opened for writing.
bool Writable(const std::string& path) {
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

}  // namespace

UnchangeableFile::UnchangeableFile(const std::string& path) : path_(path) {
    unixPath_ = UnixPath(path);
    if (unixPath_.empty() || !Writable(path)) {
        ADD_FAILURE() << "no writable file " << path << " to mark (not under Wine?)";
        return;
    }
    made_ = StartUnix("chattr", {"+i", unixPath_}) && WaitUntil([&] { return !Writable(path_); });
    if (!made_) ADD_FAILURE() << "could not make " << path << " unchangeable";
}

UnchangeableFile::~UnchangeableFile() {
    if (!made_) return;
    const bool gone = StartUnix("chattr", {"-i", unixPath_}) && WaitUntil([&] { return Writable(path_); });
    if (!gone) ADD_FAILURE() << "could not take the unchangeable mark off " << path_;
}

bool HasReparseAttribute(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

FolderLink::FolderLink(const std::string& link, const std::string& target) : link_(link) {
    unixLink_ = UnixPath(link);
    const std::string unixTarget = UnixPath(target);
    if (unixLink_.empty() || unixTarget.empty()) {
        ADD_FAILURE() << "no Unix path for " << link << " or " << target << " (not under Wine?)";
        return;
    }
    made_ = StartUnix("ln", {"-s", unixTarget, unixLink_}) && WaitUntil([&] { return HasReparseAttribute(link); });
    if (!made_) ADD_FAILURE() << "could not link " << link << " to " << target;
}

FolderLink::~FolderLink() {
    if (!made_) return;
    // rm without -r takes the link alone, whatever it points at.
    const bool gone = StartUnix("rm", {unixLink_}) && WaitUntil([&] { return !HasReparseAttribute(link_); });
    if (!gone) ADD_FAILURE() << "could not remove the link " << link_;
}

}  // namespace jxtest
