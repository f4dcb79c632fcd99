/*
 * Keeps one program's uninstall key in the registry. Writing and removing go to the root that
 * DecidedSettingsRoot gives, while the machine-wide question reads HKEY_LOCAL_MACHINE directly, so
 * the two can look at different roots for the same name.
 */
#include "apps_entry.h"

#include "command_line.h"
#include "settings.h"

#include <windows.h>

#include <cstdio>

namespace jx {

std::string AppsEntryKey(const std::string& name) {
    return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name;
}

int WriteAppsEntry(const std::string& name, const AppsEntry& entry) {
    RegistryAccess root(DecidedSettingsRoot());
    const std::string key = AppsEntryKey(name);
    root.DeleteEntry(key, nullptr);
    const std::string uninstall = "\"" + entry.uninstaller + "\"";
    // The text members are references. Brace initialization keeps the temporaries bound here, the
    // quiet command and the date, alive as long as the array, so the loop below can read them.
    const struct {
        const char* name;
        const std::string& text;
    } texts[] = {
        {"DisplayName", entry.displayName}, {"DisplayVersion", entry.displayVersion},
        {"Publisher", entry.publisher},     {"InstallLocation", entry.installLocation},
        {"UninstallString", uninstall},     {"QuietUninstallString", uninstall + " " + kQuietSwitch},
        {"DisplayIcon", entry.displayIcon}, {"URLInfoAbout", entry.aboutAddress},
        {"InstallDate", AppsEntryDate()},
    };
    // A failed write does not stop the later ones, but it leaves the answer 0.
    int written = 1;
    for (const auto& text : texts) written &= root.WriteString(key, text.name, text.text);
    written &= root.WriteDword(key, "NoModify", 1);
    written &= root.WriteDword(key, "NoRepair", 1);
    written &= root.WriteDword(key, "EstimatedSize", entry.estimatedSizeKB);
    return written;
}

void RemoveAppsEntry(const std::string& name) {
    RegistryAccess(DecidedSettingsRoot()).DeleteEntry(AppsEntryKey(name), nullptr);
}

bool AppsEntryAtMachineRoot(const std::string& name) {
    DWORD subKeys = 0, values = 0;
    return RegistryAccess(HKEY_LOCAL_MACHINE).CountEntries(AppsEntryKey(name), subKeys, values) == 1;
}

std::string AppsEntryDate() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[16];
    // The remainders cap the fields at four, two and two digits, so the text fits the buffer;
    // month 3 becomes 03.
    std::snprintf(date, sizeof date, "%04u%02u%02u", now.wYear % 10000u, now.wMonth % 100u, now.wDay % 100u);
    return date;
}

}  // namespace jx
