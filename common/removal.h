// Shortcuts, leftovers, "installed" marks and system-folder deletes.
#pragma once
#include <string>

namespace jx {

// These answer numbers as the family's rules give them, which callers store or compare: 1 or 0,
// and DeleteSystemFile 0 for a file deleted and -1 otherwise.
int CreateShortcut(const std::string& target, const std::string& shortcut, const std::string& description,
                   const char* workingFolder);
void CreateUninstallShortcut(const std::string& productKey, const std::string& displayName,
                             const std::string& programFile);
void CleanUpLeftovers();
int IsProductMarkedInstalled(const std::string& productKey, const std::string& excludedKey);
int NoOtherProductInstalled(const std::string& productKey);
int DeleteSystemFile(const std::string& fileName);

// The package manager in the shared data folder when it is the family's: the file passes
// IsFamilyFile (this user's, an administrator's or the system's), and, when Veded's install folder
// (active or paused) holds the copy its installer keeps, it has that copy's bytes. Empty (traced)
// otherwise: any user may create files in the shared data folder, so a program of that name there
// may be another user's, which the family never leads a user to.
std::string InstalledPackageManager();

}  // namespace jx
