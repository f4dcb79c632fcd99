// The entry by which Windows lists an installed program: Settings > Apps ("Programs and
// Features"), and every software inventory and deployment tool that reads the same key.
#pragma once
#include <string>

namespace jx {

struct AppsEntry {
    std::string displayName;
    std::string displayVersion;
    std::string publisher;
    std::string installLocation;
    std::string uninstaller;  // the program that uninstalls, a full path (the entry quotes it)
    std::string displayIcon;
    std::string aboutAddress;  // a web address with its scheme
    unsigned long estimatedSizeKB = 0;
};

// "Software\Microsoft\Windows\CurrentVersion\Uninstall\<name>".
std::string AppsEntryKey(const std::string& name);

// Writes the entry afresh (nothing of an earlier one stays) under the root the settings use, so
// that an install for one user is listed for that user, in the family's registry view. It
// uninstalls with the uninstaller's quoted path, and unattended with "/quiet" after it; it
// cannot be changed or repaired, only installed again. 1 when every value was written.
int WriteAppsEntry(const std::string& name, const AppsEntry& entry);

// Removes the entry from the root the settings use.
void RemoveAppsEntry(const std::string& name);

// Whether the entry is at the machine root (an install for every user of the machine), in the
// family's registry view, whatever root this user's settings would go to.
bool AppsEntryAtMachineRoot(const std::string& name);

// Today as the entry records an install date: yyyymmdd.
std::string AppsEntryDate();

}  // namespace jx
