// Shared data, profile and Programs folders, writable-folder probes and the Excel 2007 warning.
#pragma once
#include <string>
#include <vector>

namespace jx {

std::string GetAllUsersProfile();    // ALLUSERSPROFILE, cut before its first "."
std::string GetSharedDataFolder();   // created when built from "Application Data"
std::string GetUserProfileFolder();  // created when missing
int CanCreateInFolder(const std::string& folder, int quiet);
std::string ChooseWritableFolder(const std::string& folder);
// A value of the current user's Shell Folders key; 1 when read.
int GetShellFolder(const std::string& name, std::string& folder);
// The current user's start-menu Programs folder; empty when the shell cannot give it. The answer
// is also kept process-wide (ProgramsFolder()).
std::string GetProgramsFolder();
const std::string& ProgramsFolder();
void ForgetProgramsFolder();  // as at start: no answer kept
void WarnExcel2007(const std::string& product);

// Excel's program start-up folder below its program folder: "<excelFolder>\XLStart". Windows
// ignores the case of the last part, but a user or a test sees it in a path, so each rule keeps
// the spelling it was given. An empty Excel folder gives "\XLStart" (refusing it is the caller's
// rule); a result too long for a Windows path gives the empty text.
enum class StartupSpelling { XLStart, xlstart, XLSTART };
std::string ExcelStartupFolder(const std::string& excelFolder, StartupSpelling spelling = StartupSpelling::XLStart);

// The system folder (64-bit programs' on 64-bit Windows). Empty on failure.
std::string SystemFolder();

// The start-up folder the family manages for this user: where the package manager, the installer
// and the uninstaller put and take the add-ins that Excel should load. Excel's own start-up folder
// serves every user of the machine, but Office 16 lives in Program Files, whose folders a program
// without administrator rights may read and not change; then this user's own XLSTART folder takes
// the add-ins. Decided once per run, where the program finds Excel's folder.
struct ManagedStartup {
    bool usersOwn = false;  // the user's XLSTART folder; false: Excel's own start-up folder
};
// Excel's own start-up folder unless it exists and this user can create no file in it (the
// writability probe, which creates and removes a file of its own: a delete's success proves
// nothing where a file system only looks as if it removed the file). An unknown Excel folder, a
// start-up folder that is not there, or an unknown APPDATA leave Excel's folder in charge, as
// before.
ManagedStartup DecideManagedStartup(const std::string& excelFolder);
// The managed folder: the user's XLSTART folder, or Excel's start-up folder spelled as the rule
// gives it (ExcelStartupFolder).
std::string ManagedStartupFolder(const ManagedStartup& managed, const std::string& excelFolder,
                                 StartupSpelling spelling = StartupSpelling::XLStart);

// The system folder that 32-bit programs see, where the family's 32-bit installers put their
// system files: SysWOW64 on 64-bit Windows, the system folder on 32-bit Windows. Empty on failure.
std::string SystemFolderOf32BitPrograms();

// The user's XLSTART folder, "%APPDATA%\Microsoft\Excel\XLSTART".
std::string UserXLStartFolder();
// The desktop pause shortcut, "%USERPROFILE%\Desktop\ZI-Vuvoridi Pause.lnk"; empty when
// USERPROFILE is empty or the path would not fit.
std::string DesktopPauseShortcutPath();

// Windows' public desktop (the common desktop folder), whose links every user of the machine sees;
// empty when the shell cannot give it.
std::string PublicDesktopFolder();
// The desktop pause shortcut on the public desktop; empty when that folder is unknown.
std::string PublicDesktopPauseShortcutPath();
// Where this run makes the desktop pause shortcut: the public desktop when it runs as the system
// account (a deployment tool's install), whose own desktop no user ever sees; else this user's.
std::string DesktopPauseShortcutToMake();
// Every place a desktop pause shortcut of the family may lie: this user's desktop and the public
// one (either counts as the shortcut). Unknown places are left out.
std::vector<std::string> DesktopPauseShortcutPlaces();

}  // namespace jx
