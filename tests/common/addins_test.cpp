// Add-in moves between Excel's start-up folders and the user's XLSTART folder, on real files and
// the real registry of the test prefix.
#include "placed_files.h"
#include "world.h"

#include "addins.h"

#include <filesystem>

using namespace jxtest;

namespace {

// Exercises the functions that move Excel add-ins between the user's XLSTART folder and the one
// under Excel's own folder, by laying out real files and registry values and then looking at what
// is left. The Addins fixture builds both folder paths and registers the Excel folder. A test then
// marks products active or paused, seeds files with telling contents and calls one jx function.
// File contents, more than return codes, show which copy won. The parameterized suites derive from
// the same fixture, so every case starts from a fresh SetUp.
const char* const kMakerKey = "Software\\VORN";

// ProductKey("JXCalc") gives Software\VORN\JXCalc, the key that holds the product's install folder
// values.
std::string ProductKey(const std::string& product) { return std::string(kMakerKey) + "\\" + product; }

}  // namespace

// The Excel start-up folder exists from the start, but the user's XLSTART folder does not. A test
// that seeds user files must call MakeFolders(xlstart) first.
class Addins : public CleanWorld {
protected:
    // The base SetUp has to run first, because the paths below are built from what the base class
    // provides.
    void SetUp() override {
        CleanWorld::SetUp();
        xlstart = appData + "\\Microsoft\\Excel\\XLSTART";
        excelFolder = Path("Office");
        excelStartUp = excelFolder + "\\XLSTART";
        // Stops one level above XLSTART, so that ActivateAddin has just the last folder level to
        // create.
        MakeFolders(appData + "\\Microsoft\\Excel");
        MakeFolders(excelStartUp);
        RegSet(HKEY_LOCAL_MACHINE, kMakerKey, "ExcelFolder", excelFolder);
    }
    // A product counts as active when its Installfolder value is not empty.
    void SetActive(const std::string& product) {
        RegSet(HKEY_LOCAL_MACHINE, ProductKey(product), "Installfolder", Path(product));
    }
    // A paused product keeps its path in Installfolder1 while Installfolder is empty. Code that
    // looked only for the presence of the key or the value would take it for active.
    void SetPaused(const std::string& product) {
        RegSet(HKEY_LOCAL_MACHINE, ProductKey(product), "Installfolder", "");
        RegSet(HKEY_LOCAL_MACHINE, ProductKey(product), "Installfolder1", Path(product));
    }
    // User and Excel expect a full file name with its extension, unlike ActivateAddin, which also
    // takes a bare product name.
    std::string User(const std::string& file) const { return xlstart + "\\" + file; }
    std::string Excel(const std::string& file) const { return excelStartUp + "\\" + file; }

    // Fixed in SetUp. A test that later changes the ExcelFolder value in the registry does not
    // change these, so Excel() still names the original folder.
    std::string xlstart, excelFolder, excelStartUp;
};

// --- The newer-file rule --------------------------------------------------------------------

struct CopyCase {
    const char* what;
    bool targetExists;
    // targetTicks is ignored when targetExists is false.
    long long sourceTicks, targetTicks;  // 100-ns ticks after 2020-01-01
    // 1 when the source should be copied over the target, 0 when the target should stay.
    int expected;
};
// GoogleTest finds PrintTo through the argument's namespace and uses it to show the parameter;
// without it the struct would appear as raw bytes.
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.what; }

class CopyRule : public Addins, public ::testing::WithParamInterface<CopyCase> {};

// Both times are cut to whole seconds before they are compared. A source at 100.5 s and a target
// at 100 s both count as 100, so no copy is needed.
TEST_P(CopyRule, ComparesWholeSecondsOfLastWriteTime) {
    const CopyCase& c = GetParam();
    const std::string source = Path("source.xla"), target = Path("target.xla");
    WriteTextFile(source, "new");
    // The time is set after the write, since writing the file would stamp it with the current
    // time.
    SetWriteTicks(source, c.sourceTicks);
    if (c.targetExists) {
        WriteTextFile(target, "old");
        SetWriteTicks(target, c.targetTicks);
    }
    EXPECT_EQ(jx::IsCopyNeeded(source, target), c.expected) << c.what;
}

// 10,000,000 ticks of 100 ns make one second. In the "a day earlier" case the gap is 100000 -
// 13600 = 86400 seconds, exactly one day.
constexpr long long kSecond = 10000000;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, CopyRule, ::testing::Values(
    CopyCase{"target missing", false, 100 * kSecond, 0, 1},
    CopyCase{"equal times", true, 100 * kSecond, 100 * kSecond, 0},
    CopyCase{"target one second earlier", true, 100 * kSecond, 99 * kSecond, 1},
    CopyCase{"target a day earlier", true, 100000 * kSecond, 13600 * kSecond, 1},
    CopyCase{"target later", true, 100 * kSecond, 101 * kSecond, 0},
    CopyCase{"same second, source half a second later", true, 100 * kSecond + kSecond / 2, 100 * kSecond, 0}));
// clang-format on

TEST_F(Addins, CopyRuleWithMissingSourceKeepsAnExistingTarget) {
    // Only the target is written. A missing source must not count as newer, so the answer is 0.
    WriteTextFile(Path("target.xla"), "old");
    EXPECT_EQ(jx::IsCopyNeeded(Path("missing.xla"), Path("target.xla")), 0);
}

// --- ActivateAddin ----------------------------------------------------------------------------

TEST_F(Addins, ActivateCopiesFromExcelStartUpAndCreatesTheUserFolder) {
    WriteTextFile(Excel("JXCalc.xla"), "calc");
    // Makes sure that the folder found afterwards was created by the call and not by the fixture.
    ASSERT_FALSE(Exists(xlstart));
    EXPECT_NE(jx::ActivateAddin("JXCalc"), 0);
    EXPECT_EQ(ReadTextFile(User("JXCalc.xla")), "calc");
}

TEST_F(Addins, ActivateReadsTheExcelFolderWithATrailingBackslash) {
    // With and without the trailing backslash the setting must lead to the same XLSTART folder.
    RegSet(HKEY_LOCAL_MACHINE, kMakerKey, "ExcelFolder", excelFolder + "\\");
    WriteTextFile(Excel("JXChart.xla"), "chart");
    EXPECT_NE(jx::ActivateAddin("JXChart"), 0);
    EXPECT_EQ(ReadTextFile(User("JXChart.xla")), "chart");
}

TEST_F(Addins, ActivateCreatesOnlyTheLastFolderLevel) {
    // Now Microsoft and Excel are missing as well. Creating XLSTART alone fails without its
    // parent, so the activation returns 0 and leaves no partial folder tree.
    std::filesystem::remove_all(appData + "\\Microsoft");
    WriteTextFile(Excel("JXCalc.xla"), "calc");
    EXPECT_EQ(jx::ActivateAddin("JXCalc"), 0);
    EXPECT_FALSE(Exists(appData + "\\Microsoft"));
}

TEST_F(Addins, ActivateDoesNotCopyAnAddinOfEqualTime) {
    WriteTextFile(Excel("JXCalc.xla"), "excel copy");
    // Both copies get the same time and differ only in content, so the text read back tells
    // whether a copy took place.
    SetWriteTime(Excel("JXCalc.xla"), 5000);
    MakeFolders(xlstart);
    WriteTextFile(User("JXCalc.xla"), "user copy");
    SetWriteTime(User("JXCalc.xla"), 5000);
    EXPECT_EQ(jx::ActivateAddin("JXCalc"), 0);
    EXPECT_EQ(ReadTextFile(User("JXCalc.xla")), "user copy");
}

TEST_F(Addins, ActivateReplacesAnOlderAddin) {
    WriteTextFile(Excel("JXCalc.xla"), "excel copy");
    SetWriteTime(Excel("JXCalc.xla"), 5000);
    MakeFolders(xlstart);
    WriteTextFile(User("JXCalc.xla"), "user copy");
    // One unit earlier than the Excel copy is enough to make the user's copy older and have it
    // replaced.
    SetWriteTime(User("JXCalc.xla"), 4999);
    EXPECT_NE(jx::ActivateAddin("JXCalc"), 0);
    EXPECT_EQ(ReadTextFile(User("JXCalc.xla")), "excel copy");
}

// A bare name gets .xla and comes from Excel's start-up folder; a name that already has its
// extension comes from the current folder. Both sources exist here, and the content shows which
// one was used.
TEST_F(Addins, ActivateWithAnExtensionCopiesFromTheCurrentFolder) {
    WriteTextFile(Excel("JXViruv.xla"), "from excel");
    WriteTextFile(Path("JXViruv.xla"), "from setup folder");
    EXPECT_NE(jx::ActivateAddin("JXViruv.xla"), 0);
    EXPECT_EQ(ReadTextFile(User("JXViruv.xla")), "from setup folder");
}

struct SwitchCase {
    const char* value;  // nullptr: not set
    // Whether ActivateAddin should still copy with this value set.
    bool copies;
};
// The quotes keep "1", "1 " and " 1" apart in the test output.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    if (c.value) *os << '"' << c.value << '"';
    else *os << "not set";
}

class DeveloperSwitch : public Addins, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(DeveloperSwitch, OnlyExactlyOneStopsTheCopy) {
    // A null value leaves the setting out of the registry altogether, which is a different case
    // from an empty string.
    if (GetParam().value) RegSet(HKEY_LOCAL_MACHINE, "Software\\Test", "TamskNoXLA", GetParam().value);
    WriteTextFile(Excel("JXFormat.xla"), "format");
    const int copied = jx::ActivateAddin("JXFormat");
    EXPECT_EQ(copied != 0, GetParam().copies);
    EXPECT_EQ(Exists(User("JXFormat.xla")), GetParam().copies);
    if (!GetParam().copies) {
        // The switch has to be checked before the user folder is created, or XLSTART would be left
        // behind here.
        EXPECT_FALSE(Exists(xlstart)) << "a stopped activation touches nothing";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, DeveloperSwitch, ::testing::Values(
    SwitchCase{"1", false}, SwitchCase{nullptr, true}, SwitchCase{"0", true}, SwitchCase{"", true},
    SwitchCase{"11", true}, SwitchCase{"1 ", true}, SwitchCase{" 1", true}));
// clang-format on

TEST_F(Addins, ActivateWithAMissingSourceCopiesNothing) {
    // The bare name is looked up in Excel's start-up folder and the one with an extension in the
    // current folder, so both source routes are covered.
    EXPECT_EQ(jx::ActivateAddin("JXCalc"), 0);
    EXPECT_EQ(jx::ActivateAddin("JXNothing.xla"), 0);
    EXPECT_FALSE(Exists(User("JXCalc.xla")));
    EXPECT_FALSE(Exists(User("JXNothing.xla")));
}

TEST_F(Addins, ActivateOverAReadOnlyOlderTargetFailsAndKeepsIt) {
    WriteTextFile(Excel("JXCalc.xla"), "excel copy");
    SetWriteTime(Excel("JXCalc.xla"), 5000);
    MakeFolders(xlstart);
    WriteTextFile(User("JXCalc.xla"), "user copy");
    // Far older than the source, so the newer-file rule asks for a copy and only the read-only
    // attribute can stop it.
    SetWriteTime(User("JXCalc.xla"), 10);
    ASSERT_TRUE(SetFileAttributesA(User("JXCalc.xla").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(jx::ActivateAddin("JXCalc"), 0);
    EXPECT_EQ(ReadTextFile(User("JXCalc.xla")), "user copy");
    // Windows does not delete a read-only file, so the attribute is cleared to let the scratch
    // folder be removed.
    SetFileAttributesA(User("JXCalc.xla").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Addins, ActivateWithNoExcelFolderNeverReadsTheDriveRoot) {
    // An empty setting would make the source "\XLSTART\JXCalc.xla" on the current drive.
    RegSet(HKEY_LOCAL_MACHINE, kMakerKey, "ExcelFolder", "");
    PlacedFiles placed;
    // A bait at the place the empty setting would lead to. If it were read, it would be copied and
    // the user folder would hold JXCalc.xla.
    placed.File("C:\\XLSTART", "JXCalc.xla");
    EXPECT_EQ(jx::ActivateAddin("JXCalc"), 0);
    EXPECT_FALSE(Exists(User("JXCalc.xla")));
}

TEST_F(Addins, ActivateRefusesAnAppDataTooLongForWindows) {
    WriteTextFile(Path("JXViruv.xla"), "setup");
    const std::string longAppData = OverlongPath(scratch, 'a');
    // The place a path cut at the Windows limit would name.
    const std::string cut = longAppData.substr(0, MAX_PATH - 1);
    // A path cut to 259 characters plus its terminator would hit exactly this file, so a
    // truncation shows as a change to it.
    WriteTextFile(cut, "not an add-in folder");
    // Taken after the bait is written and before the call, so that any difference comes from
    // ActivateAddin.
    const auto before = Listing(scratch);
    SetEnvironmentVariableA("APPDATA", longAppData.c_str());
    EXPECT_EQ(jx::ActivateAddin("JXViruv.xla"), 0);
    EXPECT_EQ(Listing(scratch), before);
    EXPECT_EQ(ReadTextFile(cut), "not an add-in folder");
}

TEST_F(Addins, ActivateRefusesANameTooLongForWindows) {
    // The name has 254 characters. With the 24 of \Microsoft\Excel\XLSTART and a separator that
    // makes 279, past MAX_PATH (260) even before the APPDATA part is added.
    const std::string name = std::string(250, 'n') + ".xla";
    WriteTextFile(Excel("JXCalc.xla"), "calc");
    MakeFolders(xlstart);
    const auto before = Listing(scratch);
    EXPECT_EQ(jx::ActivateAddin(name), 0);
    EXPECT_EQ(Listing(scratch), before);
}

// --- DeactivateAddin -------------------------------------------------------------------------

struct DeactivateCase {
    // As passed to DeactivateAddin, with or without the extension.
    const char* name;
    const char* file;  // what must go from the XLSTART folder
};
void PrintTo(const DeactivateCase& c, std::ostream* os) { *os << c.name; }

class Deactivate : public Addins, public ::testing::WithParamInterface<DeactivateCase> {};

// "Lattiform" maps to vornconvert.xla, but "lattiform" does not and simply gets .xla, so the
// mapping compares case. The second file shows that nothing beyond the named add-in goes.
TEST_P(Deactivate, DeletesTheNamedAddinFromTheUserFolder) {
    MakeFolders(xlstart);
    WriteTextFile(User(GetParam().file), "addin");
    WriteTextFile(User("other.xla"), "stays");
    jx::DeactivateAddin(GetParam().name);
    EXPECT_FALSE(Exists(User(GetParam().file)));
    EXPECT_TRUE(Exists(User("other.xla")));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, Deactivate, ::testing::Values(
    DeactivateCase{"Lattiform", "vornconvert.xla"}, DeactivateCase{"JXCalc", "JXCalc.xla"},
    DeactivateCase{"jxpause.xla", "jxpause.xla"}, DeactivateCase{"JXViruv.xla", "JXViruv.xla"},
    DeactivateCase{"lattiform", "lattiform.xla"}));
// clang-format on

class CommonAddinHolder : public Addins, public ::testing::WithParamInterface<const char*> {};

// Removing jxpause.xla would also take the common add-in away, but a single holder in the folder
// is enough to keep it. The JXCalc.xla case shows that the holder's case does not matter.
TEST_P(CommonAddinHolder, KeepsTheCommonAddinWhileItIsInTheFolder) {
    MakeFolders(xlstart);
    WriteTextFile(User("jxcommon.xla"), "common");
    WriteTextFile(User(GetParam()), "holder");
    WriteTextFile(User("jxpause.xla"), "pause");
    jx::DeactivateAddin("jxpause.xla");
    EXPECT_FALSE(Exists(User("jxpause.xla")));
    EXPECT_TRUE(Exists(User("jxcommon.xla")));
}

INSTANTIATE_TEST_SUITE_P(Holders, CommonAddinHolder,
                         ::testing::Values("jxpivot1.xla", "jxchart.xla", "jxcalc.xla", "jxformat.xla", "jxgp.xla",
                                           "JXCalc.xla"));

TEST_F(Addins, DeactivateDeletesTheCommonAddinWhenNoHolderIsLeft) {
    MakeFolders(xlstart);
    WriteTextFile(User("jxcommon.xla"), "common");
    // A holder itself, so the named add-in must be deleted before the holders are looked for;
    // otherwise it would keep the common add-in alive.
    WriteTextFile(User("jxcalc.xla"), "calc");
    // Add-ins of other products do not keep the common add-in.
    for (const char* other : {"jxpivot2.xla", "jxpivot.xla", "vornconvert.xla", "jxstat.xla", "jxquick.xla"})
        WriteTextFile(User(other), "other");
    jx::DeactivateAddin("JXCalc");
    EXPECT_FALSE(Exists(User("jxcalc.xla")));
    EXPECT_FALSE(Exists(User("jxcommon.xla")));
    EXPECT_TRUE(Exists(User("jxpivot2.xla")));
}

TEST_F(Addins, DeactivateStillDeletesWithTheDeveloperSwitchSet) {
    // The value that stops ActivateAddin has no effect on removal, neither of the named add-in nor
    // of the common one.
    RegSet(HKEY_LOCAL_MACHINE, "Software\\Test", "TamskNoXLA", "1");
    MakeFolders(xlstart);
    WriteTextFile(User("jxpause.xla"), "pause");
    WriteTextFile(User("jxcommon.xla"), "common");
    jx::DeactivateAddin("jxpause.xla");
    EXPECT_FALSE(Exists(User("jxpause.xla")));
    EXPECT_FALSE(Exists(User("jxcommon.xla")));
}

TEST_F(Addins, DeactivateWithAMissingFolderOrFileIsQuiet) {
    // Called first without the XLSTART folder, then with an empty one. The folder itself is never
    // removed.
    jx::DeactivateAddin("JXCalc");
    MakeFolders(xlstart);
    jx::DeactivateAddin("JXCalc");
    EXPECT_TRUE(Exists(xlstart));
}

TEST_F(Addins, DeactivateKeepsAReadOnlyAddinAndGoesOn) {
    MakeFolders(xlstart);
    WriteTextFile(User("jxcalc.xla"), "calc");
    WriteTextFile(User("jxcommon.xla"), "common");
    // Makes the deletion fail. The search for holders still runs afterwards and finds jxcalc.xla
    // in place.
    ASSERT_TRUE(SetFileAttributesA(User("jxcalc.xla").c_str(), FILE_ATTRIBUTE_READONLY));
    jx::DeactivateAddin("jxcalc.xla");
    EXPECT_TRUE(Exists(User("jxcalc.xla")));
    EXPECT_TRUE(Exists(User("jxcommon.xla"))) << "the add-in still there keeps the common add-in";
    SetFileAttributesA(User("jxcalc.xla").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Without APPDATA the path would shrink to \Microsoft\Excel\XLSTART on the current drive, where
// the two placed files wait.
TEST_F(Addins, DeactivateWithoutAppDataNeverDeletesAtTheDriveRoot) {
    PlacedFiles placed;
    const std::string addin = placed.File("C:\\Microsoft\\Excel\\XLSTART", "jxpause.xla");
    const std::string common = placed.File("C:\\Microsoft\\Excel\\XLSTART", "jxcommon.xla");
    // The cast gives both list elements one type, which the loop needs to deduce its list. Null
    // removes the variable, while "" leaves it set but empty.
    for (const char* appDataValue : {static_cast<const char*>(nullptr), ""}) {
        SetEnvironmentVariableA("APPDATA", appDataValue);
        jx::DeactivateAddin("jxpause.xla");
        EXPECT_TRUE(Exists(addin));
        EXPECT_TRUE(Exists(common));
    }
}

TEST_F(Addins, DeactivateRefusesAnAppDataTooLongForWindows) {
    const std::string longAppData = OverlongPath(scratch, 'a');
    const std::string cut = longAppData.substr(0, MAX_PATH - 1);
    // Deleting through a path cut at the limit would remove this file.
    WriteTextFile(cut, "someone's file");
    SetEnvironmentVariableA("APPDATA", longAppData.c_str());
    jx::DeactivateAddin("jxpause.xla");
    EXPECT_EQ(ReadTextFile(cut), "someone's file");
}

// --- CopyUserAddinsToExcel -------------------------------------------------------------------

TEST_F(Addins, CopyUserAddinsWithNoExcelFolderRecordsTheUserFolderOnly) {
    RegSet(HKEY_LOCAL_MACHINE, kMakerKey, "ExcelFolder", "");
    SetActive("JXCalc");
    MakeFolders(xlstart);
    WriteTextFile(User("JXCalc.xla"), "calc");
    const auto before = Listing(scratch);
    // 0 stands for no Excel folder. The user folder is still recorded in StartUpExcel, so that
    // step does not depend on the Excel folder.
    EXPECT_EQ(jx::CopyUserAddinsToExcel(), 0);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, kMakerKey, "StartUpExcel"), xlstart);
    EXPECT_EQ(Listing(scratch), before);
}

TEST_F(Addins, CopyUserAddinsCopiesActiveProductsAndTheCommonAddin) {
    for (const char* product : {"Lattiform", "JXPivot", "JXCalc", "JXChart", "JXFormat"}) SetActive(product);
    MakeFolders(xlstart);
    // Each file contains its own name, so a copy made under the wrong name would show. The last
    // two belong to none of the active products and must stay behind.
    for (const char* file : {"VORNConvert.xla", "JXPivot.xla", "JXPivot1.xla", "JXCalc.xla", "JXChart.xla",
                             "JXFormat.xla", "JXCommon.xla", "jxpause.xla", "jxstat.xla"})
        WriteTextFile(User(file), std::string("user ") + file);
    // Written after the user's copy, so it is not the older one, and yet it is replaced: this
    // function does not apply the newer-file rule of ActivateAddin.
    WriteTextFile(Excel("JXCalc.xla"), "old calc");
    EXPECT_EQ(jx::CopyUserAddinsToExcel(), 1);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, kMakerKey, "StartUpExcel"), xlstart);
    for (const char* file : {"VORNConvert.xla", "JXPivot.xla", "JXPivot1.xla", "JXCalc.xla", "JXChart.xla",
                             "JXFormat.xla", "JXCommon.xla"})
        EXPECT_EQ(ReadTextFile(Excel(file)), std::string("user ") + file) << file;
    EXPECT_FALSE(Exists(Excel("jxpause.xla")));
    EXPECT_FALSE(Exists(Excel("jxstat.xla")));
}

// One product is paused and the others have no registry values at all. With nothing active, the
// common add-in is not copied either, but the result is still 1.
TEST_F(Addins, CopyUserAddinsSkipsPausedAndUninstalledProducts) {
    SetPaused("JXCalc");
    MakeFolders(xlstart);
    for (const char* file : {"VORNConvert.xla", "JXPivot.xla", "JXCalc.xla", "JXChart.xla", "JXCommon.xla"})
        WriteTextFile(User(file), "user");
    EXPECT_EQ(jx::CopyUserAddinsToExcel(), 1);
    EXPECT_TRUE(Listing(excelStartUp).empty());
}

// Product add-ins overwrite what Excel has; the common add-in is copied only where Excel has none.
TEST_F(Addins, CopyUserAddinsKeepsACommonAddinAlreadyInExcel) {
    SetActive("JXChart");
    MakeFolders(xlstart);
    WriteTextFile(User("JXChart.xla"), "chart");
    WriteTextFile(User("JXCommon.xla"), "user common");
    WriteTextFile(Excel("JXCommon.xla"), "excel common");
    EXPECT_EQ(jx::CopyUserAddinsToExcel(), 1);
    EXPECT_EQ(ReadTextFile(Excel("JXCommon.xla")), "excel common");
}

TEST_F(Addins, CopyUserAddinsWithoutTheCommonAddinInTheUserFolderGoesOn) {
    SetActive("JXPivot");
    MakeFolders(xlstart);
    WriteTextFile(User("JXPivot.xla"), "pivot");
    // A missing common add-in neither changes the result nor holds back the product's own file.
    EXPECT_EQ(jx::CopyUserAddinsToExcel(), 1);
    EXPECT_EQ(ReadTextFile(Excel("JXPivot.xla")), "pivot");
    EXPECT_FALSE(Exists(Excel("JXCommon.xla")));
}

// Lattiform needs JXPivot.xla even while JXPivot is paused, but it does not count as a product
// that needs the common add-in.
TEST_F(Addins, CopyUserAddinsForTurbolizerAloneBringsThePivotAddinButNotTheCommonOne) {
    SetActive("Lattiform");
    SetPaused("JXPivot");
    MakeFolders(xlstart);
    for (const char* file : {"VORNConvert.xla", "JXPivot.xla", "JXPivot1.xla", "JXCommon.xla"})
        WriteTextFile(User(file), "user");
    EXPECT_EQ(jx::CopyUserAddinsToExcel(), 1);
    EXPECT_TRUE(Exists(Excel("VORNConvert.xla")));
    EXPECT_TRUE(Exists(Excel("JXPivot.xla")));
    EXPECT_FALSE(Exists(Excel("JXPivot1.xla")));
    EXPECT_FALSE(Exists(Excel("JXCommon.xla")));
}

TEST_F(Addins, CopyUserAddinsGoesOnPastAReadOnlyTarget) {
    SetActive("JXCalc");
    SetActive("JXChart");
    MakeFolders(xlstart);
    WriteTextFile(User("JXCalc.xla"), "new calc");
    WriteTextFile(User("JXChart.xla"), "new chart");
    WriteTextFile(Excel("JXCalc.xla"), "old calc");
    ASSERT_TRUE(SetFileAttributesA(Excel("JXCalc.xla").c_str(), FILE_ATTRIBUTE_READONLY));
    // The result is 1 although one copy failed, so callers cannot tell from it that every file
    // arrived.
    EXPECT_EQ(jx::CopyUserAddinsToExcel(), 1);
    EXPECT_EQ(ReadTextFile(Excel("JXCalc.xla")), "old calc");
    EXPECT_EQ(ReadTextFile(Excel("JXChart.xla")), "new chart");
    SetFileAttributesA(Excel("JXCalc.xla").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Covers an APPDATA that is too long and then one that is not set. In both cases StartUpExcel
// reads back empty, never as a cut or rootless path.
TEST_F(Addins, CopyUserAddinsWithAnUnusableUserFolderRecordsNoPathAndCopiesNothing) {
    SetActive("JXCalc");
    const std::string longAppData = OverlongPath(scratch, 'a');
    SetEnvironmentVariableA("APPDATA", longAppData.c_str());
    EXPECT_EQ(jx::CopyUserAddinsToExcel(), 1);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, kMakerKey, "StartUpExcel"), "");
    EXPECT_TRUE(Listing(excelStartUp).empty());

    SetEnvironmentVariableA("APPDATA", nullptr);
    EXPECT_EQ(jx::CopyUserAddinsToExcel(), 1);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, kMakerKey, "StartUpExcel"), "");
}

TEST_F(Addins, CopyUserAddinsRefusesAnExcelFolderTooLongForWindows) {
    SetActive("JXCalc");
    MakeFolders(xlstart);
    WriteTextFile(User("JXCalc.xla"), "calc");
    WriteTextFile(User("JXCommon.xla"), "common");
    const std::string longExcel = OverlongPath(scratch, 'e');
    // Where a target cut at the Windows limit would land.
    const std::string cut = longExcel.substr(0, MAX_PATH - 1);
    WriteTextFile(cut, "someone's file");
    RegSet(HKEY_LOCAL_MACHINE, kMakerKey, "ExcelFolder", longExcel);
    // The long folder is registered before the listing is taken, so the comparison covers only
    // what the copying does.
    const auto before = Listing(scratch);
    EXPECT_EQ(jx::CopyUserAddinsToExcel(), 1);
    EXPECT_EQ(Listing(scratch), before);
    EXPECT_EQ(ReadTextFile(cut), "someone's file");
}

// --- IsCommonAddinNeeded ---------------------------------------------------------------------

struct NeedCase {
    const char* product;
    int expected;
};
void PrintTo(const NeedCase& c, std::ostream* os) { *os << c.product; }

class CommonAddinNeed : public Addins, public ::testing::WithParamInterface<NeedCase> {};

// Only one product is active in each case, so the answer depends on it alone. JXChart2 answers 0
// although JXChart answers 1, so a matching prefix is not enough. Sumora answers 1 although the
// product catalog has no row for it, so the list cannot be taken from the catalog.
TEST_P(CommonAddinNeed, AnswersForTheActiveProduct) {
    SetActive(GetParam().product);
    EXPECT_EQ(jx::IsCommonAddinNeeded(), GetParam().expected) << GetParam().product;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Products, CommonAddinNeed, ::testing::Values(
    NeedCase{"JXFormat", 1}, NeedCase{"Sumora", 1}, NeedCase{"JXCalc", 1}, NeedCase{"JXChart", 1},
    NeedCase{"JXPivot", 1}, NeedCase{"Lattiform", 0}, NeedCase{"JXZevi", 0}, NeedCase{"JXViruv", 0},
    NeedCase{"JXSplit", 0}, NeedCase{"JXChart2", 0}));
// clang-format on

TEST_F(Addins, CommonAddinIsNotNeededByPausedProducts) {
    // First with no product at all, then with the five that answer 1 when active, now all paused.
    EXPECT_EQ(jx::IsCommonAddinNeeded(), 0);
    for (const char* product : {"JXFormat", "Sumora", "JXCalc", "JXChart", "JXPivot"}) SetPaused(product);
    EXPECT_EQ(jx::IsCommonAddinNeeded(), 0);
}
