// Seeds a demo product family into the Wine prefix it runs in (scripts/demo-family.sh runs it):
// products in every state the package manager shows, their folders with add-in files under the
// shared data folder, 64-bit Microsoft 365's Excel folder with its XLSTART, the active products'
// add-ins in both start-up folders, the package manager where the installer puts it, and the Excel
// double's command bars. Everything is read from the product catalog; only the states are chosen here.
#include <windows.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "catalog.h"
#include "double_control.h"
#include "files.h"
#include "folders.h"
#include "settings.h"
#include "win/handles.h"

namespace {

enum class Is { Active, Paused, Missing };

// One state per catalog row: Zadavo, Dode, Vurev, Doved, Turbolizer, Dida, Veded.
constexpr std::array<Is, 7> kDemoStates = {Is::Active, Is::Active,  Is::Paused, Is::Missing,
                                           Is::Paused, Is::Missing, Is::Active};

// Today's machine: 64-bit Microsoft 365 (Office 16), the folder with the trailing backslash Office writes.
const char* const kExcelFolder = "C:\\Program Files\\Microsoft Office\\root\\Office16\\";
const char* const kExcelStartUp = "XLSTART";

bool NeedsCommonAddin(const jx::Product& p) {
    for (const char* key : jx::kCommonAddinKeys)
        if (lstrcmpiA(key, p.key) == 0) return true;
    return false;
}

// Creates every level of a folder.
void MakeFolders(const std::string& folder) {
    for (size_t i = folder.find('\\', 3); i != std::string::npos; i = folder.find('\\', i + 1))
        jx::CreateFolder(folder.substr(0, i));
    jx::CreateFolder(folder);
}

bool WriteDemoFile(const std::string& path, const std::string& content) {
    win::Handle h(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return h && ::WriteFile(h.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
           written == content.size();
}

// As 64-bit Microsoft 365 registers itself: version 16.0, in the machine registry's 64-bit view.
bool RegisterMicrosoft365(const std::string& excelFolder) {
    win::RegKey key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Office\\16.0\\Excel\\InstallRoot", 0, nullptr, 0,
                        KEY_WRITE | KEY_WOW64_64KEY, nullptr, key.out(), nullptr) != ERROR_SUCCESS)
        return false;
    return RegSetValueExA(key.get(), "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(excelFolder.c_str()),
                          static_cast<DWORD>(excelFolder.size() + 1)) == ERROR_SUCCESS;
}

// The build's deliverables folder, which the build names (the seeder itself is a tool elsewhere).
std::string DeliverablesFolder() { return JX_DELIVERABLES_FOLDER; }

void SeedCommandBars() {
    std::vector<exceldouble::Bar> bars;
    for (const char* name :
         {jx::toolbars::kJXExcel, jx::toolbars::kDida, jx::toolbars::kVeded, jx::toolbars::kDoved, jx::toolbars::kVurev,
          jx::toolbars::kChartRange, jx::toolbars::kSplit, jx::toolbars::kDovedTool, jx::toolbars::kTurbolizer,
          jx::toolbars::kFile, jx::toolbars::kStandard}) {
        exceldouble::Bar bar;
        bar.name = name;
        bars.push_back(bar);
    }
    exceldouble::SeedState(bars);
}

}  // namespace

int main() {
    const std::string base = jx::GetSharedDataFolder();
    const std::string userStart = jx::UserXLStartFolder();
    const std::string excelStart = std::string(kExcelFolder) + kExcelStartUp;
    if (base.empty() || userStart.empty()) {
        std::fprintf(stderr, "demo_family: ALLUSERSPROFILE or APPDATA is not set\n");
        return 1;
    }
    MakeFolders(excelStart);
    MakeFolders(userStart);
    bool ok = RegisterMicrosoft365(kExcelFolder);

    bool commonNeeded = false;
    std::string commonSource;
    for (size_t row = 0; row < jx::kProducts.size(); ++row) {
        const jx::Product& p = jx::kProducts[row];
        const Is state = kDemoStates[row];
        std::printf("  %-10s %s\n", p.displayName,
                    state == Is::Active   ? "active"
                    : state == Is::Paused ? "paused"
                                          : "not installed");
        if (state == Is::Missing) continue;
        const std::string folder = jx::JoinPath(base, p.folderPart);
        MakeFolders(folder);
        std::vector<std::string> files = {p.addin, p.demoWorkbook};
        if (NeedsCommonAddin(p)) files.push_back(jx::kCommonAddin);
        for (const std::string& file : files)
            ok = WriteDemoFile(jx::JoinPath(folder, file), file + " (demo)\r\n") && ok;
        const bool active = state == Is::Active;
        jx::SetProductValue(p.key, active ? "Installfolder" : "Installfolder1", folder);
        if (!active) continue;
        for (const std::string& start : {excelStart, userStart})
            ok = jx::CopyFileOver(jx::JoinPath(folder, p.addin), jx::JoinPath(start, p.addin)) && ok;
        if (NeedsCommonAddin(p)) {
            commonNeeded = true;
            commonSource = jx::JoinPath(folder, jx::kCommonAddin);
        }
    }
    if (commonNeeded)
        for (const std::string& start : {excelStart, userStart})
            ok = jx::CopyFileOver(commonSource, jx::JoinPath(start, jx::kCommonAddin)) && ok;

    // The package manager lives in the base folder, as the installer leaves it.
    ok = jx::CopyFileOver(jx::JoinPath(DeliverablesFolder(), jx::kPackageManagerExe),
                          jx::JoinPath(base, jx::kPackageManagerExe)) &&
         ok;
    SeedCommandBars();
    std::printf("  package manager: %s\n", jx::JoinPath(base, jx::kPackageManagerExe).c_str());
    if (!ok) std::fprintf(stderr, "demo_family: some files or settings could not be written\n");
    return ok ? 0 : 1;
}
