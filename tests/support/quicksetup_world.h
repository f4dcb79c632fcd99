// What the installer's tests share: the clean world with Office 12 and 11 registered, a Veded
// source folder of placeholder files, the folders a user's Windows has (the desktop, the all-users
// start menu), and readers for the settings, folders and shortcuts the install leaves.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "build_config.h"
#include "placed_files.h"
#include "unchangeable.h"
#include "wide.h"
#include "world.h"

namespace jxtest {

// Files of the source folder the install takes, and files it must leave alone.
// clang-format off
inline const std::vector<std::string> kVededSourceFiles = {
    "JXViruv.xla",    "JXPause.xla",    "JX-Viruv_T.xls",    "ChartDeck.xls", "ViruvWords.xls",
    "JXViruvDel.exe", "JXViruvDelete.exe", "JXPackages.exe", "QB_One.xls",    "QB_Two.xls",
};
// clang-format on
// Names that only look like samples: another extension (also matched by "*.xls" through a short
// 8.3 alias on Windows), another prefix, another kind of file.
inline const std::vector<std::string> kNotSamples = {"QB_Three.xlsx", "XQB_Four.xls", "Notes.txt"};

// What a source file holds: its own name, so that every copy tells where it came from.
inline std::string FromSource(const std::string& name) { return name + " from the source"; }

// The time of every source file, in seconds after 2020; older and newer targets are placed around it.
constexpr long long kSourceTime = 100000;

// Every file of the tree as its content, for "nothing here changed" checks.
inline std::map<std::string, std::string> Contents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& name : Listing(folder)) contents[name] = ReadTextFile(folder + "\\" + name);
    return contents;
}

class VededWorld : public CleanWorld {
protected:
    void SetUp() override {
        CleanWorld::SetUp();
        // Excel's program folders as Office records them, with the trailing backslash.
        excel12 = Path("Office12");
        excel11 = Path("Office11");
        for (const auto& folder : {excel12, excel11}) MakeFolders(folder + "\\XLStart");
        RegisterOffice(12, excel12 + "\\");
        RegisterOffice(11, excel11 + "\\");

        // A user's Windows has a desktop folder, the all-users start menu reachable under the
        // all-users profile, and the user's Excel settings folder once Excel has run.
        MakeFolders(userProfile + "\\Desktop");
        MakeFolders(appData + "\\Microsoft\\Excel");
        MakeFolders(allUsers + "\\Start Menu");
        userXLStart = appData + "\\Microsoft\\Excel\\XLSTART";
        sharedData = allUsers + "\\Application Data";
        installFolder = sharedData + "\\VORN\\JxViruv";

        source = Path("Source");
        MakeFolders(source);
        for (const auto& name : kVededSourceFiles) PlaceSource(name);
        for (const auto& name : kNotSamples) PlaceSource(name);
        MakeFolders(source + "\\QB_Folder.xls");
    }

    void PlaceSource(const std::string& name, const std::string& content = {}) {
        const std::string path = source + "\\" + name;
        WriteTextFile(path, content.empty() ? FromSource(name) : content);
        SetWriteTime(path, kSourceTime);
    }

    void TearDown() override {
        AllowWrites();  // the marks go before the scratch folder
        CleanWorld::TearDown();
    }
    // Takes the marks of RefuseWrites off again.
    void AllowWrites() { refused_.clear(); }

    // A folder in which nothing new can be made: Linux's immutable mark on it and its entries (Wine
    // runs the tests as the superuser, whom folder permissions do not stop), with a file where a
    // base folder choice would leave its mark. The mark lasts until the test ends. Answers the
    // blocking file.
    std::string RefuseWrites(const std::string& folder) {
        MakeFolders(folder);
        const std::string blocker = folder + "\\x_10";
        WriteTextFile(blocker, "a file where the mark folder would go");
        refused_.push_back(std::make_unique<UnchangeableFolder>(folder));
        EXPECT_TRUE(refused_.back()->made()) << folder;
        return blocker;
    }

    // Settings of the product and of the maker, as the family reads them at the machine root.
    static std::string Value(const std::string& name) {
        return RegGet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", name);
    }
    static std::string MakerValue(const std::string& name) {
        return RegGet(HKEY_LOCAL_MACHINE, "Software\\VORN", name);
    }
    // The names of the product key's values, at the machine root.
    static std::set<std::string> ValueNames(const std::string& key = "Software\\VORN\\JXViruv") {
        std::set<std::string> names;
        HKEY h;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | kView32, &h) != ERROR_SUCCESS) return names;
        char name[256];
        for (DWORD i = 0;; ++i) {
            DWORD size = sizeof name;
            if (RegEnumValueA(h, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            names.insert(name);
        }
        RegCloseKey(h);
        return names;
    }
    // Whether the family has a key anywhere: either view of the machine root, or the user root.
    static bool AnySettings() {
        return RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\VORN", kView32) ||
               RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\VORN", kView64) ||
               RegKeyExists(HKEY_CURRENT_USER, "Software\\VORN");
    }

    // The install folder's listing after a first install from the standard source folder.
    static std::set<std::string> FullInstallFolder() {
        return {"Samples",        "Samples\\QB_One.xls", "Samples\\QB_Two.xls", "JX-Veded.xls",
                "JX-Viruv1.xls",  "ChartDeck1.xls",      "ChartDeck.xls",       "ViruvWords.xls",
                "JXViruvDel.exe", "JXViruvDelete.exe",   "JXPackages.exe"};
    }
    // The same under a base folder, with the package manager beside the maker's folder.
    static std::set<std::string> FullBaseFolder() {
        std::set<std::string> names = {"VORN", "VORN\\JxViruv", "JXPackages.exe"};
        for (const auto& name : FullInstallFolder()) names.insert("VORN\\JxViruv\\" + name);
        return names;
    }

    std::string UninstallPrograms() const { return allUsers + "\\Start Menu\\Programs\\JX-Excel Uninstall Programs"; }
    std::string UninstallShortcut() const { return UninstallPrograms() + "\\Uninstall JX-Veded.lnk"; }
    std::string DesktopShortcut() const { return userProfile + "\\Desktop\\ZI-Vuvoridi Pause.lnk"; }

    // Everything a complete first install from the standard source folder leaves, with the base
    // folder given; "Installed" and "IDate" hold one of the two dates (the run may pass midnight).
    // The profile folder as base folder also holds the desktop.
    void ExpectFirstInstall(const std::string& base, const std::string& dateBefore, const std::string& dateAfter) {
        const std::string install = base + "\\VORN\\JxViruv";
        // Settings: the product's key holds exactly these values.
        EXPECT_EQ(Value("ExcelFolder"), excel12 + "\\") << "Office 12 is the newest registered";
        EXPECT_EQ(MakerValue("ExcelFolder"), excel12 + "\\");
        EXPECT_EQ(MakerValue("StartUpExcel"), userXLStart);
        EXPECT_EQ(Value("BestPct"), "70");
        EXPECT_EQ(Value("Installfolder"), install);
        EXPECT_EQ(Value("FirstTime"), "1");
        for (const char* date : {"Installed", "IDate"}) {
            const std::string value = Value(date);
            EXPECT_TRUE(value == dateBefore || value == dateAfter) << date << " = " << value;
        }
        for (const char* mark : {"JXViruv", "JXQNet", "JXQTotal", "JXQFit"}) EXPECT_EQ(Value(mark), "1") << mark;
        EXPECT_EQ(Value("VersionCtrl"), "7.1");
        EXPECT_EQ(Value("AllUserFolder"), UninstallPrograms());
        EXPECT_EQ(ValueNames(),
                  (std::set<std::string>{"ExcelFolder", "BestPct", "Installfolder", "FirstTime", "Installed", "IDate",
                                         "JXViruv", "JXQNet", "JXQTotal", "JXQFit", "VersionCtrl", "AllUserFolder"}));

        // Files: the base folder holds the product and the package manager, and nothing else.
        std::set<std::string> expected = FullBaseFolder();
        if (base == userProfile) expected.insert({"Desktop", "Desktop\\ZI-Vuvoridi Pause.lnk"});
        const std::set<std::string> listed = Listing(base);
        // The user's application data folder lies in the profile folder when the profile is laid out
        // as Windows does it (a named user): what the install puts there is checked below.
        if (base == userProfile && appData.rfind(userProfile + "\\", 0) == 0) {
            const std::string inside = appData.substr(userProfile.size() + 1);
            for (const std::string& name : listed)
                if ((inside + "\\").rfind(name + "\\", 0) == 0 || name.rfind(inside + "\\", 0) == 0)
                    expected.insert(name);
        }
        EXPECT_EQ(listed, expected);
        // clang-format off
        const std::pair<const char*, const char*> copies[] = {
            {"JX-Veded.xls", "JX-Viruv_T.xls"},       {"JX-Viruv1.xls", "JX-Viruv_T.xls"},
            {"ChartDeck1.xls", "ChartDeck.xls"},      {"ChartDeck.xls", "ChartDeck.xls"},
            {"ViruvWords.xls", "ViruvWords.xls"},     {"JXViruvDel.exe", "JXViruvDel.exe"},
            {"JXViruvDelete.exe", "JXViruvDelete.exe"}, {"Samples\\QB_One.xls", "QB_One.xls"},
            {"Samples\\QB_Two.xls", "QB_Two.xls"},    {"JXPackages.exe", "JXPackages.exe"},
        };
        // clang-format on
        for (const auto& [target, from] : copies)
            EXPECT_EQ(ReadTextFile(install + "\\" + target), FromSource(from)) << target;
        EXPECT_EQ(ReadTextFile(base + "\\JXPackages.exe"), FromSource("JXPackages.exe"));

        // Both add-ins in both start-up folders; the older Office's folder is left alone.
        for (const char* addin : {"JXViruv.xla", "JXPause.xla"}) {
            EXPECT_EQ(ReadTextFile(excel12 + "\\XLStart\\" + addin), FromSource(addin)) << addin;
            EXPECT_EQ(ReadTextFile(userXLStart + "\\" + addin), FromSource(addin)) << addin;
        }
        EXPECT_TRUE(Listing(excel11).count("XLStart") && Listing(excel11).size() == 1) << "Office 11 untouched";

        // Shortcuts, read back through the link object.
        const LinkInfo uninstall = ReadLink(UninstallShortcut());
        ASSERT_TRUE(uninstall.loaded) << UninstallShortcut();
        EXPECT_EQ(OutsideAnsiCodePage(install) ? uninstall.itemTarget : uninstall.target,
                  install + "\\JXViruvDelete.exe");
        EXPECT_EQ(uninstall.description, "Removing  JX-Veded from this computer");
        EXPECT_EQ(uninstall.workingFolder, "");
        EXPECT_EQ(uninstall.arguments, "");
        ExpectDesktopShortcut(base);

        // Listed among the installed programs where the settings went, and only there.
        ExpectAppsEntry(HKEY_LOCAL_MACHINE, install);
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kVededAppsEntry, kView64));
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kVededAppsEntry));
    }

    // Veded's entry in Windows' list of installed programs (the family's view at the machine
    // root), for the install folder given, with every value an inventory reads.
    static void ExpectAppsEntry(HKEY root, const std::string& install) {
        const auto text = [&](const char* name) { return RegGet(root, kVededAppsEntry, name); };
        const auto number = [&](const char* name) { return RegGetDword(root, kVededAppsEntry, name); };
        const std::string launcher = install + "\\JXViruvDelete.exe";
        EXPECT_EQ(text("DisplayName"), "JX-Veded");
        EXPECT_EQ(text("DisplayVersion"), JX_VERSION);
        EXPECT_EQ(text("Publisher"), JX_COMPANY_NAME);
        EXPECT_EQ(text("InstallLocation"), install);
        EXPECT_EQ(text("UninstallString"), Quoted(launcher));
        EXPECT_EQ(text("QuietUninstallString"), Quoted(launcher) + " /quiet");
        EXPECT_EQ(text("DisplayIcon"), launcher);
        EXPECT_EQ(text("URLInfoAbout"), std::string("https://") + JX_VENDOR_HOST);
        EXPECT_EQ(number("NoModify"), 1);
        EXPECT_EQ(number("NoRepair"), 1);
        unsigned long long bytes = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(jx::Utf8ToWide(install).value()))
            if (entry.is_regular_file()) bytes += entry.file_size();
        EXPECT_EQ(number("EstimatedSize"), (long long)((bytes + 1023) / 1024)) << bytes << " bytes";
        SYSTEMTIME now;
        GetLocalTime(&now);
        char today[16];
        std::snprintf(today, sizeof today, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
        EXPECT_EQ(text("InstallDate"), today);
    }

    // Whether any root or view lists Veded among the installed programs.
    static bool AnyAppsEntry() {
        return RegKeyExists(HKEY_LOCAL_MACHINE, kVededAppsEntry, kView32) ||
               RegKeyExists(HKEY_LOCAL_MACHINE, kVededAppsEntry, kView64) ||
               RegKeyExists(HKEY_CURRENT_USER, kVededAppsEntry);
    }

    // The desktop shortcut to the package manager the install placed in the base folder.
    void ExpectDesktopShortcut(const std::string& base) { ExpectDesktopShortcutAt(DesktopShortcut(), base); }
    void ExpectDesktopShortcutAt(const std::string& shortcut, const std::string& base) {
        const LinkInfo desktop = ReadLink(shortcut);
        ASSERT_TRUE(desktop.loaded) << shortcut;
        EXPECT_EQ(OutsideAnsiCodePage(base) ? desktop.itemTarget : desktop.target, base + "\\JXPackages.exe");
        EXPECT_EQ(desktop.description, "Pausing and Uninstalling Products");
        EXPECT_EQ(desktop.workingFolder, "");
        EXPECT_EQ(desktop.arguments, "");
    }

    // What stays when the install stops after the start-up: the Excel folder and "BestPct".
    void ExpectOnlyStartUpValues() {
        EXPECT_EQ(ValueNames(), (std::set<std::string>{"ExcelFolder", "BestPct"}));
        EXPECT_EQ(ValueNames("Software\\VORN"), (std::set<std::string>{"ExcelFolder"}));
        EXPECT_EQ(Value("ExcelFolder"), excel12 + "\\");
        EXPECT_EQ(Value("BestPct"), "70");
        EXPECT_FALSE(Exists(UninstallPrograms()));
        EXPECT_FALSE(Exists(DesktopShortcut()));
        EXPECT_FALSE(Exists(userXLStart));
        EXPECT_EQ(Listing(excel12), std::set<std::string>{"XLStart"});
        EXPECT_FALSE(AnyAppsEntry());
    }

    std::string excel12, excel11, userXLStart, sharedData, installFolder, source;

private:
    std::vector<std::unique_ptr<UnchangeableFolder>> refused_;
};

}  // namespace jxtest
