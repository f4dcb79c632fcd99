// Names of the settings values the family keeps in the registry. Value names ignore case in the
// registry, but each keeps the spelling its writers use ("Excelfolder" and "ExcelFolder" name one
// value), so both spellings are here.
#pragma once

namespace jx::values {

// Maker's key "Software\VORN".
inline constexpr const char* kAutoPause = "AutoPause";
inline constexpr const char* kAutoPackage = "AutoPackage";
inline constexpr const char* kReturnFile = "ReturnFile";
inline constexpr const char* kStartUpExcel = "StartUpExcel";
inline constexpr const char* kExcelFolder = "ExcelFolder";
inline constexpr const char* kExcelfolder = "Excelfolder";  // the same value, as some programs spell it

// Product keys "Software\VORN\<key>".
inline constexpr const char* kInstallFolder = "Installfolder";    // active
inline constexpr const char* kInstallFolder1 = "Installfolder1";  // paused
inline constexpr const char* kInstalled = "Installed";
inline constexpr const char* kIDate = "IDate";
inline constexpr const char* kFirstTime = "FirstTime";
inline constexpr const char* kVersionCtrl = "VersionCtrl";
inline constexpr const char* kOfficeNo = "OfficeNo";
inline constexpr const char* kAllUserFolder = "AllUserFolder";
inline constexpr const char* kJXGP = "JXGP";          // "Lattiform" only
inline constexpr const char* kBestPct = "BestPct";    // "JXViruv" only
inline constexpr const char* kDemoMode = "DemoMode";  // "JXViruv" only
// "JXViruv" only: set to "1" by the installer, deleted by the uninstaller.
inline constexpr const char* kVededMarks[] = {"JXViruv", "JXQNet", "JXQTotal", "JXQFit"};
inline constexpr const char* kPatchBug = "PatchBug";  // in whatever key is current

// Test key "Software\Test".
inline constexpr const char* kCurrentUserSecurity = "CurrentUserSecurity";
inline constexpr const char* kUserProfile = "UserProfile";
inline constexpr const char* kOffice12Flag = "Office12Flag";
inline constexpr const char* kTamskNoXLA = "TamskNoXLA";

// Office's "Software\Microsoft\Office\<n>.0\Excel\InstallRoot".
inline constexpr const char* kPath = "Path";

}  // namespace jx::values
