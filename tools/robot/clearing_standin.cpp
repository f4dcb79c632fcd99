// A stand-in for an outside program that puts something right before the program that started it
// looks again (the installer's folder chooser, which may make a folder usable): it deletes every
// file listed, one Windows path a line, in "<its path without .exe>.clear" beside it; a line
// "unmark <folder>" takes Linux's immutable mark off the folder and what it holds (the tests' stand-in
// for a folder this user may not change) and waits until a file can be made there. It then leaves
// its command line in "<its path without .exe>.started" as the plain stand-in does, and ends.
#include <windows.h>

#include <fstream>
#include <string>

namespace {

// Takes the mark off with the Unix chattr, which Wine starts detached (no handle to wait for):
// done once a new file can be made in the folder, within a bound.
bool Unmark(const std::string& folder) {
    using UnixNameFn = char*(CDECL*)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return false;
    const std::wstring wide(folder.begin(), folder.end());  // the tests' folders are ASCII
    char* name = unixName(wide.c_str());
    if (!name) return false;
    std::string line = std::string("chattr -R -i \"") + name + "\"";
    HeapFree(GetProcessHeap(), 0, name);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA("Z:\\bin\\chattr", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return false;
    // Wine answers a Unix program's start with no process handle and no real thread handle.
    if (started.hProcess) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
    const std::string probe = folder + "\\clearing-standin-probe";
    for (const DWORD start = GetTickCount(); GetTickCount() - start < 20000; Sleep(10)) {
        const HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) continue;
        CloseHandle(h);
        DeleteFileA(probe.c_str());
        return true;
    }
    return false;
}

}  // namespace

int main() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    std::string base(self, n);
    if (base.size() > 4 && lstrcmpiA(base.c_str() + base.size() - 4, ".exe") == 0) base.resize(base.size() - 4);

    std::ifstream list(base + ".clear", std::ios::binary);
    for (std::string line; std::getline(list, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.rfind("unmark ", 0) == 0) {
            if (!Unmark(line.substr(7))) return 1;
        } else if (!line.empty()) {
            DeleteFileA(line.c_str());
        }
    }

    std::ofstream out(base + ".started", std::ios::binary | std::ios::app);
    out << GetCommandLineA() << "\r\n";
    return out ? 0 : 1;
}
