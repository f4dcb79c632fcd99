// Shortcuts, leftover clean-up, "installed" marks, system-folder deletes and the shared routines that
// empty or remove folders, on real files, real shell links, real directory links and the real
// registry of the test prefix.
#include "links.h"
#include "placed_files.h"
#include "unix_programs.h"
#include "world.h"

#include <algorithm>
#include <filesystem>

#include "account.h"
#include "files.h"
#include "folders.h"
#include "removal.h"
#include "settings.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

using namespace jxtest;

namespace {

const char* const kMakerKey = "Software\\VORN";
std::string ProductKey(const std::string& product) { return std::string(kMakerKey) + "\\" + product; }

const char* const kFixedFolders[] = {
    "C:\\Documents and Settings\\All Users",
    "C:\\Documents and Settings\\All Users\\Application Data",
    "C:\\Documents and Settings\\All Users\\VORN",
    "C:\\Documents and Settings\\All Users\\Application Data\\VORN",
};

// clang-format off
const char* const kLeftovers[] = {
    "_JXCalcDeleteMe.exe",     "_JXZeviDeleteMe.exe",     "_JXChartDeleteMe.exe",      "_JXPivotDeleteMe.exe",
    "_JXTotalDeleteMe.exe",    "_TurbolizerDeleteMe.exe", "_JXTurbolizerDeleteMe.exe", "JXSplitDel.exe",
    "JXZeviDel.exe",           "JXViruvDel.exe",
};
// clang-format on
const char* const kProfileLeftovers[] = {"QCDDelete.exe", "JXDelete.exe", "TurbXLA1.exe", "TurbXLA.exe"};

// Names that look like the family's but are not in the table: they stay.
const char* const kStrangers[] = {"QFDelete.exe", "JXPackages.exe", "keep.txt", "JXViruvDelete.exe",
                                  "_JXDodeDeleteMe.exe"};

// The two system folders of a 64-bit Windows: the 64-bit programs' one and the one 32-bit programs
// see (syswow64), where the family's 32-bit installers put their system files.
std::string SystemFolder() {
    char buf[MAX_PATH];
    UINT n = GetSystemDirectoryA(buf, MAX_PATH);
    return std::string(buf, n);
}

std::string SystemFolderOf32BitPrograms() {
    char buf[MAX_PATH];
    UINT n = GetSystemWow64DirectoryA(buf, MAX_PATH);
    return std::string(buf, n < MAX_PATH ? n : 0);
}

}  // namespace

class Removal : public CleanWorld {
protected:
    void SetUp() override {
        CleanWorld::SetUp();
        xlstart = appData + "\\Microsoft\\Excel\\XLSTART";
        MakeFolders(xlstart);
        MakeFolders(userProfile + "\\Desktop");
        desktopShortcut = userProfile + "\\Desktop\\ZI-Vuvoridi Pause.lnk";
        publicShortcut = publicDesktop + "\\ZI-Vuvoridi Pause.lnk";
        excelFolder = Path("Office");
        MakeFolders(excelFolder + "\\XLStart");
        sharedData = allUsers + "\\Application Data";
        MakeFolders(sharedData);
    }
    void Set(const std::string& product, const std::string& name, const std::string& value) {
        RegSet(HKEY_LOCAL_MACHINE, ProductKey(product), name, value);
    }
    // The pieces that go only with the last product.
    void PlaceSharedPieces() {
        WriteTextFile(desktopShortcut, "link");
        WriteTextFile(publicShortcut, "link on every user's desktop");
        for (const char* addin : {"jxpause.xla", "vorncustom.xla"}) {
            WriteTextFile(excelFolder + "\\XLStart\\" + addin, "addin");
            WriteTextFile(xlstart + "\\" + addin, "addin");
        }
        WriteTextFile(sharedData + "\\JXPackages.exe", "package manager");
        WriteTextFile(userProfile + "\\JXPackages.exe", "package manager in the profile");
    }
    std::string xlstart, desktopShortcut, publicShortcut, excelFolder, sharedData;
};

// --- CreateShortcut ---------------------------------------------------------------------------

TEST_F(Removal, ShortcutHoldsTargetDescriptionAndWorkingFolder) {
    const std::string target = Path("JXPackages.exe");
    WriteTextFile(target, "program");
    const std::string shortcut = Path("Pause.lnk");
    EXPECT_EQ(jx::CreateShortcut(target, shortcut, "Pausing and Uninstalling Products", scratch.c_str()), 1);
    const jxtest::LinkInfo link = jxtest::ReadLink(shortcut);
    ASSERT_TRUE(link.loaded);
    EXPECT_STRCASEEQ(link.target.c_str(), target.c_str());
    EXPECT_EQ(link.description, "Pausing and Uninstalling Products");
    EXPECT_STRCASEEQ(link.workingFolder.c_str(), scratch.c_str());
}

TEST_F(Removal, ShortcutWithoutWorkingFolderLeavesItEmpty) {
    const std::string target = Path("JXPackages.exe");
    WriteTextFile(target, "program");
    EXPECT_EQ(jx::CreateShortcut(target, Path("Pause.lnk"), "d", nullptr), 1);
    const jxtest::LinkInfo link = jxtest::ReadLink(Path("Pause.lnk"));
    ASSERT_TRUE(link.loaded);
    EXPECT_EQ(link.workingFolder, "");
}

TEST_F(Removal, ShortcutIntoAMissingFolderIsAttemptedAndNotReported) {
    EXPECT_EQ(jx::CreateShortcut(Path("JXPackages.exe"), Path("missing\\Pause.lnk"), "d", nullptr), 1);
    EXPECT_FALSE(Exists(Path("missing\\Pause.lnk")));
}

TEST_F(Removal, ShortcutRefusesPathsTooLongForWindows) {
    const std::string longName = std::string(300, 'l');
    const auto before = Listing(scratch);
    EXPECT_EQ(jx::CreateShortcut(Path("JXPackages.exe"), Path(longName + ".lnk"), "d", nullptr), 0);
    EXPECT_EQ(jx::CreateShortcut(Path(longName + ".exe"), Path("Pause.lnk"), "d", nullptr), 0);
    EXPECT_EQ(jx::CreateShortcut(Path("JXPackages.exe"), Path("Pause.lnk"), "d", Path(longName).c_str()), 0);
    EXPECT_EQ(Listing(scratch), before);
}

// --- CreateUninstallShortcut ------------------------------------------------------------------

TEST_F(Removal, UninstallShortcutGoesToTheAllUsersStartMenu) {
    MakeFolders(allUsers + "\\Start Menu");
    const std::string install = Path("VORN\\JxViruv");
    Set("JXViruv", "Installfolder", install);
    jx::CreateUninstallShortcut("JXViruv", "JX-Veded", "JXViruvDelete.exe");

    const std::string folder = allUsers + "\\Start Menu\\Programs\\JX-Excel Uninstall Programs";
    const jxtest::LinkInfo link = jxtest::ReadLink(folder + "\\Uninstall JX-Veded.lnk");
    ASSERT_TRUE(link.loaded);
    EXPECT_STRCASEEQ(link.target.c_str(), (install + "\\JXViruvDelete.exe").c_str());
    EXPECT_EQ(link.description, "Removing  JX-Veded from this computer");
    EXPECT_EQ(link.workingFolder, "");
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, ProductKey("JXViruv"), "AllUserFolder"), folder);
    EXPECT_EQ(jx::Settings().CurrentKey(), "Software\\VORN\\JXViruv") << "the product's key stays current";
}

TEST_F(Removal, UninstallShortcutCreatesOnlyTheLastTwoLevels) {
    // No "Start Menu" in the all-users profile: the Programs folder cannot be made, so neither
    // can the folder in it, and the shortcut is not saved.
    Set("JXViruv", "Installfolder", Path("VORN\\JxViruv"));
    jx::CreateUninstallShortcut("JXViruv", "JX-Veded", "JXViruvDelete.exe");
    EXPECT_FALSE(Exists(allUsers + "\\Start Menu"));
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, ProductKey("JXViruv"), "AllUserFolder"),
              allUsers + "\\Start Menu\\Programs\\JX-Excel Uninstall Programs");
}

TEST_F(Removal, UninstallShortcutWithoutInstallFolderTargetsTheBareProgramName) {
    MakeFolders(allUsers + "\\Start Menu");
    jx::CreateUninstallShortcut("JXZevi", "JX-Dida", "JXZeviDelete.exe");
    const std::string folder = allUsers + "\\Start Menu\\Programs\\JX-Excel Uninstall Programs";
    const jxtest::LinkInfo link = jxtest::ReadLink(folder + "\\Uninstall JX-Dida.lnk");
    ASSERT_TRUE(link.loaded);
    // "\JXZeviDelete.exe": the shell may complete it with the current drive.
    EXPECT_TRUE(link.target == "\\JXZeviDelete.exe" || _stricmp(link.target.c_str(), "C:\\JXZeviDelete.exe") == 0)
        << link.target;
    EXPECT_EQ(link.description, "Removing  JX-Dida from this computer");
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, ProductKey("JXZevi"), "AllUserFolder"), folder);
}

TEST_F(Removal, UninstallShortcutWithoutAllUsersProfileUsesTheProfilesFolder) {
    // The current user's start menu is "<profiles>\<user>\...\Start Menu\Programs"; the all-users
    // one is "<profiles>\All Users\Start Menu\Programs".
    char buf[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, buf), S_OK);
    std::string profiles = buf;
    const size_t startMenu = profiles.rfind("\\Start Menu");
    ASSERT_NE(startMenu, std::string::npos) << profiles;
    profiles.resize(startMenu);
    profiles.resize(profiles.rfind('\\'));
    const std::string programs = profiles + "\\All Users\\Start Menu\\Programs";

    PlacedFiles placed;
    placed.Folder(profiles + "\\All Users\\Start Menu");
    SetEnvironmentVariableA("ALLUSERSPROFILE", nullptr);
    Set("JXViruv", "Installfolder", Path("VORN\\JxViruv"));
    jx::CreateUninstallShortcut("JXViruv", "JX-Veded", "JXViruvDelete.exe");

    const std::string folder = programs + "\\JX-Excel Uninstall Programs";
    const std::string shortcut = folder + "\\Uninstall JX-Veded.lnk";
    EXPECT_TRUE(jxtest::ReadLink(shortcut).loaded);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, ProductKey("JXViruv"), "AllUserFolder"), folder);
    DeleteFileA(shortcut.c_str());
    RemoveDirectoryA(folder.c_str());
    RemoveDirectoryA(programs.c_str());
}

TEST_F(Removal, UninstallShortcutRefusesAnAllUsersProfileTooLongForWindows) {
    const std::string longProfile = scratch + "\\" + std::string(300 - scratch.size() - 1, 'u');
    // Where a cut path would land.
    const std::string cut = longProfile.substr(0, MAX_PATH - 1);
    WriteTextFile(cut, "someone's file");
    SetEnvironmentVariableA("ALLUSERSPROFILE", longProfile.c_str());
    Set("JXViruv", "Installfolder", Path("VORN\\JxViruv"));
    const auto before = Listing(scratch);
    jx::CreateUninstallShortcut("JXViruv", "JX-Veded", "JXViruvDelete.exe");
    EXPECT_EQ(Listing(scratch), before);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, ProductKey("JXViruv"), "AllUserFolder"), "<missing>");
}

// --- CleanUpLeftovers -------------------------------------------------------------------------

TEST_F(Removal, LeftoversGoFromEveryFolderOfTheTableAndStrangersStay) {
    Set("JXCalc", "Installfolder", Path("VORN\\jxcalc"));  // a product is left: only leftovers go
    PlacedFiles placed;
    std::vector<std::string> gone, stay;
    // On a user's Windows the compatibility junctions make some of the table's folders one folder
    // ("All Users" and its "Application Data" are both the shared data folder): each is filled once.
    std::vector<std::string> distinct;
    for (const char* folder : kFixedFolders) {
        placed.Folder(folder);
        std::error_code ec;
        const bool seen = std::any_of(distinct.begin(), distinct.end(), [&](const std::string& other) {
            return std::filesystem::equivalent(other, folder, ec);
        });
        if (!seen) distinct.push_back(folder);
    }
    for (const std::string& folder : distinct) {
        for (const char* name : kLeftovers) gone.push_back(placed.File(folder, name));
        for (const char* name : kStrangers) stay.push_back(placed.File(folder, name));
    }
    for (const char* name : kProfileLeftovers) {
        gone.push_back(userProfile + "\\" + name);
        WriteTextFile(gone.back(), "leftover");
    }
    // Removal copies elsewhere, and the other leftover names in the profile folder, stay.
    for (const char* name : kLeftovers) {
        stay.push_back(userProfile + "\\" + name);
        WriteTextFile(stay.back(), "not in the table here");
    }
    for (const char* name : kProfileLeftovers) stay.push_back(placed.File(kFixedFolders[1], name));

    jx::CleanUpLeftovers();
    for (const auto& file : gone) EXPECT_FALSE(Exists(file)) << file;
    for (const auto& file : stay) EXPECT_TRUE(Exists(file)) << file;
}

// With settings at the user root, each read copies a machine-root value to the user root, so the
// user root shows which products were asked before the first installed one was found.
TEST_F(Removal, InstallFoldersAreAskedInTheirOwnOrder) {
    RegSet(HKEY_LOCAL_MACHINE, "Software\\Test", "CurrentUserSecurity", "1");
    Set("JXFormat", "Installfolder", Path("VORN\\jxformat"));
    Set("JXCalc", "Installfolder", Path("VORN\\jxcalc"));
    Set("Lattiform", "Installfolder1", Path("VORN\\turbolizer"));
    jx::CleanUpLeftovers();
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, ProductKey("JXCalc"), "Installfolder"), Path("VORN\\jxcalc"))
        << "Dode is asked first";
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, ProductKey("JXFormat"), "Installfolder"), "<missing>")
        << "the asking stops at the first installed product";
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, ProductKey("Lattiform"), "Installfolder1"), "<missing>");
}

TEST_F(Removal, LastProductTakesTheSharedPiecesAlong) {
    RegisterOffice(12, excelFolder);
    PlaceSharedPieces();
    WriteTextFile(xlstart + "\\jxcommon.xla", "common");
    WriteTextFile(userProfile + "\\Desktop\\other.lnk", "another link");
    jx::CleanUpLeftovers();
    EXPECT_FALSE(Exists(desktopShortcut));
    EXPECT_FALSE(Exists(publicShortcut));
    for (const char* addin : {"jxpause.xla", "vorncustom.xla"}) {
        EXPECT_FALSE(Exists(excelFolder + "\\XLStart\\" + addin)) << addin;
        EXPECT_FALSE(Exists(xlstart + "\\" + addin)) << addin;
    }
    EXPECT_FALSE(Exists(xlstart + "\\jxcommon.xla")) << "no product add-in left keeps it";
    EXPECT_FALSE(Exists(sharedData + "\\JXPackages.exe"));
    EXPECT_TRUE(Exists(userProfile + "\\JXPackages.exe"));
    EXPECT_TRUE(Exists(userProfile + "\\Desktop\\other.lnk"));
}

// The public desktop's shortcut leads every user to the package manager in the shared data folder,
// which the last product takes along: it goes whoever runs the last clean-up, the system account
// that made it or an administrator at the screen. One that this user may not delete (read-only
// plays it) stays, and the rest of the clean-up goes on.
struct PublicShortcutCase {
    const char* name;
    bool systemAccount;
    bool publicOneReadOnly;
};

class PublicShortcut : public Removal, public ::testing::WithParamInterface<PublicShortcutCase> {};

TEST_P(PublicShortcut, GoesWithTheLastProductWhereThisUserMayDeleteIt) {
    const PublicShortcutCase& c = GetParam();
    jx::SetTokenFactsOverride(jx::TokenFacts{c.systemAccount, false});
    PlaceSharedPieces();
    WriteTextFile(publicDesktop + "\\other.lnk", "another program's link");
    if (c.publicOneReadOnly) {
        ASSERT_TRUE(SetFileAttributesA(publicShortcut.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    jx::CleanUpLeftovers();
    EXPECT_EQ(Exists(publicShortcut), c.publicOneReadOnly);
    EXPECT_FALSE(Exists(desktopShortcut));
    EXPECT_FALSE(Exists(sharedData + "\\JXPackages.exe"));
    EXPECT_TRUE(Exists(publicDesktop + "\\other.lnk"));
    SetFileAttributesA(publicShortcut.c_str(), FILE_ATTRIBUTE_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(Runs, PublicShortcut,
                         ::testing::Values(PublicShortcutCase{"AsTheSystemAccount", true, false},
                                           PublicShortcutCase{"AsAnAdministrator", false, false},
                                           PublicShortcutCase{"ByAUserWhoMayNotDeleteIt", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Removal, PackageManagerGoesFromTheVistaSharedDataFolderToo) {
    const std::string programData = Path("ProgramData");
    MakeFolders(programData);
    SetEnvironmentVariableA("ALLUSERSPROFILE", programData.c_str());
    WriteTextFile(programData + "\\JXPackages.exe", "package manager");
    WriteTextFile(programData + "\\Application Data.txt", "unrelated");
    jx::CleanUpLeftovers();
    EXPECT_FALSE(Exists(programData + "\\JXPackages.exe"));
    EXPECT_FALSE(Exists(programData + "\\Application Data")) << "nothing is created there";
}

// --- The package manager the family leads users to --------------------------------------------

struct PackageManagerCase {
    const char* name;
    bool sharedOneIsAnotherUsers;  // the shared data folder's JXPackages.exe
    const char* vededCopy;         // what Veded's install folder keeps; "": nothing; nullptr: no Veded
    bool vededPaused;
    bool vededCopyIsAnotherUsers;
    bool answered;
};

void PrintTo(const PackageManagerCase& c, std::ostream* os) { *os << c.name; }

class PackageManager : public Removal, public ::testing::WithParamInterface<PackageManagerCase> {};

TEST_P(PackageManager, IsTheFamilysFileWithTheBytesOfVededsCopyWhenThereIsOne) {
    const PackageManagerCase& c = GetParam();
    const std::string shared = sharedData + "\\JXPackages.exe";
    WriteTextFile(shared, "package manager");
    if (c.sharedOneIsAnotherUsers) {
        ASSERT_TRUE(GiveToAnotherUser(shared));
    }
    if (c.vededCopy) {
        const std::string veded = Path("VORN\\JxViruv");
        MakeFolders(veded);
        Set("JXViruv", c.vededPaused ? "Installfolder1" : "Installfolder", veded);
        if (*c.vededCopy) WriteTextFile(veded + "\\JXPackages.exe", c.vededCopy);
        if (c.vededCopyIsAnotherUsers) {
            ASSERT_TRUE(GiveToAnotherUser(veded + "\\JXPackages.exe"));
        }
    }
    const std::string answer = jx::InstalledPackageManager();
    if (c.answered) {
        EXPECT_TRUE(jx::SamePath(answer, shared)) << answer;
    } else {
        EXPECT_EQ(answer, "");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Removal, PackageManager,
    ::testing::Values(
        // Only other products installed: the owner alone decides.
        PackageManagerCase{"WithoutVededThisUsers", false, nullptr, false, false, true},
        PackageManagerCase{"WithoutVededAnotherUsers", true, nullptr, false, false, false},
        PackageManagerCase{"VededsCopyTheSame", false, "package manager", false, false, true},
        PackageManagerCase{"PausedVededsCopyTheSame", false, "package manager", true, false, true},
        PackageManagerCase{"VededsCopyAnother", false, "another program", false, false, false},
        PackageManagerCase{"VededKeepingNoCopy", false, "", false, false, true},
        // A plant in Veded's folder that matches a plant in the shared data folder.
        PackageManagerCase{"BothCopiesAnotherUsers", true, "package manager", false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(Removal, NoPackageManagerInTheSharedDataFolderIsNone) { EXPECT_EQ(jx::InstalledPackageManager(), ""); }

class ProductLeft : public Removal, public ::testing::WithParamInterface<const char*> {};

TEST_P(ProductLeft, KeepsTheSharedPiecesWhileAnyProductIsInstalledOrPaused) {
    RegisterOffice(12, excelFolder);
    PlaceSharedPieces();
    Set(GetParam(), "Installfolder1", Path("somewhere"));  // paused
    PlacedFiles placed;
    const std::string leftover = placed.File(kFixedFolders[1], "JXViruvDel.exe");
    jx::CleanUpLeftovers();
    EXPECT_TRUE(Exists(desktopShortcut));
    EXPECT_TRUE(Exists(publicShortcut));
    for (const char* addin : {"jxpause.xla", "vorncustom.xla"}) {
        EXPECT_TRUE(Exists(excelFolder + "\\XLStart\\" + addin)) << addin;
        EXPECT_TRUE(Exists(xlstart + "\\" + addin)) << addin;
    }
    EXPECT_TRUE(Exists(sharedData + "\\JXPackages.exe"));
    EXPECT_FALSE(Exists(leftover)) << "leftovers go in every case";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, ProductLeft, ::testing::Values("JXCalc", "JXChart", "JXFormat", "JXPivot", "JXZevi",
                                                               "JXSplit", "JXViruv", "Lattiform"));
// clang-format on

TEST_F(Removal, ProductsOutsideTheLastProductTestDoNotKeepTheSharedPieces) {
    RegisterOffice(12, excelFolder);
    PlaceSharedPieces();
    Set("JXChart2", "Installfolder", Path("chart2"));
    Set("JXViruv", "Installed", "01/02/2024");
    jx::CleanUpLeftovers();
    EXPECT_FALSE(Exists(desktopShortcut));
}

struct OfficeCase {
    std::vector<int> versions;  // registered, each with its own folder
    int used;                   // the version whose XLStart loses its pause add-in; 0: none
};
void PrintTo(const OfficeCase& c, std::ostream* os) {
    *os << "registered";
    for (int v : c.versions) *os << " " << v;
    *os << ", used " << c.used;
}

class OfficeVersion : public Removal, public ::testing::WithParamInterface<OfficeCase> {};

TEST_P(OfficeVersion, PauseAddinsGoFromTheNewestExcelBetween16And9) {
    for (int v : GetParam().versions) {
        const std::string folder = Path("Office" + std::to_string(v));
        MakeFolders(folder + "\\XLStart");
        WriteTextFile(folder + "\\XLStart\\jxpause.xla", "pause");
        RegisterOffice(v, folder);
    }
    WriteTextFile(xlstart + "\\jxpause.xla", "pause");
    jx::CleanUpLeftovers();
    for (int v : GetParam().versions)
        EXPECT_EQ(Exists(Path("Office" + std::to_string(v)) + "\\XLStart\\jxpause.xla"), v != GetParam().used) << v;
    EXPECT_FALSE(Exists(xlstart + "\\jxpause.xla")) << "the user's copy goes in every case";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Versions, OfficeVersion, ::testing::Values(
    OfficeCase{{12, 11}, 12}, OfficeCase{{9}, 9}, OfficeCase{{15, 9}, 15}, OfficeCase{{16, 15}, 16},
    OfficeCase{{17, 12}, 12}, OfficeCase{{17, 8}, 0}, OfficeCase{{}, 0}));
// clang-format on

TEST_F(Removal, EmptySettingsAndEnvironmentNeverDeleteAtTheDriveRoot) {
    // With no Excel folder, no USERPROFILE and no APPDATA the patterns would name the root of the
    // current drive.
    PlacedFiles placed;
    std::vector<std::string> probes = {
        placed.File("C:\\XLStart", "jxpause.xla"),
        placed.File("C:\\XLStart", "vorncustom.xla"),
        placed.File("C:\\Desktop", "ZI-Vuvoridi Pause.lnk"),
        placed.File("C:\\Microsoft\\Excel\\XLSTART", "jxpause.xla"),
        placed.File("C:\\Microsoft\\Excel\\XLSTART", "jxcommon.xla"),
    };
    for (const char* name : kProfileLeftovers) probes.push_back(placed.File("C:", name));
    for (const char* unset : {"USERPROFILE", "APPDATA", "ALLUSERSPROFILE"}) SetEnvironmentVariableA(unset, nullptr);
    jx::CleanUpLeftovers();
    for (const auto& probe : probes) EXPECT_TRUE(Exists(probe)) << probe;
    EXPECT_FALSE(Exists("C:\\Application Data")) << "no shared data folder is made from nothing";
}

TEST_F(Removal, ProfileTooLongForWindowsIsRefusedNotCut) {
    const std::string longProfile = scratch + "\\" + std::string(300 - scratch.size() - 1, 'p');
    // A path cut at the Windows limit would name this file.
    const std::string cut = longProfile.substr(0, MAX_PATH - 1);
    WriteTextFile(cut, "someone's file");
    SetEnvironmentVariableA("USERPROFILE", longProfile.c_str());
    SetEnvironmentVariableA("APPDATA", longProfile.c_str());
    const auto before = Listing(scratch);
    jx::CleanUpLeftovers();
    EXPECT_EQ(Listing(scratch), before);
    EXPECT_EQ(ReadTextFile(cut), "someone's file");
}

TEST_F(Removal, ReadOnlyLeftoversStayAndTheRestGo) {
    Set("JXCalc", "Installfolder", Path("VORN\\jxcalc"));
    for (const char* name : kProfileLeftovers) WriteTextFile(userProfile + "\\" + name, "leftover");
    const std::string locked = userProfile + "\\JXDelete.exe";
    ASSERT_TRUE(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    jx::CleanUpLeftovers();
    EXPECT_TRUE(Exists(locked));
    EXPECT_FALSE(Exists(userProfile + "\\TurbXLA.exe"));
    SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// "VORN" in the shared data folder is free before the first install and after the last uninstall,
// and any user may then make it a link to a folder of theirs: the leftover names there are that
// user's files, and stay. The prefix's own shared data folder is the one the table's fixed folders
// lead to.
TEST_F(Removal, LeftoversStayBehindAMakerFolderThatIsALink) {
    const std::string maker = "C:\\ProgramData\\VORN";
    ASSERT_FALSE(Exists(maker)) << "the prefix already holds " << maker << "; the test would link it";
    const std::string target = Path("Theirs");
    MakeFolders(target);
    for (const char* name : kLeftovers) WriteTextFile(target + "\\" + name, "someone's");
    const std::set<std::string> before = Listing(target);
    {
        FolderLink made(maker, target);
        ASSERT_TRUE(made.made());
        for (const char* folder : {kFixedFolders[2], kFixedFolders[3]})
            ASSERT_TRUE(Exists(std::string(folder) + "\\JXViruvDel.exe")) << folder << " leads through the link";
        jx::CleanUpLeftovers();
    }
    EXPECT_EQ(Listing(target), before);
}

// --- "Installed" marks ------------------------------------------------------------------------

TEST_F(Removal, MarkedInstalledReadsInstalledThenItsAlternate) {
    EXPECT_EQ(jx::IsProductMarkedInstalled("JXCalc", ""), 0);
    Set("JXCalc", "Installed1", "x");
    EXPECT_EQ(jx::IsProductMarkedInstalled("JXCalc", ""), 1);
    Set("JXChart", "Installed", "01/02/2024");
    EXPECT_EQ(jx::IsProductMarkedInstalled("JXChart", "JXViruv"), 1);
    EXPECT_EQ(jx::IsProductMarkedInstalled("JXChart", "JXChart"), 0) << "the excluded product never counts";
}

TEST_F(Removal, AnInstallFolderIsNotAnInstalledMark) {
    Set("JXCalc", "Installfolder", Path("VORN\\jxcalc"));
    EXPECT_EQ(jx::IsProductMarkedInstalled("JXCalc", ""), 0);
}

TEST_F(Removal, NoOtherProductWithOnlyTheAskingProductMarked) {
    Set("JXViruv", "Installed", "01/02/2024");
    EXPECT_EQ(jx::NoOtherProductInstalled("JXViruv"), 1);
    EXPECT_EQ(jx::NoOtherProductInstalled("JXCalc"), 0);
}

// As above: the user root shows which marks were asked before the first one found.
TEST_F(Removal, InstalledMarksAreAskedInTheirOwnOrder) {
    RegSet(HKEY_LOCAL_MACHINE, "Software\\Test", "CurrentUserSecurity", "1");
    Set("JXCalc", "Installed", "01/02/2023");
    Set("Lattiform", "Installed", "01/02/2024");
    EXPECT_EQ(jx::NoOtherProductInstalled("JXViruv"), 0);
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, ProductKey("Lattiform"), "Installed"), "01/02/2024")
        << "Turbolizer is asked first";
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, ProductKey("JXCalc"), "Installed"), "<missing>")
        << "the asking stops at the first marked product";
}

class OtherProduct : public Removal, public ::testing::WithParamInterface<const char*> {};

TEST_P(OtherProduct, AnyOtherMarkedProductCounts) {
    Set("JXViruv", "Installed", "01/02/2024");
    Set(GetParam(), "Installed1", "01/02/2023");
    EXPECT_EQ(jx::NoOtherProductInstalled("JXViruv"), 0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Keys, OtherProduct,
                         ::testing::Values("Lattiform", "JXCalc", "JXChart", "JXFormat", "JXPivot", "JXZevi"));

TEST_F(Removal, MarksOutsideTheSevenProductsDoNotCount) {
    for (const char* key : {"JXSplit", "JXChart2", "Sumora"}) Set(key, "Installed", "01/02/2024");
    EXPECT_EQ(jx::NoOtherProductInstalled("JXViruv"), 1);
}

// --- DeleteSystemFile -------------------------------------------------------------------------

TEST_F(Removal, SystemFileIsDeletedFromThe32BitSystemFolderOnly) {
    PlacedFiles placed;
    const std::string name = "jxtest-" + std::to_string(GetCurrentProcessId()) + ".dll";
    ASSERT_FALSE(SystemFolderOf32BitPrograms().empty()) << "this prefix has no syswow64";
    const std::string file = placed.File(SystemFolderOf32BitPrograms(), name);
    const std::string native = placed.File(SystemFolder(), name);
    EXPECT_EQ(jx::DeleteSystemFile(name), 0);
    EXPECT_FALSE(Exists(file));
    EXPECT_TRUE(Exists(native)) << "the 64-bit system folder's file of the same name is not ours";
    EXPECT_NE(jx::DeleteSystemFile(name), 0) << "a missing file is a failed delete";
    EXPECT_TRUE(Exists(native));
}

TEST_F(Removal, SystemFileNameWithAFolderPartIsRefused) {
    PlacedFiles placed;
    const std::string name = "jxtest-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    const std::string outside = placed.File(SystemFolderOf32BitPrograms() + "\\..", name);
    WriteTextFile(Path(name), "scratch");
    for (const std::string& bad : {"..\\" + name, "../" + name, Path(name), std::string()})
        EXPECT_NE(jx::DeleteSystemFile(bad), 0) << bad;
    EXPECT_TRUE(Exists(outside));
    EXPECT_TRUE(Exists(Path(name)));
}

// --- Links where a folder would be emptied or removed -------------------------------------------

// A link another user put where one of the shared routines empties or removes a folder, pointing at
// a folder outside: the routine runs, and the link, its target and every file in it stay.
struct LinkCase {
    const char* name;
    const char* link;     // where the link stands, below the scratch folder
    bool targetHasFiles;  // the folder it points at: with files (and a sub-folder), or empty
    std::function<void(const std::string& scratch)> run;
    const char* ownFile;  // a file of ours beside the link that the routine still deletes, if any
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkedFolder : public Removal, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedFolder, StaysWithItsTargetAndEveryFileInIt) {
    const LinkCase& c = GetParam();
    const std::string target = Path("Outside");
    MakeFolders(target);
    if (c.targetHasFiles) {
        WriteTextFile(target + "\\someone's.txt", "someone's");
        WriteTextFile(target + "\\Samples\\QB_theirs.xls", "someone's");
    }
    const std::string link = Path(c.link);
    MakeFolders(std::filesystem::path(link).parent_path().string());
    if (c.ownFile) WriteTextFile(Path(c.ownFile), "ours");
    const std::set<std::string> before = Listing(target);
    {
        FolderLink made(link, target);
        ASSERT_TRUE(made.made());
        c.run(scratch);
        EXPECT_TRUE(HasReparseAttribute(link)) << "the link is left in place";
    }
    EXPECT_TRUE(Exists(target));
    EXPECT_EQ(Listing(target), before);
    if (c.ownFile) {
        EXPECT_FALSE(Exists(Path(c.ownFile))) << "the routine still did its work beside the link";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkedFolder,
    ::testing::Values(
        LinkCase{"RemovingALinkToAnEmptyFolder", "Product", false,
                 [](const std::string& s) { EXPECT_EQ(jx::RemoveFolder(s + "\\Product"), 0); }, nullptr},
        LinkCase{"EmptyingALinkToAFolderWithFiles", "Product", true,
                 [](const std::string& s) { jx::EmptyAndRemoveFolder(s + "\\Product"); }, nullptr},
        LinkCase{"EmptyingALinkToAnEmptyFolder", "Product", false,
                 [](const std::string& s) { jx::EmptyAndRemoveFolder(s + "\\Product"); }, nullptr},
        LinkCase{"ALinkAmongTheFilesToAFolderWithFiles", "Product\\Extra", true,
                 [](const std::string& s) { jx::EmptyAndRemoveFolder(s + "\\Product"); }, "Product\\own.xls"},
        LinkCase{"ALinkAmongTheFilesToAnEmptyFolder", "Product\\Extra", false,
                 [](const std::string& s) { jx::EmptyAndRemoveFolder(s + "\\Product"); }, "Product\\own.xls"},
        // Below the family's top folders every level is looked at: a link there means the family's
        // folder is not there, and nothing below it is deleted or removed.
        LinkCase{"DeletingBelowAMakerFolderThatIsALink", "Base\\VORN", true,
                 [](const std::string& s) {
                     EXPECT_FALSE(jx::DeleteFileAt(s + "\\Base\\VORN\\someone's.txt"));
                     EXPECT_EQ(jx::DeleteOwnFile(s + "\\Base\\vorn\\Samples\\QB_theirs.xls"),
                               jx::DeleteOutcome::Refused);
                     jx::EmptyAndRemoveFolder(s + "\\Base\\VORN\\Samples");
                     EXPECT_FALSE(jx::RemoveFolder(s + "\\Base\\VORN\\Samples"));
                 },
                 nullptr},
        LinkCase{"DeletingBelowAProductFolderThatIsALink", "Base\\VORN\\JxViruv", true,
                 [](const std::string& s) {
                     EXPECT_FALSE(jx::DeleteFileAt(s + "\\Base\\VORN\\JxViruv\\Samples\\QB_theirs.xls"));
                     EXPECT_TRUE(jx::DeleteFileAt(s + "\\Base\\VORN\\own.xls")) << "a file of the real maker folder";
                 },
                 "Base\\VORN\\own.xls"},
        LinkCase{"DeletingBelowAnUninstallProgramsFolderThatIsALink", "Programs\\JX-Excel Uninstall Programs", true,
                 [](const std::string& s) {
                     EXPECT_FALSE(jx::DeleteFileAt(s + "\\Programs\\JX-Excel Uninstall Programs\\someone's.txt"));
                 },
                 nullptr},
        // The writability test probes in a new folder of its own; the mark a base folder choice
        // leaves, which it clears away, is left alone when it is a link, and so is its target.
        LinkCase{"TheProbeOfTheWritabilityTest", "Shared\\x_10", false,
                 [](const std::string& s) { EXPECT_EQ(jx::CanCreateInFolder(s + "\\Shared", 1), 1); }, nullptr},
        LinkCase{"TheProbeOfTheBaseFolderChoice", "Shared\\x_10", false,
                 [](const std::string& s) {
                     EXPECT_EQ(jx::ChooseWritableFolder(s + "\\Shared"), s + "\\Profile")
                         << "the user's profile instead";
                 },
                 nullptr}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(Removal, ALinkIsToldByItsAttributeInItsPathAndInAListing) {
    const std::string target = Path("Outside");
    MakeFolders(target);
    MakeFolders(Path("Listed\\Folder"));
    WriteTextFile(Path("Listed\\file.txt"), "a file");
    FolderLink made(Path("Listed\\Link"), target);
    ASSERT_TRUE(made.made());

    EXPECT_TRUE(jx::IsLink(Path("Listed\\Link")));
    for (const char* plain : {"Listed\\Folder", "Listed\\file.txt", "Listed\\missing", "Outside"})
        EXPECT_FALSE(jx::IsLink(Path(plain))) << plain;
    std::map<std::string, bool> links;
    for (const jx::FolderEntry& entry : jx::ListFolder(Path("Listed")))
        if (entry.name[0] != '.') links[entry.name] = entry.isLink;
    EXPECT_EQ(links, (std::map<std::string, bool>{{"Folder", false}, {"Link", true}, {"file.txt", false}}));
}
