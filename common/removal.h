// Shortcuts, leftovers, "installed" marks and system-folder deletes.
#pragma once
#include <string>

namespace jx {

int CreateShortcut(const std::string& target, const std::string& shortcut, const std::string& description,
                   const char* workingFolder);
void CreateUninstallShortcut(const std::string& productKey, const std::string& displayName,
                             const std::string& programFile);
void CleanUpLeftovers();
int IsProductMarkedInstalled(const std::string& productKey, const std::string& excludedKey);
int NoOtherProductInstalled(const std::string& productKey);
int DeleteSystemFile(const std::string& fileName);

}  // namespace jx
