// The installer's procedure against the real registry, files, processes and shell links, with its
// window replaced by a recorder that also answers the running-Excel test: the start-up's question
// and Excel search, the base folder and the outside folder chooser, the settings, files and
// shortcuts of first and later installs, and bad input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account.h"
#include "build_config.h"
#include "files.h"
#include "messages.h"
#include "install.h"
#include "ownership.h"
#include "removal.h"
#include "links.h"
#include "quicksetup_world.h"
#include "settings.h"
#include "text.h"
#include "unchangeable.h"
#include "unix_programs.h"
#include "waits.h"
#include "wide.h"

namespace {

using namespace jxtest;

struct Opened {
    std::string target, parameters;
    std::string workingFolder;  // empty: the installer's
    bool operator==(const Opened&) const = default;
};
void PrintTo(const Opened& o, std::ostream* os) {
    *os << "open \"" << o.target << "\" \"" << o.parameters << "\" in \"" << o.workingFolder << "\"";
}

// The window as the procedure sees it: the running-Excel test answers from a script (then "not
// running"); everything done to the window and every shell start is recorded.
class RecordingView : public quicksetup::SetupView {
public:
    std::vector<int> excelOpen;
    std::vector<std::string> events;
    std::vector<Opened> opened;

    int IsExcelOpen() override {
        const int answer = asked_ < excelOpen.size() ? excelOpen[asked_] : 0;
        ++asked_;
        events.push_back(answer ? "Excel open" : "Excel closed");
        return answer;
    }
    void MakeTopmost() override { events.push_back("topmost"); }
    void DropTopmost() override { events.push_back("not topmost"); }
    void Open(const std::string& target, const std::string& parameters, const std::string& workingFolder) override {
        opened.push_back({target, parameters, workingFolder});
        events.push_back("open");
    }

private:
    size_t asked_ = 0;
};

const std::vector<std::string> kCompleteRun = {"topmost", "Excel closed", "not topmost", "open"};

std::string ErrorPage() { return std::string(JX_VENDOR_HOST) + "/products/JX-Viruv_install_error.html"; }

// The error page opens in the system folder: the browser, which lives on, keeps no folder of the
// installer's in use (the download removes the folder it started the installer in).
Opened ErrorPageOpened() {
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    return {ErrorPage(), "", jx::WideToUtf8(std::wstring_view(system, n))};
}

class SetupLogic : public VededWorld {
protected:
    void SetUp() override {
        VededWorld::SetUp();
        jx::SetWaitRecorder([this](int ms) { waits.push_back(ms); });
    }
    void TearDown() override {
        jx::SetWaitRecorder(nullptr);
        VededWorld::TearDown();
    }

    // Runs the procedure as the window does, started in the source folder; each run is a program
    // of its own, so the process-wide settings state starts afresh.
    void Run() {
        view = RecordingView();
        view.excelOpen = excelOpen;
        ASSERT_TRUE(SetCurrentDirectoryA(source.c_str()));
        jx::ResetSettingsState();
        jx::ResetMessageLevel();
        dateBefore = jx::GetInstallDateString();
        exitCode = quicksetup::RunSetup(view);
        dateAfter = jx::GetInstallDateString();
    }

    Opened Workbook(const std::string& base) const { return {base + "\\VORN\\JxViruv\\JX-Veded.xls", "JXViruv.xls", {}}; }

    // Puts a file where the install will copy one, with a time relative to the source's.
    void PlaceTarget(const std::string& path, const std::string& content, long long secondsFromSource) {
        MakeFolders(path.substr(0, path.find_last_of('\\')));
        WriteTextFile(path, content);
        SetWriteTime(path, kSourceTime + secondsFromSource);
    }

    std::vector<int> excelOpen;  // the running-Excel test's answers for the next run
    RecordingView view;
    int exitCode = -1;
    std::vector<int> waits;
    std::string dateBefore, dateAfter;
};

// ---- A first install and later runs -------------------------------------------------------------

TEST_F(SetupLogic, FirstInstallPlacesSettingsFilesAndShortcutsAndOpensTheWorkbook) {
    // Dode is active and its add-in lies in the user's XLSTART folder: the install brings it into
    // Excel's start-up folder with the common add-in.
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXCalc", "Installfolder", Path("Dode"));
    MakeFolders(userXLStart);
    WriteTextFile(userXLStart + "\\JXCalc.xla", "Dode's add-in");
    WriteTextFile(userXLStart + "\\JXCommon.xla", "the common add-in");
    const auto sourceBefore = Contents(source);

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(view.events, kCompleteRun);
    EXPECT_TRUE(Boxes().shown().empty());
    EXPECT_TRUE(waits.empty()) << "the installer waits for the folder chooser only, never a fixed time";
    ExpectFirstInstall(sharedData, dateBefore, dateAfter);
    EXPECT_EQ(ReadTextFile(excel12 + "\\XLStart\\JXCalc.xla"), "Dode's add-in");
    EXPECT_EQ(ReadTextFile(excel12 + "\\XLStart\\JXCommon.xla"), "the common add-in");
    EXPECT_EQ(Listing(excel12 + "\\XLStart"),
              (std::set<std::string>{"JXViruv.xla", "JXPause.xla", "JXCalc.xla", "JXCommon.xla"}));
    // The workbook is the copy in the install folder, and Excel starts in that folder.
    EXPECT_EQ(view.opened, std::vector<Opened>{Workbook(sharedData)});
    EXPECT_EQ(jx::CurrentFolder(), installFolder);
    EXPECT_EQ(Contents(source), sourceBefore) << "the source folder is only read";
}

// A deployment tool installs as the system account, whose profile no user sees: the desktop
// shortcut goes on the public desktop, and the system account's own XLSTART folder is neither
// filled with the add-ins nor taken as a user's folder whose add-ins come along into Excel's.
TEST_F(SetupLogic, AsTheSystemAccountTheShortcutIsPublicAndNoUsersFolderIsMirrored) {
    jx::SetTokenFactsOverride(jx::TokenFacts{true, false});
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXCalc", "Installfolder", Path("Dode"));
    MakeFolders(userXLStart);
    WriteTextFile(userXLStart + "\\JXCalc.xla", "an earlier release's copy in the system profile");

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(view.events, kCompleteRun);
    EXPECT_TRUE(Boxes().shown().empty());
    ExpectDesktopShortcutAt(publicDesktop + "\\ZI-Vuvoridi Pause.lnk", sharedData);
    EXPECT_FALSE(Exists(DesktopShortcut()));
    EXPECT_EQ(Listing(excel12 + "\\XLStart"), (std::set<std::string>{"JXViruv.xla", "JXPause.xla"}));
    EXPECT_EQ(Listing(userXLStart), std::set<std::string>{"JXCalc.xla"});
    EXPECT_EQ(MakerValue("StartUpExcel"), "<missing>");
    EXPECT_EQ(Value("Installfolder"), installFolder);
    ExpectAppsEntry(HKEY_LOCAL_MACHINE, installFolder);
}

// A user without administrator rights on today's machine: Office 16 in Program Files, whose
// start-up folder this user may read and not change (an unchangeable folder plays it), and the
// settings at the user root, as the "CurrentUserSecurity" switch gives them. The add-ins go into
// the user's own XLSTART folder, where this user's Excel loads them; Excel's folder stays as it was.
TEST_F(SetupLogic, AStandardUserOnOfficeSixteenGetsTheAddinsInTheirOwnStartupFolder) {
    DeleteWorldKeys();
    const std::string office16 = Path("Program Files\\Microsoft Office\\root\\Office16");
    const std::string excelsStartup = office16 + "\\XLSTART";
    MakeFolders(excelsStartup);
    WriteTextFile(excelsStartup + "\\Personal.xlsb", "administrator");
    RegisterOffice(16, office16 + "\\", kView64);
    RegSet(HKEY_LOCAL_MACHINE, "Software\\Test", "CurrentUserSecurity", "1");
    // Dode is active for this user: the copy of the user's add-ins into Excel's folder is refused.
    RegSet(HKEY_CURRENT_USER, "Software\\VORN\\JXCalc", "Installfolder", Path("Dode"));
    MakeFolders(userXLStart);
    WriteTextFile(userXLStart + "\\JXCalc.xla", "Dode's add-in");
    UnchangeableFolder unchangeable(excelsStartup);
    ASSERT_TRUE(unchangeable.made());

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(view.events, kCompleteRun);
    EXPECT_TRUE(Boxes().shown().empty());
    for (const char* addin : {"JXViruv.xla", "JXPause.xla"})
        EXPECT_EQ(ReadTextFile(userXLStart + "\\" + addin), FromSource(addin)) << addin;
    EXPECT_EQ(ReadTextFile(userXLStart + "\\JXCalc.xla"), "Dode's add-in");
    EXPECT_EQ(Listing(excelsStartup), std::set<std::string>{"Personal.xlsb"});
    const char* const veded = "Software\\VORN\\JXViruv";
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, veded, "Installfolder"), installFolder);
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, veded, "ExcelFolder"), office16 + "\\");
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, "Software\\VORN", "StartUpExcel"), userXLStart);
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\VORN")) << "nothing written at the machine root";
    ExpectAppsEntry(HKEY_CURRENT_USER, installFolder);
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kVededAppsEntry, kView32));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kVededAppsEntry, kView64));
    EXPECT_EQ(Listing(installFolder), FullInstallFolder());
    EXPECT_EQ(view.opened, std::vector<Opened>{Workbook(sharedData)});
}

// A user whose profile folder is outside the ANSI code page ("C:\users\Łukasz"), with Excel in a
// folder outside it too: the same first install, its copies, settings and shortcuts where they
// belong (through an ANSI form they would land in "?ukasz", or nowhere).
class SetupOutsideTheCodePage : public SetupLogic {
protected:
    SetupOutsideTheCodePage() { userName = kUserOutsideCodePage; }
    void SetUp() override {
        SetupLogic::SetUp();
        DeleteRegTree(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Office\\12.0\\Excel\\InstallRoot");
        excel12 = Path("Biuro \xC5\x81ukasza\\Office12");
        MakeFolders(excel12 + "\\XLStart");
        RegisterOffice(12, excel12 + "\\");
        ASSERT_TRUE(OutsideAnsiCodePage(excel12) && OutsideAnsiCodePage(userXLStart));
    }
};

TEST_F(SetupOutsideTheCodePage, FirstInstallPlacesSettingsFilesAndShortcutsForTheUserAndExcel) {
    MakeFolders(userXLStart);
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXCalc", "Installfolder", Path("Dode"));
    WriteTextFile(userXLStart + "\\JXCalc.xla", "Dode's add-in");
    ASSERT_NO_FATAL_FAILURE(Run());
    EXPECT_EQ(view.events, kCompleteRun);
    EXPECT_TRUE(Boxes().shown().empty());
    ExpectFirstInstall(sharedData, dateBefore, dateAfter);
    EXPECT_EQ(ReadTextFile(excel12 + "\\XLStart\\JXCalc.xla"), "Dode's add-in");
    EXPECT_EQ(view.opened, std::vector<Opened>{Workbook(sharedData)});
}

TEST_F(SetupOutsideTheCodePage, AProfileFolderAsTheBaseFolderTakesTheProduct) {
    // The shared data folder refuses new files: the install goes into the user's profile folder.
    RefuseWrites(sharedData);
    ASSERT_NO_FATAL_FAILURE(Run());
    EXPECT_TRUE(Boxes().shown().empty());
    ExpectFirstInstall(userProfile, dateBefore, dateAfter);
    EXPECT_EQ(view.opened, std::vector<Opened>{Workbook(userProfile)});
}

TEST_F(SetupLogic, ASecondRunKeepsTheFirstInstallValuesAndRefreshesTheFiles) {
    ASSERT_NO_FATAL_FAILURE(Run());
    // What the first install recorded, and the user's own choices and changes since.
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", "Installed", "01/02/2003");
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", "IDate", "01/02/2003");
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", "FirstTime", "was the first");
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", "BestPct", "0");
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", "VersionCtrl", "6.0");
    PlaceTarget(installFolder + "\\ChartDeck.xls", "the user's chart deck", 500);
    // A new release in the source folder, newer than the first.
    for (const auto& name : kVededSourceFiles) {
        PlaceSource(name, name + " second release");
        SetWriteTime(source + "\\" + name, kSourceTime + 100);
    }

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(view.events, kCompleteRun);
    EXPECT_TRUE(Boxes().shown().empty());
    EXPECT_EQ(Value("Installfolder"), installFolder);
    EXPECT_EQ(Value("Installed"), "01/02/2003");
    EXPECT_EQ(Value("IDate"), "01/02/2003");
    EXPECT_EQ(Value("FirstTime"), "was the first");
    EXPECT_EQ(Value("BestPct"), "0") << "a value the user set, even 0, stays";
    EXPECT_EQ(Value("VersionCtrl"), "7.1");
    for (const char* file : {"JX-Veded.xls", "JX-Viruv1.xls", "ChartDeck1.xls", "JXViruvDel.exe", "JXViruvDelete.exe"})
        EXPECT_NE(ReadTextFile(installFolder + "\\" + file).find("second release"), std::string::npos) << file;
    EXPECT_EQ(ReadTextFile(installFolder + "\\ChartDeck.xls"), "the user's chart deck") << "newer than the source";
    EXPECT_EQ(ReadTextFile(installFolder + "\\ViruvWords.xls"), "ViruvWords.xls second release");
    EXPECT_EQ(ReadTextFile(sharedData + "\\JXPackages.exe"), "JXPackages.exe second release");
    for (const char* addin : {"JXViruv.xla", "JXPause.xla"}) {
        EXPECT_EQ(ReadTextFile(excel12 + "\\XLStart\\" + addin), std::string(addin) + " second release");
        EXPECT_EQ(ReadTextFile(userXLStart + "\\" + addin), std::string(addin) + " second release");
    }
    EXPECT_EQ(Listing(sharedData), FullBaseFolder());
}

TEST_F(SetupLogic, AReinstallKeepsTheRecordedFolderWhichTheUninstallShortcutFollows) {
    ASSERT_NO_FATAL_FAILURE(Run());
    // Since the first install the shared data folder has stopped taking new files.
    RefuseWrites(sharedData);

    ASSERT_NO_FATAL_FAILURE(Run());

    const std::string profileInstall = userProfile + "\\VORN\\JxViruv";
    EXPECT_EQ(Value("Installfolder"), installFolder);
    EXPECT_EQ(ReadLink(UninstallShortcut()).target, installFolder + "\\JXViruvDelete.exe");
    EXPECT_EQ(ReadTextFile(profileInstall + "\\JXViruvDelete.exe"), FromSource("JXViruvDelete.exe"));
    EXPECT_EQ(ReadTextFile(userProfile + "\\JXPackages.exe"), FromSource("JXPackages.exe"));
    EXPECT_EQ(view.opened, std::vector<Opened>{Workbook(userProfile)});
    ExpectDesktopShortcut(userProfile);
}

// Any user may create files in the shared data folder: another user's program already there under
// the package manager's name stays (this user can neither replace nor remove it), and no shortcut
// leads to it; the copy in the install folder, which the launcher compares it with, is the
// source's. A read-only file, which the superuser the tests run as may remove, makes way.
TEST_F(SetupLogic, AnotherUsersProgramInThePackageManagersPlaceGetsNoShortcut) {
    for (const bool unchangeable : {true, false}) {
        SCOPED_TRACE(unchangeable ? "unchangeable" : "read-only");
        const std::string planted = sharedData + "\\JXPackages.exe";
        MakeFolders(sharedData);
        WriteTextFile(planted, "another user's program");
        DeleteFileA(DesktopShortcut().c_str());
        {
            std::unique_ptr<UnchangeableFile> mark;
            if (unchangeable) {
                mark = std::make_unique<UnchangeableFile>(planted);
                ASSERT_TRUE(mark->made());
            } else {
                SetFileAttributesA(planted.c_str(), FILE_ATTRIBUTE_READONLY);
            }
            ASSERT_NO_FATAL_FAILURE(Run());
            EXPECT_EQ(ReadTextFile(planted), unchangeable ? "another user's program" : FromSource("JXPackages.exe"));
        }
        SetFileAttributesA(planted.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_TRUE(Boxes().shown().empty());
        EXPECT_EQ(ReadTextFile(installFolder + "\\JXPackages.exe"), FromSource("JXPackages.exe"));
        if (unchangeable) {
            EXPECT_FALSE(Exists(DesktopShortcut()));
        } else {
            ExpectDesktopShortcut(sharedData);
        }
        // The rest of the install as always.
        EXPECT_EQ(Value("Installfolder"), installFolder);
        EXPECT_EQ(view.opened.back(), Workbook(sharedData));
    }
}

// ---- The family's folders in the shared data folder ---------------------------------------------

// Folders made in the shared data folder, where any user may create files, get the family's own
// access list; made in the profile folder, they keep what they inherit.
TEST_F(SetupLogic, TheFamilysFoldersInTheSharedDataFolderAreMadeWithAListOfTheirOwn) {
    ASSERT_NO_FATAL_FAILURE(Run());
    EXPECT_EQ(exitCode, 0);
    for (const std::string& folder : {sharedData + "\\VORN", installFolder, installFolder + "\\Samples"}) {
        EXPECT_TRUE(Exists(folder)) << folder;
        EXPECT_FALSE(EveryoneHasAnAccessEntry(folder)) << folder;
    }
    EXPECT_TRUE(EveryoneHasAnAccessEntry(sharedData)) << "the check itself would prove nothing";
}

TEST_F(SetupLogic, TheFamilysFoldersInTheProfileFolderKeepTheirInheritedList) {
    RefuseWrites(sharedData);
    ASSERT_NO_FATAL_FAILURE(Run());
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(EveryoneHasAnAccessEntry(userProfile + "\\VORN\\JxViruv"));
}

// An install made before the list, in folders this user made: the same folders, given the list.
// (Wine takes the call and keeps nothing of it: the call is what can be seen.)
TEST_F(SetupLogic, FoldersOfAnEarlierInstallAreGivenTheList) {
    const std::vector<std::string> folders = {sharedData + "\\VORN", installFolder, installFolder + "\\Samples"};
    MakeFolders(folders.back());
    std::vector<std::string> protectedFolders;
    jx::SetProtectionRecorder([&](const std::string& folder) { protectedFolders.push_back(folder); });
    ASSERT_NO_FATAL_FAILURE(Run());
    jx::SetProtectionRecorder(nullptr);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(protectedFolders, folders);
    ExpectFirstInstall(sharedData, dateBefore, dateAfter);
}

// The programs others start from the family's folders, planted by another user of the machine.
const char* const kPlantedPrograms[] = {"JXViruvDel.exe", "JXViruvDelete.exe", "JXPackages.exe"};
const char* const kPlant = "another user's program";

struct ForeignFolderCase {
    const char* name;
    const char* folder;  // below the shared data folder, made in advance by another user
    bool quiet;
};
void PrintTo(const ForeignFolderCase& c, std::ostream* os) { *os << c.name; }

class SetupInAnotherUsersFolder : public SetupLogic, public testing::WithParamInterface<ForeignFolderCase> {};

// Another user made a folder of the family's first, with programs under the family's names: the
// install writes nothing into it, starts no chooser, and ends as with a folder it cannot use.
// Nothing then leads to a plant: no install folder is recorded (the Uninstall button and the
// launcher have none), no desktop shortcut, no package manager in the shared data folder.
TEST_P(SetupInAnotherUsersFolder, IsRefusedAndNothingLeadsToWhatIsThere) {
    const ForeignFolderCase& c = GetParam();
    const std::string foreign = sharedData + "\\" + c.folder;
    MakeFolders(foreign);
    for (const char* program : kPlantedPrograms) WriteTextFile(foreign + "\\" + program, kPlant);
    ASSERT_TRUE(CopyFileA((ToolsFolder() + "\\standin.exe").c_str(), (source + "\\InstallDir.exe").c_str(), FALSE));
    ASSERT_TRUE(GiveToAnotherUser(foreign));
    const std::set<std::string> before = Listing(sharedData + "\\VORN");
    if (!c.quiet) Boxes().Answer(IDOK);
    jx::SetQuiet(c.quiet);

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(exitCode, 1603);
    if (!c.quiet) {
        ASSERT_EQ(Boxes().shown().size(), 1u);
        EXPECT_EQ(Boxes().shown()[0].text, "Not able to Install in the designated folder");
        EXPECT_EQ(Boxes().shown()[0].caption, "JX-Veded Not Installed");
    }
    EXPECT_EQ(view.opened, std::vector<Opened>{ErrorPageOpened()});
    ExpectOnlyStartUpValues();
    EXPECT_FALSE(Exists(source + "\\InstallDir.started")) << "the chooser cannot mend another user's folder";
    EXPECT_EQ(Listing(sharedData + "\\VORN"), before) << "nothing written, not even a probe";
    for (const char* program : kPlantedPrograms) EXPECT_EQ(ReadTextFile(foreign + "\\" + program), kPlant);
    EXPECT_EQ(jx::InstalledPackageManager(), "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Folders, SetupInAnotherUsersFolder,
    testing::Values(ForeignFolderCase{"MakersFolder", "VORN", false},
                    ForeignFolderCase{"InstallFolder", "VORN\\JxViruv", false},
                    ForeignFolderCase{"SamplesFolder", "VORN\\JxViruv\\Samples", false},
                    ForeignFolderCase{"QuietlyMakersFolder", "VORN", true},
                    ForeignFolderCase{"QuietlyInstallFolder", "VORN\\JxViruv", true}),
    [](const testing::TestParamInfo<ForeignFolderCase>& info) { return std::string(info.param.name); });
// clang-format on

// The folders are this user's, but another user put programs in them before they were protected,
// and this user may not remove them: they stay another user's, are never taken for the install's
// programs, and the install says it did not work.
TEST_F(SetupLogic, ProgramsAnotherUserLeftInTheInstallFolderAreNotTakenForOurs) {
    MakeFolders(installFolder);
    std::vector<std::unique_ptr<UnchangeableFile>> marks;
    for (const char* program : kPlantedPrograms) {
        const std::string planted = installFolder + "\\" + program;
        WriteTextFile(planted, kPlant);
        ASSERT_TRUE(GiveToAnotherUser(planted));
        marks.push_back(std::make_unique<UnchangeableFile>(planted));
        ASSERT_TRUE(marks.back()->made());
    }

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(exitCode, 1603);
    for (const char* program : kPlantedPrograms) {
        EXPECT_EQ(ReadTextFile(installFolder + "\\" + program), kPlant) << program;
        EXPECT_FALSE(jx::IsFamilyFile(installFolder + "\\" + program, "test")) << program;
    }
    marks.clear();
}

// Another user's programs that this user may remove (the folder is this user's) are replaced by
// the install's own.
TEST_F(SetupLogic, ProgramsAnotherUserLeftInOurFolderAreReplaced) {
    MakeFolders(installFolder);
    for (const char* program : kPlantedPrograms) {
        WriteTextFile(installFolder + "\\" + program, kPlant);
        ASSERT_TRUE(GiveToAnotherUser(installFolder + "\\" + program));
    }

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(exitCode, 0);
    for (const char* program : kPlantedPrograms) {
        EXPECT_EQ(ReadTextFile(installFolder + "\\" + program), FromSource(program)) << program;
        EXPECT_TRUE(jx::IsFamilyFile(installFolder + "\\" + program, "test")) << program;
    }
}

// An administrator's protected maker folder takes no folder of a standard user's: for that user it
// is a shared data folder that refuses a test write, and the product goes into the profile folder.
TEST_F(SetupLogic, AMakersFolderThisUserCannotChangeSendsTheInstallToTheProfile) {
    const std::string makers = sharedData + "\\VORN";
    MakeFolders(makers + "\\Dode");
    WriteTextFile(makers + "\\Dode\\jxcalc.xla", "Dode's add-in");
    {
        UnchangeableFolder unchangeable(makers);
        ASSERT_TRUE(unchangeable.made());
        ASSERT_NO_FATAL_FAILURE(Run());
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(Boxes().shown().empty());
    ExpectFirstInstall(userProfile, dateBefore, dateAfter);
    EXPECT_EQ(Listing(makers), (std::set<std::string>{"Dode", "Dode\\jxcalc.xla"}));
}

TEST_F(SetupLogic, ReinstallingAPausedVededIsAFirstInstall) {
    const std::string oldFolder = Path("Old\\VORN\\JxViruv");
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", "Installfolder", "");
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", "Installfolder1", oldFolder);
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", "Installed", "01/02/2003");
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", "FirstTime", "0");

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(Value("Installfolder"), installFolder);
    EXPECT_EQ(Value("Installfolder1"), oldFolder) << "not the installer's value";
    EXPECT_EQ(Value("FirstTime"), "1");
    for (const char* date : {"Installed", "IDate"})
        EXPECT_TRUE(Value(date) == dateBefore || Value(date) == dateAfter) << date << " = " << Value(date);
    EXPECT_EQ(ReadLink(UninstallShortcut()).target, installFolder + "\\JXViruvDelete.exe");
}

// ---- Files that are there already ---------------------------------------------------------------

struct TargetCase {
    const char* name;
    long long secondsFromSource;  // the existing target's time against the source's
    bool whenNewerReplaced;       // what the newer-file rule does with it
};
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class SetupExistingTargets : public SetupLogic, public testing::WithParamInterface<TargetCase> {};

// Every place the install copies to, already holding a file: "always" replaces it, "when newer"
// only an older one.
TEST_P(SetupExistingTargets, AreReplacedAlwaysOrOnlyWhenOlder) {
    struct Target {
        std::string path;
        const char* source;
        bool always;
    };
    const std::string xl = excel12 + "\\XLStart\\";
    const std::string in = installFolder + "\\";
    const std::vector<Target> targets = {
        {xl + "JXViruv.xla", "JXViruv.xla", true},
        {xl + "JXPause.xla", "JXPause.xla", false},
        {userXLStart + "\\JXViruv.xla", "JXViruv.xla", false},
        {userXLStart + "\\JXPause.xla", "JXPause.xla", false},
        {in + "JX-Veded.xls", "JX-Viruv_T.xls", true},
        {in + "JX-Viruv1.xls", "JX-Viruv_T.xls", true},
        {in + "ChartDeck1.xls", "ChartDeck.xls", true},
        {in + "ChartDeck.xls", "ChartDeck.xls", false},
        {in + "JXViruvDel.exe", "JXViruvDel.exe", true},
        {in + "JXViruvDelete.exe", "JXViruvDelete.exe", true},
        {in + "JXPackages.exe", "JXPackages.exe", true},
        {sharedData + "\\JXPackages.exe", "JXPackages.exe", true},
        {in + "ViruvWords.xls", "ViruvWords.xls", false},
        {in + "Samples\\QB_One.xls", "QB_One.xls", true},
    };
    const TargetCase& c = GetParam();
    for (const Target& t : targets) PlaceTarget(t.path, "there before", c.secondsFromSource);

    ASSERT_NO_FATAL_FAILURE(Run());

    for (const Target& t : targets) {
        const bool replaced = t.always || c.whenNewerReplaced;
        EXPECT_EQ(ReadTextFile(t.path), replaced ? FromSource(t.source) : "there before") << t.path;
    }
    EXPECT_TRUE(Boxes().shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Times, SetupExistingTargets,
                         testing::Values(TargetCase{"Older", -60, true}, TargetCase{"SameTime", 0, false},
                                         TargetCase{"Newer", 60, false}),
                         [](const testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

TEST_F(SetupLogic, TheDeveloperSwitchKeepsTheUsersFolderButNotExcelsFromTheAddins) {
    RegSet(HKEY_LOCAL_MACHINE, "Software\\Test", "TamskNoXLA", "1");
    ASSERT_NO_FATAL_FAILURE(Run());
    for (const char* addin : {"JXViruv.xla", "JXPause.xla"}) {
        EXPECT_FALSE(Exists(userXLStart + "\\" + addin)) << addin;
        EXPECT_EQ(ReadTextFile(excel12 + "\\XLStart\\" + addin), FromSource(addin)) << addin;
    }
}

// ---- Excel running, Excel found -----------------------------------------------------------------

struct ExcelOpenCase {
    const char* name;
    std::vector<int> excelOpen;  // the running-Excel test's answers
    std::vector<int> answers;    // the user's answers to the question
    bool installs;
};
void PrintTo(const ExcelOpenCase& c, std::ostream* os) { *os << c.name; }

class SetupWhileExcelIsOpen : public SetupLogic, public testing::WithParamInterface<ExcelOpenCase> {};

TEST_P(SetupWhileExcelIsOpen, YesAsksAgainUntilExcelIsClosedAndNoChangesNothing) {
    const ExcelOpenCase& c = GetParam();
    excelOpen = c.excelOpen;
    for (int answer : c.answers) Boxes().Answer(answer);
    const auto allUsersBefore = Listing(allUsers);

    ASSERT_NO_FATAL_FAILURE(Run());

    ASSERT_EQ(Boxes().shown().size(), c.answers.size());
    for (const ShownBox& box : Boxes().shown()) {
        EXPECT_EQ(box.text, "Excel is open - close Excel and click 'Yes' to Install!");
        EXPECT_EQ(box.caption, "JX-Veded Setup");
        EXPECT_EQ(box.buttons(), (UINT)MB_YESNO);
        EXPECT_EQ(box.defaultButton(), (UINT)MB_DEFBUTTON1);
    }
    if (c.installs) {
        EXPECT_EQ(Value("Installfolder"), installFolder);
        EXPECT_EQ(view.events.back(), "open");
    } else {
        EXPECT_FALSE(AnySettings());
        EXPECT_EQ(Listing(allUsers), allUsersBefore);
        EXPECT_TRUE(view.opened.empty());
        EXPECT_EQ(view.events.back(), "Excel open") << "the run ends at the answer";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Answers, SetupWhileExcelIsOpen,
    testing::Values(ExcelOpenCase{"YesUntilExcelIsClosed", {1, 1, 0}, {IDYES, IDYES}, true},
                    ExcelOpenCase{"NoAtOnce", {1}, {IDNO}, false},
                    ExcelOpenCase{"NoAfterYes", {1, 1, 1}, {IDYES, IDNO}, false}),
    [](const testing::TestParamInfo<ExcelOpenCase>& info) { return std::string(info.param.name); });
// clang-format on

struct Registration {
    int version;
    REGSAM view;
    const char* folder;  // in the scratch folder; null: the value is a number, not text
};

struct ExcelSearchCase {
    const char* name;
    std::vector<Registration> registered;
    const char* found;  // the folder that wins; null: no Excel; "": an unreadable value ends the search
};
void PrintTo(const ExcelSearchCase& c, std::ostream* os) { *os << c.name; }

class SetupExcelSearch : public SetupLogic, public testing::WithParamInterface<ExcelSearchCase> {};

TEST_P(SetupExcelSearch, TakesTheNewestOfficeFromSixteenToEightInEitherView) {
    const ExcelSearchCase& c = GetParam();
    DeleteWorldKeys();
    for (const Registration& r : c.registered) {
        const std::string key = "Software\\Microsoft\\Office\\" + std::to_string(r.version) + ".0\\Excel\\InstallRoot";
        if (!r.folder) {
            RegSetDword(HKEY_LOCAL_MACHINE, key, "Path", 1, r.view);
            continue;
        }
        MakeFolders(Path(r.folder) + "\\XLStart");
        RegisterOffice(r.version, Path(r.folder) + "\\", r.view);
    }
    // A start-up folder at the root of the drive, which an unreadable Excel folder must not lead to.
    PlacedFiles placed;
    placed.Folder("C:\\XLStart");
    const auto rootStartUpBefore = Listing("C:\\XLStart");
    if (!c.found) Boxes().Answer(IDOK);

    ASSERT_NO_FATAL_FAILURE(Run());

    if (!c.found) {
        ASSERT_EQ(Boxes().shown().size(), 1u);
        EXPECT_EQ(Boxes().shown()[0].text, "Unable to Identify valid Excel Version");
        EXPECT_EQ(Boxes().shown()[0].caption, "JXTest") << "the program's own title";
        EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_OK);
        EXPECT_EQ(Boxes().shown()[0].icon(), 0u) << "a plain box";
        EXPECT_FALSE(AnySettings());
        EXPECT_TRUE(view.opened.empty());
        return;
    }
    EXPECT_TRUE(Boxes().shown().empty());
    const std::string folder = *c.found ? Path(c.found) + "\\" : "";
    EXPECT_EQ(Value("ExcelFolder"), folder);
    EXPECT_EQ(MakerValue("ExcelFolder"), folder);
    EXPECT_EQ(Value("Installfolder"), installFolder) << "the install goes on";
    EXPECT_EQ(ReadTextFile(userXLStart + "\\JXViruv.xla"), FromSource("JXViruv.xla"));
    for (const Registration& r : c.registered) {
        if (!r.folder) continue;
        const bool chosen = std::string(r.folder) == c.found;
        EXPECT_EQ(Exists(Path(r.folder) + "\\XLStart\\JXViruv.xla"), chosen) << r.folder;
    }
    EXPECT_EQ(Listing("C:\\XLStart"), rootStartUpBefore);
}

constexpr REGSAM k32 = kView32, k64 = kView64;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Offices, SetupExcelSearch,
    testing::Values(
        ExcelSearchCase{"TwelveOverEleven", {{11, k32, "Office11"}, {12, k32, "Office12"}}, "Office12"},
        ExcelSearchCase{"SixteenIsTheNewestLooked", {{15, k32, "Office15"}, {16, k32, "Office16"}}, "Office16"},
        ExcelSearchCase{"MicrosoftThreeSixtyFiveSixtyFourBit", {{12, k32, "Office12"}, {16, k64, "Office16"}},
                        "Office16"},
        ExcelSearchCase{"EightIsTheOldestLooked", {{17, k32, "Office17"}, {8, k32, "Office8"}}, "Office8"},
        ExcelSearchCase{"SeventeenIsNotLooked", {{17, k32, "Office17"}, {17, k64, "Office17x64"}}, nullptr},
        ExcelSearchCase{"SevenIsNotLooked", {{7, k32, "Office7"}}, nullptr},
        ExcelSearchCase{"NoneRegistered", {}, nullptr},
        ExcelSearchCase{"SixtyFourBitOffice", {{14, k64, "Office14"}}, "Office14"},
        ExcelSearchCase{"HigherVersionInEitherView", {{12, k32, "Office12"}, {14, k64, "Office14"}}, "Office14"},
        ExcelSearchCase{"ThirtyTwoBitViewFirst", {{12, k64, "Office12x64"}, {12, k32, "Office12"}}, "Office12"},
        // A "Path" that is not text ends the search with no folder; the install goes on without
        // Excel's start-up folder.
        ExcelSearchCase{"UnreadableNewestEndsTheSearch", {{14, k32, nullptr}, {12, k32, "Office12"}}, ""}),
    [](const testing::TestParamInfo<ExcelSearchCase>& info) { return std::string(info.param.name); });
// clang-format on

struct WarningCase {
    const char* name;
    const char* key;
    const char* value;
    const char* text;
};
void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class SetupExcel2007 : public SetupLogic, public testing::WithParamInterface<WarningCase> {};

TEST_P(SetupExcel2007, TheWarningIsShownAndTheInstallGoesOn) {
    const WarningCase& c = GetParam();
    RegSet(HKEY_LOCAL_MACHINE, c.key, c.value, c.text);
    Boxes().Answer(IDOK);

    ASSERT_NO_FATAL_FAILURE(Run());

    ASSERT_EQ(Boxes().shown().size(), 1u);
    EXPECT_EQ(Boxes().shown()[0].text, "Visit Web Site for Information on Using VORN Add-ins with Excel 2007");
    EXPECT_EQ(Boxes().shown()[0].caption, "Install Warning for Excel 2007");
    EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_OK);
    EXPECT_EQ(Value("Installfolder"), installFolder);
    EXPECT_EQ(view.events, kCompleteRun);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Reasons, SetupExcel2007,
    testing::Values(WarningCase{"OfficeNoTwelve", "Software\\VORN\\JXViruv", "OfficeNo", "12"},
                    WarningCase{"Office12Flag", "Software\\Test", "Office12Flag", "1"}),
    [](const testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---- The base folder ----------------------------------------------------------------------------

TEST_F(SetupLogic, ASharedDataFolderThatRefusesWritesSendsTheInstallToTheUsersProfile) {
    RefuseWrites(sharedData);

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_TRUE(Boxes().shown().empty());
    ExpectFirstInstall(userProfile, dateBefore, dateAfter);
    EXPECT_EQ(Listing(sharedData), std::set<std::string>{"x_10"});
    EXPECT_EQ(view.opened, std::vector<Opened>{Workbook(userProfile)});
}

// An unset ALLUSERSPROFILE makes the shared data folder "\\Application Data" on the current drive.
// An install there would record an "Installfolder" relative to whatever drive a later program
// runs on, which the uninstaller rightly refuses to empty: the user's profile is chosen instead.
TEST_F(SetupLogic, AnUnsetAllUsersProfileSendsTheInstallToTheUsersProfile) {
    const std::string relativeShared = source.substr(0, 2) + "\\Application Data";
    const bool existedBefore = Exists(relativeShared);
    SetEnvironmentVariableA("ALLUSERSPROFILE", nullptr);

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_TRUE(Boxes().shown().empty());
    const std::string install = userProfile + "\\VORN\\JxViruv";
    EXPECT_EQ(Value("Installfolder"), install);
    EXPECT_TRUE(Exists(install + "\\JX-Veded.xls"));
    EXPECT_TRUE(Exists(userProfile + "\\JXPackages.exe"));
    EXPECT_EQ(view.opened, std::vector<Opened>{Workbook(userProfile)});
    // Nothing was probed or placed on the current drive's root.
    for (const char* name : {"x_10", "VORN", "JXPackages.exe"})
        EXPECT_FALSE(Exists(relativeShared + "\\" + name)) << name;
    if (!existedBefore) RemoveDirectoryA(relativeShared.c_str());
    // Without the variable the uninstall shortcut's all-users folder is found from the user's
    // start menu, outside the scratch folder: what the run made there goes again.
    std::string made = Value("AllUserFolder");
    DeleteFileA((made + "\\Uninstall JX-Veded.lnk").c_str());
    for (int level = 0; level < 4 && RemoveDirectoryA(made.c_str()); ++level) made.resize(made.rfind('\\'));
}

enum class Chooser { Missing, InTheSourceFolder, OnTheSearchPath };

struct ChooserCase {
    const char* name;
    Chooser chooser;
};
void PrintTo(const ChooserCase& c, std::ostream* os) { *os << c.name; }

class SetupStillRefused : public SetupLogic, public testing::WithParamInterface<ChooserCase> {
protected:
    void TearDown() override {
        if (!savedPath_.empty()) SetEnvironmentVariableA("PATH", savedPath_.c_str());
        SetupLogic::TearDown();
    }
    // Puts a stand-in program where the installer looks for the folder chooser; answers the mark
    // it leaves when started.
    std::string PlaceChooser(Chooser where, const std::string& tool) {
        if (where == Chooser::Missing) return {};
        std::string folder = source;
        if (where == Chooser::OnTheSearchPath) {
            folder = Path("Tools");
            MakeFolders(folder);
            savedPath_ = jx::GetEnv("PATH");
            SetEnvironmentVariableA("PATH", (folder + ";" + savedPath_).c_str());
        }
        EXPECT_TRUE(CopyFileA((ToolsFolder() + "\\" + tool).c_str(), (folder + "\\InstallDir.exe").c_str(), FALSE));
        return folder + "\\InstallDir.started";
    }

private:
    std::string savedPath_;
};

TEST_P(SetupStillRefused, ABaseFolderRefusedAfterTheChooserEndsTheInstallWithTheMessageAndThePage) {
    RefuseWrites(sharedData);
    RefuseWrites(userProfile);
    const std::string started = PlaceChooser(GetParam().chooser, "standin.exe");
    Boxes().Answer(IDOK);

    ASSERT_NO_FATAL_FAILURE(Run());

    ASSERT_EQ(Boxes().shown().size(), 1u);
    EXPECT_EQ(Boxes().shown()[0].text, "Not able to Install in the designated folder");
    EXPECT_EQ(Boxes().shown()[0].caption, "JX-Veded Not Installed");
    EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_OK);
    EXPECT_EQ(view.opened, std::vector<Opened>{ErrorPageOpened()});
    EXPECT_EQ(view.events, kCompleteRun);
    ExpectOnlyStartUpValues();
    EXPECT_EQ(Listing(sharedData), std::set<std::string>{"x_10"});
    EXPECT_EQ(Listing(userProfile), (std::set<std::string>{"Desktop", "x_10"}));
    if (!started.empty()) {
        // Started once, by its path, with the product's key, and waited for.
        const std::string line = ReadTextFile(started);
        EXPECT_NE(line.find("InstallDir.exe\" JXViruv\r\n"), std::string::npos) << line;
        EXPECT_EQ(line.find("\r\n"), line.size() - 2) << line;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Choosers, SetupStillRefused,
    testing::Values(ChooserCase{"NoChooser", Chooser::Missing},
                    ChooserCase{"InTheSourceFolder", Chooser::InTheSourceFolder},
                    ChooserCase{"OnTheSearchPath", Chooser::OnTheSearchPath}),
    [](const testing::TestParamInfo<ChooserCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(SetupLogic, AChooserThatMakesTheBaseFolderUsableLetsTheInstallGoOnThere) {
    RefuseWrites(sharedData);
    RefuseWrites(userProfile);
    // The chooser frees the profile folder, the base folder the installer tests again.
    ASSERT_TRUE(
        CopyFileA((ToolsFolder() + "\\clearing_standin.exe").c_str(), (source + "\\InstallDir.exe").c_str(), FALSE));
    WriteTextFile(source + "\\InstallDir.clear", "unmark " + userProfile + "\r\n");

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_TRUE(Boxes().shown().empty());
    EXPECT_NE(ReadTextFile(source + "\\InstallDir.started").find("JXViruv"), std::string::npos);
    EXPECT_EQ(Value("Installfolder"), userProfile + "\\VORN\\JxViruv");
    EXPECT_EQ(ReadTextFile(userProfile + "\\VORN\\JxViruv\\JX-Veded.xls"), FromSource("JX-Viruv_T.xls"));
    EXPECT_EQ(view.opened, std::vector<Opened>{Workbook(userProfile)});
}

// ---- Bad input ----------------------------------------------------------------------------------

TEST_F(SetupLogic, WithoutSourceFilesTheInstallStillMakesItsFoldersSettingsAndShortcuts) {
    for (const auto& name : Listing(source)) DeleteFileA((source + "\\" + name).c_str());

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_TRUE(Boxes().shown().empty());
    EXPECT_EQ(Value("Installfolder"), installFolder);
    EXPECT_EQ(Value("VersionCtrl"), "7.1");
    EXPECT_EQ(Listing(sharedData), (std::set<std::string>{"VORN", "VORN\\JxViruv", "VORN\\JxViruv\\Samples"}));
    EXPECT_EQ(Listing(excel12), std::set<std::string>{"XLStart"});
    EXPECT_EQ(ReadLink(UninstallShortcut()).target, installFolder + "\\JXViruvDelete.exe");
    // No package manager was placed, so there is none to lead to.
    EXPECT_FALSE(Exists(DesktopShortcut()));
    EXPECT_EQ(view.opened, std::vector<Opened>{Workbook(sharedData)});
}

TEST_F(SetupLogic, WithoutAProfileVariableNoDesktopShortcutLandsAtTheDriveRoot) {
    SetEnvironmentVariableA("USERPROFILE", nullptr);
    PlacedFiles placed;
    placed.Folder("C:\\Desktop");

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_TRUE(Boxes().shown().empty());
    EXPECT_EQ(Value("Installfolder"), installFolder);
    EXPECT_TRUE(Listing("C:\\Desktop").empty());
    EXPECT_EQ(view.opened, std::vector<Opened>{Workbook(sharedData)});
}

struct LongCase {
    const char* name;
    const char* variable;
    std::vector<std::string> placed;  // where the install may add files in the scratch folder
};
void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

class SetupOverLong : public SetupLogic, public testing::WithParamInterface<LongCase> {};

// A folder variable too long for a Windows path: the paths on it are refused, never cut into
// other paths; the rest of the install goes on and nothing is shown.
TEST_P(SetupOverLong, FolderVariableSkipsItsCopiesAndTheRestGoesOn) {
    const LongCase& c = GetParam();
    SetEnvironmentVariableA(c.variable, Path(std::string(MAX_PATH, 'v')).c_str());
    const auto scratchBefore = Listing(scratch);

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_TRUE(Boxes().shown().empty());
    EXPECT_EQ(Value("Installfolder"), installFolder);
    EXPECT_EQ(ReadTextFile(excel12 + "\\XLStart\\JXViruv.xla"), FromSource("JXViruv.xla"));
    EXPECT_EQ(view.opened, std::vector<Opened>{Workbook(sharedData)});
    std::set<std::string> elsewhere;
    for (const auto& name : Listing(scratch)) {
        if (scratchBefore.count(name)) continue;
        bool expected = false;
        for (const auto& place : c.placed) expected = expected || name.rfind(place, 0) == 0;
        if (!expected) elsewhere.insert(name);
    }
    EXPECT_TRUE(elsewhere.empty()) << testing::PrintToString(elsewhere);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, SetupOverLong,
    testing::Values(LongCase{"AppData", "APPDATA", {"AllUsers\\", "Office12\\", "Profile\\Desktop\\"}},
                    LongCase{"UserProfile", "USERPROFILE", {"AllUsers\\", "Office12\\", "AppData\\"}}),
    [](const testing::TestParamInfo<LongCase>& info) { return std::string(info.param.name); });

TEST_F(SetupLogic, AnOverLongAppDataRecordsNoStartUpFolder) {
    SetEnvironmentVariableA("APPDATA", Path(std::string(MAX_PATH, 'v')).c_str());
    ASSERT_NO_FATAL_FAILURE(Run());
    EXPECT_EQ(MakerValue("StartUpExcel"), "");
    EXPECT_EQ(ReadTextFile(excel12 + "\\XLStart\\JXPause.xla"), FromSource("JXPause.xla"));
}

TEST_F(SetupLogic, AnInstallFolderTooLongForWindowsIsAFolderThatCannotBeUsed) {
    // The shared data folder itself is a usable folder, but the product's files in it would not
    // have a Windows path.
    const std::string prefix = Path("");
    const size_t sharedLength = MAX_PATH - 25;  // room for the probe, not for "\VORN\JXViruv\JXViruvDelete.exe"
    const std::string longAllUsers = prefix + std::string(sharedLength - prefix.size() - 17, 'u');
    const std::string longShared = longAllUsers + "\\Application Data";
    ASSERT_EQ(longShared.size(), sharedLength);
    MakeFolders(longShared);
    ASSERT_TRUE(Exists(longShared));
    SetEnvironmentVariableA("ALLUSERSPROFILE", longAllUsers.c_str());
    MakeFolders(longAllUsers + "\\Start Menu");
    Boxes().Answer(IDOK);

    ASSERT_NO_FATAL_FAILURE(Run());

    ASSERT_EQ(Boxes().shown().size(), 1u);
    EXPECT_EQ(Boxes().shown()[0].text, "Not able to Install in the designated folder");
    EXPECT_EQ(view.opened, std::vector<Opened>{ErrorPageOpened()});
    ExpectOnlyStartUpValues();
    EXPECT_TRUE(Listing(longShared).empty());
}

// ---- What a run tells whoever started it -----------------------------------------------------

enum class Hindrance { None, ExcelRuns, NoExcel, NoFolder };

struct OutcomeCase {
    const char* name;
    bool quiet;
    Hindrance hindrance;
    std::vector<int> answers;  // the boxes' answers, in order
    int exitCode;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

// Every test starts with boxes shown (the clean world sets the unattended switch off).
class SetupOutcome : public SetupLogic, public ::testing::WithParamInterface<OutcomeCase> {};

// Each outcome has its code; an unattended run asks nothing and says nothing, and where Excel
// runs it ends at once instead of asking to close it.
TEST_P(SetupOutcome, EndsWithItsCode) {
    const OutcomeCase& c = GetParam();
    switch (c.hindrance) {
    case Hindrance::None:
        break;
    case Hindrance::ExcelRuns:
        excelOpen = {1, 1, 1};
        break;
    case Hindrance::NoExcel:
        DeleteWorldKeys();
        break;
    case Hindrance::NoFolder:
        RefuseWrites(sharedData);
        RefuseWrites(userProfile);
        break;
    }
    for (int answer : c.answers) Boxes().Answer(answer);
    jx::SetQuiet(c.quiet);

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_EQ(Boxes().shown().size(), c.answers.size());
    EXPECT_EQ(Boxes().pending(), 0u);
    const bool installed = c.exitCode == 0;
    EXPECT_EQ(Value("Installfolder") == installFolder, installed);
    EXPECT_EQ(AnyAppsEntry(), installed);
    if (c.quiet && c.hindrance == Hindrance::ExcelRuns) {
        EXPECT_EQ(view.events, (std::vector<std::string>{"topmost", "Excel open"})) << "asked once, then ended";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Runs, SetupOutcome,
    ::testing::Values(
        OutcomeCase{"Installed", false, Hindrance::None, {}, 0},
        OutcomeCase{"NoWhileExcelRuns", false, Hindrance::ExcelRuns, {IDYES, IDNO}, 1602},
        OutcomeCase{"NoExcel", false, Hindrance::NoExcel, {IDOK}, 1603},
        OutcomeCase{"NoUsableFolder", false, Hindrance::NoFolder, {IDOK}, 1603},
        OutcomeCase{"QuietlyInstalled", true, Hindrance::None, {}, 0},
        OutcomeCase{"QuietlyWhileExcelRuns", true, Hindrance::ExcelRuns, {}, 1618},
        OutcomeCase{"QuietlyNoExcel", true, Hindrance::NoExcel, {}, 1603},
        OutcomeCase{"QuietlyNoUsableFolder", true, Hindrance::NoFolder, {}, 1603}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The code says whether the product is in place, read from the files at the end: an add-in that
// never reached Excel's start-up folder, or a program missing from the install folder, is a failed
// install, and Windows' list names no launcher that is not there.
struct MissingPieceCase {
    const char* name;
    bool addinRefused;        // a folder stands where the add-in's copy goes
    const char* missingSource;  // a program the source folder lacks
    bool listed;              // the entry is written
};

class SetupMissingPiece : public SetupLogic, public ::testing::WithParamInterface<MissingPieceCase> {};

TEST_P(SetupMissingPiece, FailsAndListsOnlyALauncherThatIsThere) {
    const MissingPieceCase& c = GetParam();
    if (c.addinRefused) MakeFolders(excel12 + "\\XLStart\\JXViruv.xla");
    if (c.missingSource) {
        ASSERT_TRUE(DeleteFileA((source + "\\" + c.missingSource).c_str()));
    }
    jx::SetQuiet(true);
    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(exitCode, 1603);
    EXPECT_EQ(AnyAppsEntry(), c.listed);
    if (c.listed) ExpectAppsEntry(HKEY_LOCAL_MACHINE, installFolder);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Installs, SetupMissingPiece,
    ::testing::Values(
        MissingPieceCase{"AddinRefused", true, nullptr, true},
        MissingPieceCase{"NoUninstaller", false, "JXViruvDel.exe", true},
        MissingPieceCase{"NoLauncher", false, "JXViruvDelete.exe", false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
