// Folder rules: the all-users profile, the shared data and user profile folders, the writability
// probes, the shell's folders and the Excel 2007 warning.
#include "world.h"

#include <memory>
#include <set>
#include <vector>

#include "account.h"
#include "files.h"
#include "folders.h"
#include "office.h"
#include "options.h"
#include "placed_files.h"
#include "settings.h"
#include "start_process.h"
#include "text.h"
#include "unchangeable.h"

using namespace jxtest;

namespace {
const char* const kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const kExcel2007Text = "Visit Web Site for Information on Using VORN Add-ins with Excel 2007";
const char* const kExcel2007Caption = "Install Warning for Excel 2007";
}  // namespace

class Folders : public CleanWorld {};

TEST_F(Folders, AllUsersProfileIsCutAtItsFirstDot) {
    struct Case {
        const char* value;  // nullptr: unset
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"C:\\ProgramData", "C:\\ProgramData"},
        {"C:\\Documents and Settings\\All Users.WINDOWS", "C:\\Documents and Settings\\All Users"},
        {"C:\\Documents and Settings\\All Users", "C:\\Documents and Settings\\All Users"},
        {"C:\\Shared.old\\All Users", "C:\\Shared"},   // the rest of the path is lost
        {"C:\\ProgramData   ", "C:\\ProgramData"},
        {"", ""},
        {nullptr, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        SetEnvironmentVariableA("ALLUSERSPROFILE", c.value);
        EXPECT_EQ(jx::GetAllUsersProfile(), c.expected);
    }
}

TEST_F(Folders, SharedDataFolderOfTheVistaLayoutIsTheLowerCasedProfile) {
    const std::string profile = Path("ProgramData");
    MakeFolders(profile);
    SetEnvironmentVariableA("ALLUSERSPROFILE", profile.c_str());
    const std::string folder = jx::GetSharedDataFolder();
    EXPECT_EQ(folder, jx::ToLower(profile));
    EXPECT_NE(folder, profile);  // the scratch path has capitals: really lower-cased
    EXPECT_FALSE(Exists(profile + "\\Application Data"));
}

TEST_F(Folders, SharedDataFolderOfTheXpLayoutIsCreatedUnderTheProfile) {
    const std::string profile = Path("Docs\\All Users");
    MakeFolders(profile);
    SetEnvironmentVariableA("ALLUSERSPROFILE", (profile + ".WINDOWS").c_str());
    const std::string folder = jx::GetSharedDataFolder();
    EXPECT_EQ(folder, profile + "\\Application Data");  // case kept
    EXPECT_TRUE(Exists(folder));
}

TEST_F(Folders, UnsetAllUsersProfileGivesApplicationDataOnTheCurrentDrive) {
    SetEnvironmentVariableA("ALLUSERSPROFILE", nullptr);
    const bool existedBefore = Exists("\\Application Data");
    EXPECT_EQ(jx::GetSharedDataFolder(), "\\Application Data");
    EXPECT_TRUE(Exists("\\Application Data"));
    if (!existedBefore) RemoveDirectoryA("\\Application Data");
}

TEST_F(Folders, UserProfileFolderFollowsTheNamedVariable) {
    EXPECT_EQ(jx::GetUserProfileFolder(), userProfile);

    const std::string other = Path("OtherProfile");
    SetEnvironmentVariableA("JXTEST_PROFILE", other.c_str());
    jx::SetTestValue("UserProfile", "JXTEST_PROFILE");
    EXPECT_EQ(jx::GetUserProfileFolder(), other);
    EXPECT_TRUE(Exists(other));  // created
    SetEnvironmentVariableA("JXTEST_PROFILE", nullptr);
}

TEST_F(Folders, UnsetUserProfileGivesTheAllUsersFolder) {
    SetEnvironmentVariableA("USERPROFILE", nullptr);
    // One level is created: the folder appears once its parent exists.
    MakeFolders("C:\\Documents and Settings");
    EXPECT_EQ(jx::GetUserProfileFolder(), "C:\\Documents and Settings\\All Users");
    EXPECT_TRUE(Exists("C:\\Documents and Settings\\All Users"));
}

TEST_F(Folders, CanCreateInAWritableFolderLeavesNothing) {
    const std::string folder = Path("Writable");
    MakeFolders(folder);
    EXPECT_EQ(jx::CanCreateInFolder(folder, 0), 1);
    EXPECT_EQ(Listing(folder), std::set<std::string>{});
    EXPECT_TRUE(Boxes().shown().empty());
}

// A folder that keeps what is deleted in it (Linux's append-only mark): the test file can be made
// there, and its delete is reported done, yet it stays. Such a folder cannot be changed as the
// family needs (an add-in taken out must go), and the test says so.
TEST_F(Folders, AFolderThatKeepsDeletedFilesCannotBeChanged) {
    const std::string folder = Path("KeepsEverything");
    MakeFolders(folder);
    AppendOnlyFolder keeping(folder);
    ASSERT_TRUE(keeping.made());
    EXPECT_EQ(jx::CanCreateInFolder(folder, 1), 0);
}

// The names under the machine root's Software key that a writability test of the settings root
// could have left ("x_10" and the names made from it).
std::set<std::string> ProbeKeysLeft() {
    std::set<std::string> names;
    HKEY software = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ | kView32, &software) != ERROR_SUCCESS) return names;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumKeyExA(software, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (std::string(name).rfind("x_10", 0) == 0) names.insert(name);
    }
    RegCloseKey(software);
    return names;
}

// Two programs testing one folder, and the machine root, at the same moment: each test has names
// of its own, so neither removes the other's probe and takes the folder or the root for one it
// cannot change. (Under one shared name, about a third of such answers were wrong.)
TEST_F(Folders, TwoProgramsTestingAtOnceGetNoWrongAnswer) {
    const std::string folder = Path("Writable");
    MakeFolders(folder);
    const std::string child = ToolsFolder() + "\\probe_child.exe";
    const std::string line = Quoted(child) + " " + Quoted(folder) + " 300";
    PROCESS_INFORMATION started[2] = {};
    for (PROCESS_INFORMATION& process : started) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        std::string commandLine = line;
        ASSERT_TRUE(jxtools::StartProcess(child.c_str(), commandLine.data(), 0, nullptr, nullptr, &startup, &process))
            << "the probe cannot be started, error " << GetLastError();
    }
    for (PROCESS_INFORMATION& process : started) {
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 240000), WAIT_OBJECT_0);
        DWORD wrong = 255;
        GetExitCodeProcess(process.hProcess, &wrong);
        EXPECT_EQ(wrong, 0u) << "wrong answers of 600";
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    EXPECT_EQ(Listing(folder), std::set<std::string>{});
    EXPECT_EQ(ProbeKeysLeft(), std::set<std::string>{});
}

TEST_F(Folders, CanCreateRemovesAnEmptyLeftoverProbe) {
    const std::string folder = Path("Writable");
    MakeFolders(folder + "\\x_10");
    EXPECT_EQ(jx::CanCreateInFolder(folder, 1), 1);
    EXPECT_FALSE(Exists(folder + "\\x_10"));
}

TEST_F(Folders, CanCreateInAnUnusableFolderWarnsUnlessQuiet) {
    const std::string file = Path("plain-file");
    WriteTextFile(file, "not a folder");
    struct Case {
        const char* what;
        std::string folder;
    };
    const Case cases[] = {
        {"parent missing", Path("missing\\deeper")},
        {"names a file", file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boxes().Clear();
        EXPECT_EQ(jx::CanCreateInFolder(c.folder, 1), 0);
        EXPECT_TRUE(Boxes().shown().empty());

        Boxes().Answer(IDOK);
        EXPECT_EQ(jx::CanCreateInFolder(c.folder, 0), 0);
        ASSERT_EQ(Boxes().shown().size(), 1u);
        EXPECT_EQ(Boxes().shown()[0].text, "Folder " + c.folder + " can not be used");
        EXPECT_EQ(Boxes().shown()[0].caption, "Warning--No Create Rights in Folder");
        EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_OK);
    }
    EXPECT_EQ(ReadTextFile(file), "not a folder");
}

TEST_F(Folders, CanCreateRefusesAFolderTooLongForAWindowsPath) {
    const std::string folder = OverlongPath("C:", 'f');
    EXPECT_EQ(jx::CanCreateInFolder(folder, 1), 0);
}

TEST_F(Folders, ChooseWritableFolderLeavesItsOptionsFile) {
    const std::string folder = Path("Shared");
    MakeFolders(folder);
    EXPECT_EQ(jx::ChooseWritableFolder(folder), folder);
    const std::string file = folder + "\\x_10\\x";
    ASSERT_TRUE(Exists(file));
    EXPECT_EQ(jx::ReadOption(file, "x"), "1");
    EXPECT_NE(ReadTextFile(file).find("[options]"), std::string::npos);
}

TEST_F(Folders, ChooseWritableFolderFallsBackToTheUserProfile) {
    EXPECT_EQ(jx::ChooseWritableFolder(Path("missing\\deeper")), userProfile);
    const std::string file = Path("plain-file");
    WriteTextFile(file, "x");
    EXPECT_EQ(jx::ChooseWritableFolder(file), userProfile);
    EXPECT_TRUE(Boxes().shown().empty());
}

// A folder that is not absolute names another folder for each program that reads it back: never
// chosen, and nothing is probed in what it names here.
TEST_F(Folders, ChooseWritableFolderTakesNoFolderThatIsNotAbsolute) {
    const std::string shared = Path("Shared");
    MakeFolders(shared);
    const std::string before = jx::CurrentFolder();
    ASSERT_TRUE(SetCurrentDirectoryA(scratch.c_str()));
    // Relative to the working folder, to the current drive's root, and to a drive's working folder.
    for (const std::string& relative : {std::string("Shared"), shared.substr(2), shared.substr(0, 2) + "Shared"}) {
        SCOPED_TRACE(relative);
        EXPECT_EQ(jx::ChooseWritableFolder(relative), userProfile);
        EXPECT_FALSE(Exists(shared + "\\x_10"));
    }
    SetCurrentDirectoryA(before.c_str());
    EXPECT_EQ(jx::ChooseWritableFolder(shared), shared);
}

TEST(AbsolutePath, ADriveWithItsBackslashOrANetworkShare) {
    struct Case {
        const char* path;
        size_t root;
    };
    // clang-format off
    const Case cases[] = {
        {"C:\\", 3},          {"C:\\ProgramData", 3},  {"d:/x", 3},
        {"\\\\server\\share", 14}, {"\\\\server\\share\\VORN", 15},
        {"", 0},               {"C:", 0},                {"C:x", 0},
        {"\\x", 0},            {"\\Application Data", 0}, {"x\\y", 0},
        {"\\\\server", 0},     {"\\\\\\share", 0},      {"1:\\x", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(jx::AbsoluteRootLength(c.path), c.root) << c.path;
        EXPECT_EQ(jx::IsAbsolutePath(c.path), c.root > 0) << c.path;
    }
}

TEST_F(Folders, ShellFolderValue) {
    RegSet(HKEY_CURRENT_USER, kShellFolders, "JXTest Folder", "C:\\Somewhere\\Desktop");
    RegSet(HKEY_CURRENT_USER, kShellFolders, "JXTest Long", OverlongPath("C:", 'l'));
    std::string folder = "unchanged";
    EXPECT_EQ(jx::GetShellFolder("JXTest Folder", folder), 1);
    EXPECT_EQ(folder, "C:\\Somewhere\\Desktop");
    folder = "unchanged";
    EXPECT_EQ(jx::GetShellFolder("JXTest Missing", folder), 0);
    EXPECT_EQ(folder, "unchanged");
    EXPECT_EQ(jx::GetShellFolder("JXTest Long", folder), 0);  // refused, not cut
    EXPECT_EQ(folder, "unchanged");
    HKEY h;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_SET_VALUE, &h), ERROR_SUCCESS);
    RegDeleteValueA(h, "JXTest Folder");
    RegDeleteValueA(h, "JXTest Long");
    RegCloseKey(h);
}

TEST_F(Folders, ProgramsFolderComesFromTheShell) {
    const std::string programs = jx::GetProgramsFolder();
    ASSERT_FALSE(programs.empty());
    EXPECT_EQ(programs.substr(programs.size() - std::string("\\Programs").size()), "\\Programs");
    EXPECT_NE(programs.find("Start Menu"), std::string::npos);
    EXPECT_EQ(jx::ProgramsFolder(), programs);  // kept for the program
}

TEST_F(Folders, Excel2007WarningDependsOnOfficeNoAndTheFlag) {
    struct Case {
        const char* officeNo;  // nullptr: not set
        const char* flag;      // nullptr: not set
        bool warns;
    };
    // clang-format off
    const Case cases[] = {
        {"12", nullptr, true}, {"12", "0", true},   {"12.0", "0", false}, {"12 ", nullptr, false},
        {"11", nullptr, false}, {nullptr, "1", true}, {"11", "2", true},  {nullptr, nullptr, false},
        {nullptr, "x", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.officeNo ? c.officeNo : "-") + "/" + (c.flag ? c.flag : "-"));
        DeleteWorldKeys();
        jx::ResetSettingsState();
        Boxes().Clear();
        if (c.officeNo) jx::SetProductValue("JXViruv", "OfficeNo", c.officeNo);
        if (c.flag) jx::SetTestValue("Office12Flag", c.flag);
        if (c.warns) Boxes().Answer(IDOK);
        jx::WarnExcel2007("JXViruv");
        ASSERT_EQ(Boxes().shown().size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(Boxes().shown()[0].text, kExcel2007Text);
            EXPECT_EQ(Boxes().shown()[0].caption, kExcel2007Caption);
            EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_OK);
        }
    }
}

TEST_F(Folders, Excel2007WarningLooksAtTheGivenProductOnly) {
    jx::SetProductValue("JXCalc", "OfficeNo", "12");
    jx::WarnExcel2007("JXViruv");
    EXPECT_TRUE(Boxes().shown().empty());
}

TEST_F(Folders, Excel2007WarningCreatesTheFixedFolders) {
    jx::WarnExcel2007("JXViruv");
    for (const char* folder : {"C:\\Documents and Settings", "C:\\Documents and Settings\\All Users",
                               "C:\\Documents and Settings\\All Users\\Application Data"}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(Exists(folder));
    }
}

TEST_F(Folders, StartUpAndShortcutPathsFollowTheEnvironment) {
    EXPECT_EQ(jx::UserXLStartFolder(), appData + "\\Microsoft\\Excel\\XLSTART");
    EXPECT_EQ(jx::DesktopPauseShortcutPath(), userProfile + "\\Desktop\\ZI-Vuvoridi Pause.lnk");
    // No profile folder, or one too long for a path: no shortcut path at all.
    for (const std::string& profile : {std::string(), OverlongPath(scratch)}) {
        SetEnvironmentVariableA("USERPROFILE", profile.c_str());
        EXPECT_EQ(jx::DesktopPauseShortcutPath(), "") << profile;
    }
}

// The public desktop is the shell's common desktop folder, not a path put together from the
// environment: the world points the shell at a folder of its own, which the answer must be.
TEST_F(Folders, ThePublicDesktopIsTheShellsCommonDesktop) {
    EXPECT_EQ(jx::PublicDesktopFolder(), publicDesktop);
    EXPECT_EQ(jx::PublicDesktopPauseShortcutPath(), publicDesktop + "\\ZI-Vuvoridi Pause.lnk");
}

// Either desktop's shortcut counts, this user's first; the one to make is on the public desktop only
// as the system account, whose own desktop no user sees. A profile that is unknown leaves the
// public one alone in the list.
TEST_F(Folders, TheShortcutIsMadeOnThePublicDesktopOnlyAsTheSystemAccount) {
    const std::string own = userProfile + "\\Desktop\\ZI-Vuvoridi Pause.lnk";
    const std::string shared = publicDesktop + "\\ZI-Vuvoridi Pause.lnk";
    EXPECT_EQ(jx::DesktopPauseShortcutPlaces(), (std::vector<std::string>{own, shared}));
    for (const bool systemAccount : {false, true}) {
        jx::SetTokenFactsOverride(jx::TokenFacts{systemAccount, false});
        EXPECT_EQ(jx::DesktopPauseShortcutToMake(), systemAccount ? shared : own) << systemAccount;
    }
    SetEnvironmentVariableA("USERPROFILE", "");
    EXPECT_EQ(jx::DesktopPauseShortcutPlaces(), std::vector<std::string>{shared});
}

// --- Where Office put Excel ------------------------------------------------------------------------

// One InstallRoot "Path" of a test: an Office version, the registry half it is written in, and
// the text (nullptr: a number instead of a text).
struct OfficeEntry {
    int version;
    REGSAM view;
    const char* path;
};

struct OfficeSearchCase {
    const char* name;
    std::vector<OfficeEntry> entries;
    jx::NonTextPath rule;
    int found;
    const char* folder;
};

void PrintTo(const OfficeSearchCase& c, std::ostream* out) { *out << c.name; }

class OfficeSearch : public CleanWorld, public ::testing::WithParamInterface<OfficeSearchCase> {};

TEST_P(OfficeSearch, NewestVersionInEitherViewWins) {
    const OfficeSearchCase& c = GetParam();
    for (const OfficeEntry& e : c.entries) {
        const std::string key = "Software\\Microsoft\\Office\\" + std::to_string(e.version) + ".0\\Excel\\InstallRoot";
        if (e.path) RegSet(HKEY_LOCAL_MACHINE, key, "Path", e.path, e.view);
        else RegSetDword(HKEY_LOCAL_MACHINE, key, "Path", 1, e.view);
    }
    std::string folder = "sentinel";
    EXPECT_EQ(jx::FindMachineExcelFolder(8, folder, c.rule), c.found);
    EXPECT_EQ(folder, c.folder);
}

using jx::NonTextPath;
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Folders, OfficeSearch,
    ::testing::Values(
        OfficeSearchCase{"None", {}, NonTextPath::Skip, 0, ""},
        OfficeSearchCase{"ThirtyTwoBitOffice", {{12, kView32, "C:\\Office12\\"}}, NonTextPath::Skip, 1,
                         "C:\\Office12\\"},
        OfficeSearchCase{"SixtyFourBitOfficeAlone", {{14, kView64, "C:\\Office14x64\\"}}, NonTextPath::Skip, 1,
                         "C:\\Office14x64\\"},
        OfficeSearchCase{"HigherThirtyTwoBitWins",
                         {{14, kView32, "C:\\Office14\\"}, {12, kView64, "C:\\Office12x64\\"}},
                         NonTextPath::Skip, 1, "C:\\Office14\\"},
        OfficeSearchCase{"HigherSixtyFourBitWins",
                         {{12, kView32, "C:\\Office12\\"}, {15, kView64, "C:\\Office15x64\\"}},
                         NonTextPath::Skip, 1, "C:\\Office15x64\\"},
        OfficeSearchCase{"SameVersionThirtyTwoBitFirst",
                         {{14, kView32, "C:\\Office14\\"}, {14, kView64, "C:\\Office14x64\\"}},
                         NonTextPath::Skip, 1, "C:\\Office14\\"},
        // Office 2016 to 2024 and Microsoft 365 all register as 16.0: the newest version known.
        OfficeSearchCase{"SixteenWinsOverFifteen",
                         {{15, kView32, "C:\\Office15\\"}, {16, kView32, "C:\\Office16\\"}},
                         NonTextPath::Skip, 1, "C:\\Office16\\"},
        OfficeSearchCase{"SixteenSixtyFourBitWinsOverFifteen",
                         {{15, kView32, "C:\\Office15\\"}, {16, kView64, "C:\\Office16x64\\"}},
                         NonTextPath::Skip, 1, "C:\\Office16x64\\"},
        OfficeSearchCase{"MicrosoftThreeSixtyFiveSixtyFourBitAlone",
                         {{16, kView64, "C:\\Program Files\\Microsoft Office\\root\\Office16\\"}},
                         NonTextPath::Skip, 1, "C:\\Program Files\\Microsoft Office\\root\\Office16\\"},
        OfficeSearchCase{"OutsideTheRangeIsNotSeen",
                         {{17, kView32, "C:\\Office17\\"}, {17, kView64, "C:\\Office17x64\\"},
                          {7, kView32, "C:\\Office7\\"}},
                         NonTextPath::Skip, 0, ""},
        OfficeSearchCase{"NumberIsSkipped", {{15, kView32, nullptr}, {11, kView32, "C:\\Office11\\"}},
                         NonTextPath::Skip, 1, "C:\\Office11\\"},
        OfficeSearchCase{"NumberStopsWithNoFolder", {{15, kView32, nullptr}, {11, kView32, "C:\\Office11\\"}},
                         NonTextPath::Stop, 1, ""}),
    [](const ::testing::TestParamInfo<OfficeSearchCase>& info) { return std::string(info.param.name); });
// clang-format on

// Office writes its folder with a trailing backslash, so a start-up path built on it holds a doubled
// one; every file operation on it still names the file in Office 16's "XLSTART", in each spelling.
TEST_F(Folders, StartUpPathsOnAFolderEndingWithABackslashNameItsXLSTART) {
    const std::string office16 = Path("Program Files\\Microsoft Office\\root\\Office16");
    MakeFolders(office16 + "\\XLSTART");
    for (auto spelling : {jx::StartupSpelling::XLStart, jx::StartupSpelling::xlstart, jx::StartupSpelling::XLSTART}) {
        const std::string startUp = jx::ExcelStartupFolder(office16 + "\\", spelling);
        SCOPED_TRACE(startUp);
        const std::string addin = jx::FileIn(startUp, "a.xla"), renamed = jx::FileIn(startUp, "b.xla");
        EXPECT_TRUE(jx::CreateEmptyFile(addin));
        EXPECT_TRUE(jx::FileExists(addin));
        EXPECT_TRUE(jx::RenameFile(addin, renamed));
        EXPECT_TRUE(jx::CopyFileOver(renamed, addin));
        EXPECT_EQ(jx::ListFolder(startUp, "*.xla").size(), 2u);
        EXPECT_EQ(Listing(office16), (std::set<std::string>{"XLSTART", "XLSTART\\a.xla", "XLSTART\\b.xla"}));
        EXPECT_TRUE(jx::DeleteFileAt(addin));
        EXPECT_TRUE(jx::DeleteFileAt(renamed));
        EXPECT_EQ(Listing(office16), std::set<std::string>{"XLSTART"});
    }
}

TEST_F(Folders, UserRootOfficeSearchEndsAtTheFirstValue) {
    const auto key = [](int v) {
        return "Software\\Microsoft\\Office\\" + std::to_string(v) + ".0\\Excel\\InstallRoot";
    };
    std::string folder = "as read at start";
    EXPECT_EQ(jx::FindUserExcelFolder(9, folder), 0);
    EXPECT_EQ(folder, "as read at start");
    RegSet(HKEY_CURRENT_USER, key(17), "Path", "C:\\Office17\\");
    RegSet(HKEY_CURRENT_USER, key(8), "Path", "C:\\Office8\\");
    EXPECT_EQ(jx::FindUserExcelFolder(9, folder), 0) << "outside the range";
    EXPECT_EQ(folder, "as read at start");
    RegSetDword(HKEY_CURRENT_USER, key(14), "Path", 1);
    RegSet(HKEY_CURRENT_USER, key(12), "Path", "C:\\Office12\\");
    EXPECT_EQ(jx::FindUserExcelFolder(9, folder), 1);
    EXPECT_EQ(folder, "as read at start") << "a number ends the search without replacing the folder";
    RegSet(HKEY_CURRENT_USER, key(15), "Path", "C:\\Office15\\");
    EXPECT_EQ(jx::FindUserExcelFolder(9, folder), 1);
    EXPECT_EQ(folder, "C:\\Office15\\");
    RegSet(HKEY_CURRENT_USER, key(16), "Path", "C:\\Office16\\");
    EXPECT_EQ(jx::FindUserExcelFolder(9, folder), 1);
    EXPECT_EQ(folder, "C:\\Office16\\");
}

// The start-up folder the family manages: Excel's own, unless this user cannot create a file in
// it; then the user's own XLSTART folder. Where nothing can be told, Excel's stays in charge.
struct ManagedCase {
    const char* name;
    bool startupExists, unchangeable, excelKnown, appDataSet;
    bool usersOwn;
};

void PrintTo(const ManagedCase& c, std::ostream* os) { *os << c.name; }

class ManagedStartup : public CleanWorld, public ::testing::WithParamInterface<ManagedCase> {};

TEST_P(ManagedStartup, IsExcelsOwnUnlessThisUserCannotChangeIt) {
    const ManagedCase& c = GetParam();
    const std::string excelFolder = Path("Office16") + "\\";
    const std::string excelsStartup = Path("Office16\\XLSTART");
    MakeFolders(c.startupExists ? excelsStartup : Path("Office16"));
    if (c.startupExists) WriteTextFile(excelsStartup + "\\Personal.xlsb", "administrator");
    if (!c.appDataSet) SetEnv("APPDATA", "");
    std::unique_ptr<UnchangeableFolder> unchangeable;
    if (c.unchangeable) {
        unchangeable = std::make_unique<UnchangeableFolder>(excelsStartup);
        ASSERT_TRUE(unchangeable->made());
    }
    const jx::ManagedStartup managed = jx::DecideManagedStartup(c.excelKnown ? excelFolder : "");
    EXPECT_EQ(managed.usersOwn, c.usersOwn);
    EXPECT_EQ(jx::ManagedStartupFolder(managed, excelFolder),
              c.usersOwn ? appData + "\\Microsoft\\Excel\\XLSTART" : excelFolder + "\\XLStart");
    // The probe leaves nothing behind.
    if (c.startupExists) {
        EXPECT_EQ(Listing(excelsStartup), std::set<std::string>{"Personal.xlsb"});
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ManagedStartup,
    ::testing::Values(ManagedCase{"Changeable", true, false, true, true, false},
                      ManagedCase{"Unchangeable", true, true, true, true, true},
                      ManagedCase{"NoStartupFolder", false, false, true, true, false},
                      ManagedCase{"NoExcelFolder", true, true, false, true, false},
                      ManagedCase{"NoAppData", true, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on
