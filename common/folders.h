// Shared data, profile and Programs folders, writable-folder probes and the Excel 2007 warning.
#pragma once
#include <string>

namespace jx {

std::string GetAllUsersProfile();            // ALLUSERSPROFILE, cut before its first "."
std::string GetSharedDataFolder();           // created when built from "Application Data"
std::string GetUserProfileFolder();          // created when missing
int CanCreateInFolder(const std::string& folder, int quiet);
std::string ChooseWritableFolder(const std::string& folder);
// A value of the current user's Shell Folders key; 1 when read.
int GetShellFolder(const std::string& name, std::string& folder);
// The current user's start-menu Programs folder; empty when the shell cannot give it. The answer
// is also kept process-wide (ProgramsFolder()).
std::string GetProgramsFolder();
const std::string& ProgramsFolder();
void WarnExcel2007(const std::string& product);

// The user's XLSTART folder, "%APPDATA%\Microsoft\Excel\XLSTART".
std::string UserXLStartFolder();
// The desktop pause shortcut, "%USERPROFILE%\Desktop\ZI-Vuvoridi Pause.lnk".
std::string DesktopPauseShortcutPath();

}  // namespace jx
