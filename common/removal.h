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

}  // namespace jx
