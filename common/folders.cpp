#include "folders.h"

#include "account.h"
#include "catalog.h"
#include "files.h"
#include "messages.h"
#include "options.h"
#include "settings.h"
#include "text.h"
#include "value_names.h"
#include "wide.h"
#include "win/handles.h"

#include <shlobj.h>

namespace jx {
namespace {

// The Windows XP layout that the family was written for; its folders are named literally.
const char* const kDocumentsAndSettings = "C:\\Documents and Settings";
const char* const kAllUsersFolder = "C:\\Documents and Settings\\All Users";
const char* const kAllUsersAppData = "C:\\Documents and Settings\\All Users\\Application Data";

const char* const kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The folder a base folder choice leaves on purpose (its options file shows which folder was
// chosen), and which the writability test clears away.
std::string ChoiceMarkFolder(const std::string& folder) { return folder + "\\x_10"; }
const char* const kProbeFile = "x";

// Removes an empty mark folder left by an earlier choice, then creates it afresh.
std::string MakeChoiceMarkFolder(const std::string& folder) {
    const std::string mark = ChoiceMarkFolder(folder);
    RemoveFolder(mark);
    CreateFolder(mark);
    return mark;
}

// Clears the mark a base folder choice left, unless another user made it a link: its file would
// then be deleted wherever the link points.
void ClearChoiceMark(const std::string& folder) {
    const std::string mark = ChoiceMarkFolder(folder);
    if (!FolderExists(mark) || IsLink(mark)) return;
    DeleteFileAt(JoinPath(mark, kProbeFile));
    RemoveFolder(mark);
}

// A new folder for one writability test, under a name no other process uses at the same moment:
// two programs probing one folder under one name removed each other's probe, and each then took
// the folder for one it could not change. Empty when none could be made.
std::string MakeOwnProbeFolder(const std::string& folder) {
    static unsigned long probes = 0;
    for (int tries = 0; tries < 5; ++tries) {
        const std::string probe = JoinPath(
            folder, "x_10-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++probes));
        const unsigned long error = probe.empty() ? ERROR_FILENAME_EXCED_RANGE : CreateNewFolder(probe);
        if (error == ERROR_SUCCESS) return probe;
        if (error != ERROR_ALREADY_EXISTS) return {};
    }
    return {};
}

// Whether a file of this process's own can be created in the folder and removed again: a delete
// reported done is no proof (a file system may answer so and keep the file, as Wine does in a
// folder Linux marks unchangeable or append-only), so the file and its folder are looked for again.
bool ProbeFolder(const std::string& folder) {
    const std::string probe = MakeOwnProbeFolder(folder);
    if (probe.empty()) return false;
    const std::string file = JoinPath(probe, kProbeFile);
    const bool created = !file.empty() && WriteNewFile(file, "", 0) == ERROR_SUCCESS;
    if (created) DeleteFileAt(file);
    const bool fileGone = created && GetFileAttributesW(WidePath(file)->c_str()) == INVALID_FILE_ATTRIBUTES;
    RemoveFolder(probe);
    return fileGone && !FolderExists(probe);
}

std::string& ProgramsFolderBuffer() {
    static std::string programs;
    return programs;
}

}  // namespace

std::string GetAllUsersProfile() {
    std::string profile = TrimRight(GetEnv("ALLUSERSPROFILE"));
    // "All Users.WINDOWS" and the like: the profile is taken up to its first ".".
    if (const int dot = FindFirst(profile, ".")) profile.resize(dot - 1);
    return profile;
}

std::string GetSharedDataFolder() {
    std::string lower = ToLower(GetAllUsersProfile());
    if (FindFirst(lower, "programdata")) return lower;  // Vista and later
    const std::string folder = GetAllUsersProfile() + "\\Application Data";
    CreateFolder(folder);
    return folder;
}

std::string GetUserProfileFolder() {
    std::string variable = GetTestValue(values::kUserProfile);
    if (variable.empty()) variable = "USERPROFILE";
    std::string folder = GetEnv(variable.c_str());
    if (folder.empty()) folder = kAllUsersFolder;
    CreateFolder(folder);
    return folder;
}

int CanCreateInFolder(const std::string& folder, int quiet) {
    if (ProbeFolder(folder)) {
        ClearChoiceMark(folder);
        return 1;
    }
    if (!quiet) ShowMessage("Folder " + folder + " can not be used", "Warning--No Create Rights in Folder");
    return 0;
}

std::string ChooseWritableFolder(const std::string& folder) {
    // A folder that is not absolute (the shared data folder "\Application Data" of an unset
    // ALLUSERSPROFILE) names another folder for each program that reads it back from the working
    // folder or the current drive: it is not usable, and nothing is probed in it.
    if (!IsAbsolutePath(folder)) return GetUserProfileFolder();
    // The probe folder and its options file stay in place: they show which folder was chosen.
    const std::string probe = MakeChoiceMarkFolder(folder);
    // A mark folder made into a link would have the options file written wherever it points.
    if (IsLink(probe)) return GetUserProfileFolder();
    const std::string file = probe + "\\" + kProbeFile;
    WriteOption(file, "x", "1", "options");
    return FileExists(file) ? folder : GetUserProfileFolder();
}

int GetShellFolder(const std::string& name, std::string& folder) {
    std::string text;
    if (!RegistryAccess(HKEY_CURRENT_USER).ReadString(kShellFoldersKey, name, text)) return 0;
    // A folder too long for a Windows path is refused rather than cut into another folder.
    if (!text.empty() && !PathFits(text)) return 0;
    folder = text;
    return 1;
}

std::string GetProgramsFolder() {
    std::string& programs = ProgramsFolderBuffer();
    programs.clear();
    LPITEMIDLIST item = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_PROGRAMS, &item)) || !item) return programs;
    wchar_t path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(item, path)) programs = WideToUtf8(path);
    // The item belongs to the shell's allocator; give it back there.
    win::ComPtr<IMalloc> allocator;
    if (SUCCEEDED(SHGetMalloc(allocator.out())) && allocator) allocator->Free(item);
    else CoTaskMemFree(item);
    return programs;
}

const std::string& ProgramsFolder() { return ProgramsFolderBuffer(); }

void ForgetProgramsFolder() { ProgramsFolderBuffer().clear(); }

void WarnExcel2007(const std::string& product) {
    for (const char* folder : {kDocumentsAndSettings, kAllUsersFolder, kAllUsersAppData}) CreateFolder(folder);
    const bool forExcel2007 = GetProductValue(product, values::kOfficeNo) == "12" || GetOffice12Flag() != 0;
    if (forExcel2007)
        ShowMessage("Visit Web Site for Information on Using VORN Add-ins with Excel 2007",
                    "Install Warning for Excel 2007");
}

std::string ExcelStartupFolder(const std::string& excelFolder, StartupSpelling spelling) {
    const char* last = spelling == StartupSpelling::xlstart   ? "xlstart"
                       : spelling == StartupSpelling::XLSTART ? "XLSTART"
                                                              : "XLStart";
    return JoinPath(excelFolder, last);
}

ManagedStartup DecideManagedStartup(const std::string& excelFolder) {
    ManagedStartup managed;
    if (excelFolder.empty() || GetEnv("APPDATA").empty()) return managed;
    const std::string excelStartUp = ExcelStartupFolder(excelFolder);
    if (!FolderExists(excelStartUp)) return managed;
    managed.usersOwn = CanCreateInFolder(excelStartUp, 1) == 0;
    return managed;
}

std::string ManagedStartupFolder(const ManagedStartup& managed, const std::string& excelFolder,
                                 StartupSpelling spelling) {
    return managed.usersOwn ? UserXLStartFolder() : ExcelStartupFolder(excelFolder, spelling);
}

namespace {
// A folder text from one of the system's "give me a folder" functions (size query, then fill).
template <typename Query>
std::string SystemFolderText(Query query) {
    const UINT size = query(nullptr, 0);
    if (size == 0) return {};
    std::wstring folder(size, L'\0');
    const UINT got = query(folder.data(), size);
    folder.resize(got < size ? got : 0);
    return WideToUtf8(folder);
}
}  // namespace

std::string SystemFolder() { return SystemFolderText(GetSystemDirectoryW); }

std::string SystemFolderOf32BitPrograms() {
    // 32-bit Windows has no such folder and answers 0: its one system folder is the 32-bit one.
    std::string folder = SystemFolderText(GetSystemWow64DirectoryW);
    if (folder.empty()) folder = SystemFolderText(GetSystemDirectoryW);
    return folder;
}

std::string UserXLStartFolder() { return GetEnv("APPDATA") + "\\Microsoft\\Excel\\XLSTART"; }

std::string DesktopPauseShortcutPath() {
    // Without a profile folder the user's desktop is unknown: no path, rather than a "\Desktop"
    // folder at the root of the current drive.
    return FileIn(FileIn(GetEnv("USERPROFILE"), "Desktop"), kDesktopShortcutName);
}

std::string PublicDesktopFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    return WideToUtf8(folder);
}

std::string PublicDesktopPauseShortcutPath() { return FileIn(PublicDesktopFolder(), kDesktopShortcutName); }

std::string DesktopPauseShortcutToMake() {
    return RunsAsSystemAccount() ? PublicDesktopPauseShortcutPath() : DesktopPauseShortcutPath();
}

std::vector<std::string> DesktopPauseShortcutPlaces() {
    std::vector<std::string> places;
    for (const std::string& place : {DesktopPauseShortcutPath(), PublicDesktopPauseShortcutPath()})
        if (!place.empty()) places.push_back(place);
    return places;
}

}  // namespace jx
