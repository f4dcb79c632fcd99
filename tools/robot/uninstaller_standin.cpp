// A stand-in for a product's own uninstaller, which the package manager copies and starts. It
// finds its product by its own file name (the product's uninstaller or removal-copy name, in any
// case), leaves "<its path without .exe>.started" beside itself with its own path, its working
// folder and its command line, one "name=value" line each, and then removes what an uninstaller
// removes from the settings store: its product's key. Last it adds the line "ended".
//
// A test that wants to look at the world while the uninstaller still runs creates the named
// event "JXTest.UninstallerRelease" first: the stand-in then waits (at most a minute) until the
// test sets it.
#include <windows.h>

#include <fstream>
#include <string>

#include "catalog.h"
#include "settings.h"

namespace {

const char* const kReleaseEvent = "JXTest.UninstallerRelease";
constexpr DWORD kLongestHoldMs = 60000;

std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const jx::Product* ProductOf(const std::string& exeName) {
    for (const jx::Product& p : jx::kProducts)
        if (lstrcmpiA(exeName.c_str(), p.removalCopy) == 0 || lstrcmpiA(exeName.c_str(), p.uninstaller) == 0)
            return &p;
    return nullptr;
}

}  // namespace

int main() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    const std::string path(self, n);
    std::string mark = path;
    if (mark.size() > 4 && lstrcmpiA(mark.c_str() + mark.size() - 4, ".exe") == 0) mark.resize(mark.size() - 4);
    mark += ".started";

    char folder[MAX_PATH];
    const DWORD f = GetCurrentDirectoryA(MAX_PATH, folder);
    {
        std::ofstream out(mark, std::ios::binary | std::ios::app);
        out << "path=" << path << "\r\n"
            << "folder=" << std::string(folder, f < MAX_PATH ? f : 0) << "\r\n"
            << "args=" << GetCommandLineA() << "\r\n";
        if (!out) return 1;
    }

    if (HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, kReleaseEvent)) {
        WaitForSingleObject(release, kLongestHoldMs);
        CloseHandle(release);
    }

    if (const jx::Product* product = ProductOf(FileName(path)))
        jx::RegistryAccess(HKEY_LOCAL_MACHINE).DeleteEntry(jx::ProductKeyPath(product->key), nullptr);

    std::ofstream out(mark, std::ios::binary | std::ios::app);
    out << "ended\r\n";
    return out ? 0 : 1;
}
