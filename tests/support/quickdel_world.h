// What the uninstaller's tests share: the clean world with the Excel double, and in it a Veded
// install as the installer leaves it: the install folder with its samples under the maker's
// folder "VORN" in the shared data folder, the add-in and the pause add-in in both of Excel's
// start-up folders, the settings, the uninstall and desktop shortcuts, and the command bars the
// add-ins made in Excel.
#pragma once
#include "excel_world.h"

#include <string>
#include <utility>
#include <vector>

#include "double_control.h"

namespace jxtest {

inline const char kMakerKey[] = "Software\\VORN";
inline const char kVededKey[] = "Software\\VORN\\JXViruv";

// A settings value as the programs read it: missing is empty.
inline std::string Setting(const std::string& key, const char* name) {
    const std::string value = RegGet(HKEY_LOCAL_MACHINE, key, name);
    return value == "<missing>" ? std::string() : value;
}

inline std::string ProductKey(const std::string& product) { return std::string(kMakerKey) + "\\" + product; }

class VededWorld : public ExcelWorld {
protected:
    // The machine's Office; a fixture of today's machine names Microsoft 365.
    virtual OfficeInstall Office() const { return kOffice2007; }

    void SetUp() override {
        ExcelWorld::SetUp();
        if (HasFatalFailure()) return;
        excelFolder = Path(Office().folder);
        excelStartup = excelFolder + "\\" + Office().startUp;
        userStartup = appData + "\\Microsoft\\Excel\\XLSTART";
        sharedData = allUsers + "\\Application Data";
        makerFolder = sharedData + "\\VORN";
        installFolder = makerFolder + "\\JxViruv";
        samples = installFolder + "\\Samples";
        uninstallFolder = allUsers + "\\Start Menu\\Programs\\JX-Excel Uninstall Programs";
        uninstallShortcut = uninstallFolder + "\\Uninstall JX-Veded.lnk";
        desktopShortcut = userProfile + "\\Desktop\\ZI-Vuvoridi Pause.lnk";
        packageManager = sharedData + "\\JXPackages.exe";
        for (const auto& folder : {excelStartup, userStartup, samples, uninstallFolder, userProfile + "\\Desktop"})
            MakeFolders(folder);
    }

    // Veded installed and active, as the installer leaves it; the machine's Office registered
    // with the same Excel folder unless told otherwise.
    void InstallVeded(bool registerOffice = true) {
        for (const char* file :
             {"JXViruv.xla", "JXPause.xla", "JX-Veded.xls", "JXViruv.xls", "JXViruvDel.exe", "JXViruvDelete.exe"})
            WriteTextFile(installFolder + "\\" + file, file);
        for (const char* file : {"ChartDeck.xls", "ChartDeck1.xls", "ViruvWords.xls"})
            WriteTextFile(samples + "\\" + file, file);
        for (const auto& folder : {excelStartup, userStartup}) {
            WriteTextFile(folder + "\\JXViruv.xla", "Veded add-in");
            WriteTextFile(folder + "\\jxpause.xla", "pause add-in");
        }
        WriteTextFile(uninstallShortcut, "uninstall shortcut");
        WriteTextFile(desktopShortcut, "desktop shortcut");
        WriteTextFile(packageManager, "package manager");

        RegSet(HKEY_LOCAL_MACHINE, kMakerKey, "StartUpExcel", userStartup);
        RegSet(HKEY_LOCAL_MACHINE, kMakerKey, "ExcelFolder", excelFolder + "\\");
        const std::vector<std::pair<const char*, std::string>> values = {{"Installfolder", installFolder},
                                                                         {"Installed", "03/14/2024"},
                                                                         {"IDate", "03/14/2024"},
                                                                         {"FirstTime", "1"},
                                                                         {"VersionCtrl", "7.1"},
                                                                         {"ExcelFolder", excelFolder + "\\"},
                                                                         {"AllUserFolder", uninstallFolder},
                                                                         {"BestPct", "70"},
                                                                         {"DemoMode", "1"},
                                                                         {"JXViruv", "1"},
                                                                         {"JXQNet", "1"},
                                                                         {"JXQTotal", "1"},
                                                                         {"JXQFit", "1"}};
        for (const auto& [name, value] : values) RegSet(HKEY_LOCAL_MACHINE, kVededKey, name, value);
        RegSet(HKEY_LOCAL_MACHINE, kVededAppsEntry, "DisplayName", "JX-Veded");
        if (registerOffice) RegisterOffice(Office().version, excelFolder + "\\", Office().view);

        exceldouble::SeedState(AddinBars());
        exceldouble::ClearCallLog();
    }

    // Another product's install folder, active ("Installfolder") or paused ("Installfolder1").
    void SetProductValue(const std::string& product, const char* name, const std::string& value) {
        RegSet(HKEY_LOCAL_MACHINE, ProductKey(product), name, value);
    }

    // The command bars the family's add-ins made, with the Veded buttons on the Turbolizer and
    // JX-Excel bars, and Excel's own bars that the uninstaller resets.
    static std::vector<exceldouble::Bar> AddinBars() {
        std::vector<exceldouble::Bar> bars;
        for (const char* name : {"JX-Veded", "JX-Pause", "Turbolizer", "JX-Excel", "cell", "Column", "File"})
            bars.push_back(exceldouble::Bar::Named(name));
        bars[2].controls = {{"Q1", true}, {"Q2", true}};
        bars[3].controls = {{"Q3", true}, {"Q4", true}};
        return bars;
    }

    // The toolbar work of the last hidden Excel, one entry per call that changed something or
    // ended Excel ("<object>.<member>[=<argument>]", members lower-cased); lookups left out.
    static std::vector<std::string> ToolbarWork() {
        std::vector<std::string> work;
        for (const exceldouble::Call& call : exceldouble::ReadCallLog()) {
            if (call.flags == 3) continue;
            std::string member = call.member;
            for (char& c : member) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
            std::string entry = call.object + "." + member;
            if (!call.values.empty()) entry += "=" + call.values[0];
            work.push_back(entry);
        }
        return work;
    }

    bool VededKeyExists() const { return RegKeyExists(HKEY_LOCAL_MACHINE, kVededKey); }
    bool MakerKeyExists() const { return RegKeyExists(HKEY_LOCAL_MACHINE, kMakerKey); }

    std::string excelFolder;  // without trailing backslash; the settings hold it with one
    std::string excelStartup, userStartup;
    std::string sharedData, makerFolder, installFolder, samples;
    std::string uninstallFolder, uninstallShortcut, desktopShortcut, packageManager;
};

}  // namespace jxtest
