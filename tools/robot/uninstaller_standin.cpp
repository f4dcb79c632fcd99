// A stand-in for a product's own uninstaller, which the package manager copies and starts. It
// finds its product by its own file name (the product's uninstaller or removal-copy name, in any
// case), leaves "<its path without .exe>.started" beside itself with its own path, its working
// folder and its command line, one "name=value" line each, and then removes what an uninstaller
// removes from the settings store: its product's key, at either root. Last it adds the line "ended".
//
// A test that wants to look at the world while the uninstaller still runs creates the named
// event "JXTest.UninstallerRelease" first: the stand-in then waits (at most a minute) until the
// test sets it.
//
// Two environment variables make it a whole product uninstaller, for tests that compare the machine
// before and after: JX_STANDIN_MARK_FOLDER puts the mark into that folder instead of beside the
// program, and JX_STANDIN_REMOVES_PRODUCT=1 also removes what the product's own installer placed:
// its install folder with everything in it, and its add-in in both of Excel's start-up folders.
#include <windows.h>

#include <fstream>
#include <string>

#include "catalog.h"
#include "files.h"
#include "folders.h"
#include "settings.h"
#include "value_names.h"

namespace {

const char* const kReleaseEvent = "JXTest.UninstallerRelease";
constexpr DWORD kLongestHoldMs = 60000;

std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes a folder with everything in it; what cannot go stays.
void RemoveTree(const std::string& folder) {
    for (const jx::FolderEntry& entry : jx::ListFolder(folder)) {
        if (entry.name == "." || entry.name == "..") continue;
        const std::string path = jx::JoinPath(folder, entry.name);
        if (path.empty()) continue;
        if (entry.isFolder) RemoveTree(path);
        else jx::DeleteFileAt(path);
    }
    jx::RemoveFolder(folder);
}

// What the product's own installer placed: its folder and its add-in in both start-up folders.
void RemoveProduct(const jx::Product& product) {
    const std::string folder = jx::GetProductValue(product.key, jx::values::kInstallFolder);
    if (!folder.empty()) RemoveTree(folder);
    const std::string excelStart = jx::ExcelStartupFolder(jx::GetProductValue("", jx::values::kExcelFolder));
    for (const std::string& start : {excelStart, jx::UserXLStartFolder()})
        if (const std::string addin = jx::FileIn(start, product.addin); !addin.empty()) jx::DeleteFileAt(addin);
}

const jx::Product* ProductOf(const std::string& exeName) {
    for (const jx::Product& p : jx::kProducts)
        if (lstrcmpiA(exeName.c_str(), p.removalCopy) == 0 || lstrcmpiA(exeName.c_str(), p.uninstaller) == 0) return &p;
    return nullptr;
}

}  // namespace

int main() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    const std::string path(self, n);
    std::string mark = path;
    if (const std::string markFolder = jx::GetEnv("JX_STANDIN_MARK_FOLDER"); !markFolder.empty())
        mark = markFolder + "\\" + FileName(path);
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

    if (const jx::Product* product = ProductOf(FileName(path))) {
        if (jx::GetEnv("JX_STANDIN_REMOVES_PRODUCT") == "1") RemoveProduct(*product);
        // The key goes from whichever root its installer chose: a user without administrator
        // rights has the family's settings at the user root.
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
            jx::RegistryAccess(root).DeleteEntry(jx::ProductKeyPath(product->key), nullptr);
    }

    std::ofstream out(mark, std::ios::binary | std::ios::app);
    out << "ended\r\n";
    return out ? 0 : 1;
}
