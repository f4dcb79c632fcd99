#include "removal.h"

#include "addins.h"
#include "catalog.h"
#include "files.h"
#include "folders.h"
#include "office.h"
#include "ownership.h"
#include "settings.h"
#include "text.h"
#include "trace.h"
#include "value_names.h"
#include "wide.h"
#include "win/handles.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <array>

namespace jx {

namespace {

// Folders where removal copies and older uninstallers were left by this and earlier releases.
constexpr std::array<const char*, 4> kLeftoverFolders{
    "C:\\Documents and Settings\\All Users",
    "C:\\Documents and Settings\\All Users\\Application Data",
    "C:\\Documents and Settings\\All Users\\VORN",
    "C:\\Documents and Settings\\All Users\\Application Data\\VORN",
};

// Products whose install folder (active or paused) keeps the shared pieces, in the order they are
// asked. The order matters beyond the answer: with settings at the user root, each read copies a
// machine-root value to the user root, and the asking stops at the first product found.
std::array<const char*, 8> InstallFolderKeys() {
    return {kProducts[kDode].key,  kProducts[kVurev].key,     kProducts[kZadavo].key,
            kProducts[kDoved].key, kProducts[kDida].key,      kSplitKey,
            kProducts[kVeded].key, kProducts[kTurbolizer].key};
}

// Products whose "Installed" mark counts as another installed product, in the order they are asked.
std::array<const char*, 7> InstalledMarkKeys() {
    return {kProducts[kTurbolizer].key, kProducts[kDode].key, kProducts[kVurev].key, kProducts[kZadavo].key,
            kProducts[kDoved].key,      kProducts[kDida].key, kProducts[kVeded].key};
}

// The oldest Office version whose Excel program folder the clean-up looks at (newest first).
constexpr int kOldestOffice = 9;

void DeleteIn(const std::string& folder, const std::string& file) {
    if (const std::string path = FileIn(folder, file); !path.empty()) DeleteFileAt(path);
}

// Excel's program folder of the newest Office version found on the machine; empty when none is.
std::string MachineExcelFolder() {
    std::string folder;
    FindMachineExcelFolder(kOldestOffice, folder);
    return folder;
}

// Whether any product of the family, active or paused, still has an install folder.
bool AnyProductInstalled() {
    for (const char* key : InstallFolderKeys())
        if (!GetProductValueOrAlternate(key, values::kInstallFolder).empty()) return true;
    return false;
}

// The folder that holds the users' profiles, derived from the current user's start-menu Programs
// folder: everything before the last "\Start Menu", then before the last "\". Empty when the
// Programs folder does not have that shape.
std::string ProfilesFolder(std::string programs) {
    const int startMenu = FindLast(programs, "\\Start Menu");
    if (startMenu == 0) return {};
    programs.resize(startMenu - 1);
    const size_t slash = programs.rfind('\\');
    if (slash == std::string::npos) return {};
    programs.resize(slash);
    return programs;
}

// The all-users start-menu Programs folder; empty when it cannot be told.
std::string AllUsersProgramsFolder(const std::string& userPrograms) {
    if (const std::string allUsers = GetEnv("ALLUSERSPROFILE"); !allUsers.empty())
        return allUsers + "\\Start Menu\\Programs";
    const std::string profiles = ProfilesFolder(userPrograms);
    return profiles.empty() ? std::string() : profiles + "\\All Users\\Start Menu\\Programs";
}

// The steps that only make sense once no product of the family is left.
void RemoveSharedPieces(const std::string& excelFolder) {
    // The public desktop's shortcut goes too, whoever made it (a deployment tool's install as the
    // system account) and whoever runs the last uninstall: it leads every user to the package
    // manager that goes below, so left behind it would lead nowhere. A user who may not change the
    // public desktop cannot delete it, and Windows keeps it.
    for (const std::string& shortcut : DesktopPauseShortcutPlaces()) DeleteFileAt(shortcut);

    // The start-up folder the family managed for this user: Excel's own, or the user's XLSTART
    // when this user cannot change Excel's (an administrator's copies there stay).
    const std::string excelStartUp =
        excelFolder.empty() ? std::string() : ManagedStartupFolder(DecideManagedStartup(excelFolder), excelFolder);
    for (const char* addin : {kPauseAddin, kCustomAddin}) {
        DeleteIn(excelStartUp, addin);
        DeactivateAddin(addin);
    }

    // The package manager goes with the last product, from the one place the installer puts it
    // for every user (its base folder, the shared data folder). A copy that the installer had to
    // put into a user's profile instead, or one in an older release's folder, is left alone.
    if (!GetAllUsersProfile().empty()) DeleteIn(GetSharedDataFolder(), kPackageManagerExe);
}

}  // namespace

int CreateShortcut(const std::string& target, const std::string& shortcut, const std::string& description,
                   const char* workingFolder) {
    // A path the link cannot hold whole would point somewhere else: make no link at all. An empty
    // target or working folder is allowed (the link then names none).
    const auto pathOrNone = [](const std::string& path) {
        return path.empty() ? std::optional<std::wstring>(std::wstring()) : WidePath(path);
    };
    const auto wideTarget = pathOrNone(target), wideShortcut = WidePath(shortcut);
    const auto wideFolder = pathOrNone(workingFolder ? workingFolder : "");
    if (!wideTarget || !wideShortcut || !wideFolder) return 0;

    win::ComInit com;
    win::ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.outVoid())))
        return 0;
    link->SetPath(wideTarget->c_str());
    link->SetDescription(Utf8ToWide(description, BadUtf8::Replace)->c_str());
    win::ComPtr<IPersistFile> file;
    link->QueryInterface(IID_IPersistFile, file.outVoid());
    link->SetWorkingDirectory(wideFolder->c_str());
    if (!file) return 0;

    // Saved as attempted; a failed save is not reported (the caller finds no file later).
    if (const HRESULT saved = file->Save(wideShortcut->c_str(), TRUE); FAILED(saved))
        TraceFailure("shortcut save", shortcut, (unsigned long)saved);
    return 1;
}

void CreateUninstallShortcut(const std::string& productKey, const std::string& displayName,
                             const std::string& programFile) {
    // The product's key stays the current key afterwards.
    Settings().SelectProductKey(productKey);
    const std::string installFolder = GetCurrentKeyValue(values::kInstallFolder);

    const std::string programs = AllUsersProgramsFolder(GetProgramsFolder());
    const std::string uninstallFolder = FileIn(programs, kUninstallProgramsFolder);
    if (!PathFits(programs) || uninstallFolder.empty()) return;
    CreateFolder(programs);
    CreateFolder(uninstallFolder);

    const std::string target = installFolder + "\\" + programFile;
    const std::string shortcut = uninstallFolder + "\\Uninstall " + displayName + ".lnk";
    SetCurrentKeyValue(values::kAllUserFolder, uninstallFolder);
    const std::string description = "Removing  " + displayName + " from this computer";
    CreateShortcut(target, shortcut, description, nullptr);
}

void CleanUpLeftovers() {
    if (!AnyProductInstalled()) RemoveSharedPieces(MachineExcelFolder());

    for (const char* folder : kLeftoverFolders)
        for (const char* name : kLeftoverCopies) DeleteIn(folder, name);
    const std::string profile = GetEnv("USERPROFILE");
    for (const char* name : kLeftoverProfileFiles) DeleteIn(profile, name);
}

int IsProductMarkedInstalled(const std::string& productKey, const std::string& excludedKey) {
    if (productKey == excludedKey) return 0;
    // "Installed" first, then its alternate "Installed1".
    return GetProductValueOrAlternate(productKey, values::kInstalled).empty() ? 0 : 1;
}

int NoOtherProductInstalled(const std::string& productKey) {
    for (const char* key : InstalledMarkKeys())
        if (IsProductMarkedInstalled(key, productKey)) return 0;
    return 1;
}

int DeleteSystemFile(const std::string& fileName) {
    // Only a plain file name: anything with a folder part would reach outside the system folder.
    if (fileName.empty() || fileName.find_first_of("\\/:") != std::string::npos) return -1;
    const std::string folder = SystemFolderOf32BitPrograms();
    if (folder.empty()) return -1;
    const std::string path = FileIn(folder, fileName);
    return !path.empty() && DeleteFileAt(path) ? 0 : -1;
}

std::string InstalledPackageManager() {
    const std::string packageManager = FileIn(GetSharedDataFolder(), kPackageManagerExe);
    if (packageManager.empty() || !IsFamilyFile(packageManager, "package manager")) return {};
    // The copy the Veded installer keeps, when there is one, tells the program it placed; without
    // Veded (only other products installed) the file's owner alone decides.
    const std::string vededFolder = GetProductValueOrAlternate(kProducts[kVeded].key, values::kInstallFolder);
    const std::string placed = FileIn(vededFolder, kPackageManagerExe);
    if (placed.empty() || !FileExists(placed) || SameContent(packageManager, placed)) return packageManager;
    TraceFailure("package manager (not the one the installer placed)", packageManager, ERROR_ACCESS_DENIED);
    return {};
}

}  // namespace jx
