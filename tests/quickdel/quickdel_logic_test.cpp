// The uninstaller's procedure against the real registry, real files and the Excel double, with
// scripted message boxes and recorded waits: the in-use test and its question, the order of the
// removals, the pause add-in and last-product decisions, the command-bar table, and the rule that
// only a product folder of the maker is ever emptied.
#include "quickdel_world.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "account.h"
#include "files.h"
#include "links.h"
#include "folders.h"
#include "messages.h"
#include "placed_files.h"
#include "unchangeable.h"
#include "uninstall.h"
#include "waits.h"

using namespace jxtest;

namespace {

const char* const kWarningText = "Exit Excel to Uninstall JX-Veded";
const char* const kWarningCaption = "JX-Veded Uninstall Warning";
const char* const kDoneText = "JX-Veded has been uninstalled";
const char* const kDoneCaption = "JX-Veded Uninstall";

// The window as the procedure sees it: what was asked of it, in order.
struct RecordingView : quickdel::UninstallView {
    std::vector<std::string> calls;
    void MakeTopmost() override { calls.push_back("topmost"); }
    void Close() override { calls.push_back("close"); }
};

// Runs before the scripted answer of every box, to change the world while the box is open.
std::function<void(const jx::BoxRequest&)> g_onBox;
jx::BoxHandler g_scripted = nullptr;
int BoxWithHook(const jx::BoxRequest& request) {
    if (g_onBox) g_onBox(request);
    return g_scripted(request);
}

class QuickdelLogic : public VededWorld {
protected:
    void SetUp() override {
        VededWorld::SetUp();
        jx::SetWaitRecorder([this](int ms) {
            waits.push_back(ms);
            if (onWait) onWait();
        });
        g_scripted = jx::SetBoxHandler(BoxWithHook);
    }
    void TearDown() override {
        jx::SetBoxHandler(g_scripted);
        g_onBox = nullptr;
        jx::SetWaitRecorder(nullptr);
        VededWorld::TearDown();
    }

    quickdel::Outcome Uninstall() {
        view.calls.clear();
        return quickdel::UninstallVeded(view);
    }
    // The uninstall to its end, with its final message answered.
    void UninstallToTheEnd() {
        Boxes().Answer(IDOK);
        ASSERT_EQ(Uninstall(), quickdel::Outcome::Uninstalled);
        ASSERT_FALSE(Boxes().shown().empty());
        const ShownBox& done = Boxes().shown().back();
        EXPECT_EQ(done.text, kDoneText);
        EXPECT_EQ(done.caption, kDoneCaption);
        EXPECT_EQ(done.buttons(), (UINT)MB_OK);
        EXPECT_EQ(view.calls, (std::vector<std::string>{"topmost", "close"}));
    }
    void ExpectWarning(const ShownBox& box) {
        EXPECT_EQ(box.text, kWarningText);
        EXPECT_EQ(box.caption, kWarningCaption);
        EXPECT_EQ(box.buttons(), (UINT)MB_YESNO);
        EXPECT_EQ(box.defaultButton(), (UINT)MB_DEFBUTTON1) << "Yes is the default";
    }
    void ExpectVededSettingsUntouched() {
        EXPECT_EQ(Setting(kVededKey, "Installfolder"), installFolder);
        EXPECT_EQ(Setting(kVededKey, "DemoMode"), "1");
        EXPECT_EQ(Setting(kVededKey, "JXQFit"), "1");
        EXPECT_EQ(Setting(kVededKey, "AllUserFolder"), uninstallFolder);
        EXPECT_TRUE(MakerKeyExists());
    }

    RecordingView view;
    std::vector<int> waits;
    std::function<void()> onWait;
};

// ---- A whole run ------------------------------------------------------------------------------

TEST_F(QuickdelLogic, AsTheLastProductEverythingOfTheFamilyGoes) {
    InstallVeded();
    PlacedFiles placed;
    const std::string systemFile = placed.File(jx::SystemFolderOf32BitPrograms(), "QFEditSub.dll");
    WriteTextFile(userProfile + "\\JXDelete.exe", "the launcher's copy of this program");
    onWait = [&] {
        EXPECT_TRUE(Exists(userStartup + "\\JXViruv.xla")) << "the wait comes before anything is removed";
        EXPECT_TRUE(Boxes().shown().empty());
    };

    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());
    EXPECT_EQ(waits, std::vector<int>{2000});
    EXPECT_EQ(Boxes().shown().size(), 1u);

    // The add-in and the pause add-in from both start-up folders.
    for (const auto& folder : {excelStartup, userStartup}) {
        EXPECT_FALSE(Exists(folder + "\\JXViruv.xla")) << folder;
        EXPECT_FALSE(Exists(folder + "\\jxpause.xla")) << folder;
    }
    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv")) << "no copy without extension stays behind";
    // The install folder with its samples, then the empty maker folder.
    EXPECT_FALSE(Exists(installFolder));
    EXPECT_FALSE(Exists(makerFolder));
    EXPECT_TRUE(Exists(sharedData));
    EXPECT_FALSE(Exists(systemFile));
    // The maker's whole key, the shortcuts, the emptied start-menu folder, the leftovers.
    EXPECT_FALSE(MakerKeyExists());
    EXPECT_FALSE(Exists(uninstallShortcut));
    EXPECT_FALSE(Exists(uninstallFolder));
    EXPECT_FALSE(Exists(desktopShortcut));
    EXPECT_FALSE(Exists(userProfile + "\\JXDelete.exe"));
    EXPECT_FALSE(Exists(packageManager)) << "the package manager goes with the last product";
    // The working folder ends in the user's profile.
    EXPECT_EQ(jx::CurrentFolder(), userProfile);

    EXPECT_EQ(ToolbarWork(), (std::vector<std::string>{"Application.visible=0", "Application.screenupdating=0",
                                                       "CommandBar JX-Veded.visible=1", "CommandBar JX-Veded.delete",
                                                       "CommandBar JX-Pause.delete", "CommandBar cell.reset",
                                                       "CommandBar Column.reset", "Application.quit"}));
    const exceldouble::State bars = exceldouble::ReadState();
    EXPECT_TRUE(bars.Find("JX-Veded")->deleted);
    EXPECT_TRUE(bars.Find("JX-Pause")->deleted);
    EXPECT_TRUE(bars.Find("Turbolizer")->FindControl("Q2")->visible);
    EXPECT_TRUE(bars.Find("JX-Excel")->FindControl("Q3")->visible);
    EXPECT_EQ(bars.Find("File")->resets, 0);
}

// A deployment tool uninstalls as the system account: no Excel is started for the command bars
// (Office automation is not supported there, and would reach only the system account's own bars),
// and everything else goes as for the last product, the public desktop's shortcut too.
TEST_F(QuickdelLogic, AsTheSystemAccountNoExcelStartsAndTheUninstallStillSucceeds) {
    jx::SetTokenFactsOverride(jx::TokenFacts{true, false});
    InstallVeded();
    const std::string publicShortcut = publicDesktop + "\\ZI-Vuvoridi Pause.lnk";
    WriteTextFile(publicShortcut, "the link on every user's desktop");

    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());
    EXPECT_TRUE(exceldouble::ReadCallLog().empty()) << "no Excel was started";
    EXPECT_FALSE(exceldouble::ReadState().Find("JX-Veded")->deleted);
    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv.xla"));
    EXPECT_FALSE(Exists(installFolder));
    EXPECT_FALSE(MakerKeyExists());
    EXPECT_FALSE(Exists(publicShortcut));
    EXPECT_FALSE(Exists(desktopShortcut));
    EXPECT_FALSE(Exists(packageManager));
}

// A user whose profile folder is outside the ANSI code page ("C:\users\Łukasz"), with Excel in a
// folder outside it too: everything of the user's and Excel's goes as for any other user.
class QuickdelOutsideTheCodePage : public QuickdelLogic {
protected:
    QuickdelOutsideTheCodePage() { userName = kUserOutsideCodePage; }
    void SetUp() override {
        QuickdelLogic::SetUp();
        excelFolder = Path("Biuro \xC5\x81ukasza\\Excel");
        excelStartup = excelFolder + "\\XLStart";
        MakeFolders(excelStartup);
        ASSERT_TRUE(OutsideAnsiCodePage(excelFolder) && OutsideAnsiCodePage(userStartup));
    }
};

TEST_F(QuickdelOutsideTheCodePage, TheUsersAndExcelsCopiesShortcutsAndTheLaunchersCopyGo) {
    InstallVeded();
    WriteTextFile(userProfile + "\\JXDelete.exe", "the launcher's copy of this program");
    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());
    for (const auto& folder : {excelStartup, userStartup}) {
        EXPECT_TRUE(Exists(folder)) << folder;
        EXPECT_FALSE(Exists(folder + "\\JXViruv.xla")) << folder;
        EXPECT_FALSE(Exists(folder + "\\jxpause.xla")) << folder;
    }
    EXPECT_FALSE(Exists(installFolder));
    EXPECT_FALSE(MakerKeyExists());
    EXPECT_FALSE(Exists(desktopShortcut));
    EXPECT_FALSE(Exists(userProfile + "\\JXDelete.exe"));
    EXPECT_EQ(jx::CurrentFolder(), userProfile);
}

TEST_F(QuickdelLogic, TheInstallFolderGoesAlsoWhenTheProgramStartedInIt) {
    InstallVeded();
    ASSERT_TRUE(SetCurrentDirectoryA(installFolder.c_str()));
    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());
    EXPECT_FALSE(Exists(installFolder));
}

TEST_F(QuickdelLogic, ASecondRunFindsNothingMoreToRemoveButTheCommandBarsAgain) {
    InstallVeded();
    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());
    exceldouble::ClearCallLog();
    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());

    EXPECT_FALSE(MakerKeyExists());
    const exceldouble::State bars = exceldouble::ReadState();
    EXPECT_EQ(bars.Find("cell")->resets, 2);
    EXPECT_EQ(bars.Find("Column")->resets, 2);
    // The deleted bars are looked up again and not found; nothing else changes.
    EXPECT_EQ(ToolbarWork(),
              (std::vector<std::string>{"Application.visible=0", "Application.screenupdating=0",
                                        "CommandBar cell.reset", "CommandBar Column.reset", "Application.quit"}));
}

// ---- Other products: the pause add-in, the last-product test and the command bars ------------

struct OtherProductCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings;  // "<key>/<value name>", value
    bool pauseAddinNeeded;  // the uninstaller keeps the pause add-in in Excel's start-up folder
    bool lastProduct;       // the JX-Pause bar and the maker's whole key go
    bool nothingLeft;       // the family's clean-up then takes the desktop shortcut and the user's pause add-in
    bool q2Hidden, q3Hidden;
};

void PrintTo(const OtherProductCase& c, std::ostream* os) { *os << c.name; }

class OtherProducts : public QuickdelLogic, public testing::WithParamInterface<OtherProductCase> {};

TEST_P(OtherProducts, DecideWhatIsSharedAndWhichButtonsHide) {
    const OtherProductCase& c = GetParam();
    // The machine's Office is not registered, so the family's clean-up cannot reach Excel's
    // start-up folder: what lies there afterwards is the uninstaller's own decision.
    InstallVeded(/*registerOffice=*/false);
    for (const auto& [place, value] : c.settings) {
        const size_t slash = place.find('/');
        SetProductValue(place.substr(0, slash), place.substr(slash + 1).c_str(), value);
    }
    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());

    EXPECT_EQ(Exists(excelStartup + "\\jxpause.xla"), c.pauseAddinNeeded);
    EXPECT_EQ(Exists(userStartup + "\\jxpause.xla"), c.pauseAddinNeeded && !c.nothingLeft);
    EXPECT_EQ(MakerKeyExists(), !c.lastProduct);
    EXPECT_EQ(Exists(desktopShortcut), !c.nothingLeft);
    EXPECT_FALSE(VededKeyExists());
    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv.xla"));

    const exceldouble::State bars = exceldouble::ReadState();
    EXPECT_TRUE(bars.Find("JX-Veded")->deleted);
    EXPECT_EQ(bars.Find("JX-Pause")->deleted, c.lastProduct);
    EXPECT_EQ(bars.Find("Turbolizer")->FindControl("Q2")->visible, !c.q2Hidden);
    EXPECT_EQ(bars.Find("JX-Excel")->FindControl("Q3")->visible, !c.q3Hidden);
    // Only the Veded buttons: the bars themselves and their other buttons stay as they were.
    EXPECT_TRUE(bars.Find("Turbolizer")->visible && bars.Find("Turbolizer")->FindControl("Q1")->visible);
    EXPECT_TRUE(bars.Find("JX-Excel")->visible && bars.Find("JX-Excel")->FindControl("Q4")->visible);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, OtherProducts,
    testing::Values(
        OtherProductCase{"NoOther", {}, false, true, true, false, false},
        OtherProductCase{"ZadavoActive", {{"JXFormat/Installfolder", "D:\\p\\VORN\\jxformat"}}, true, false, false,
                         false, true},
        // A paused product's folder is read as "Installfolder" only for the pause add-in, but with
        // its alternate for the last-product test.
        OtherProductCase{"ZadavoPaused", {{"JXFormat/Installfolder1", "D:\\p\\VORN\\jxformat"}}, false, false, false,
                         false, false},
        OtherProductCase{"DodeActive", {{"JXCalc/Installfolder", "D:\\p\\VORN\\jxcalc"}}, true, false, false, false,
                         false},
        OtherProductCase{"DodePaused", {{"JXCalc/Installfolder1", "D:\\p\\VORN\\jxcalc"}}, false, false, false, false,
                         false},
        OtherProductCase{"VurevActive", {{"JXChart/Installfolder", "D:\\p\\VORN\\jxchart"}}, true, false, false,
                         false, false},
        OtherProductCase{"DovedActive", {{"JXPivot/Installfolder", "D:\\p\\VORN\\jxpivot"}}, true, false, false,
                         false, false},
        OtherProductCase{"TurbolizerActive", {{"Lattiform/Installfolder", "D:\\p\\VORN\\turbolizer"}}, true, false,
                         false, true, false},
        // Paused Turbolizer keeps the pause add-in (read with its alternate) and its "Q2" button
        // (that test reads the active folder only).
        OtherProductCase{"TurbolizerPaused", {{"Lattiform/Installfolder1", "D:\\p\\VORN\\turbolizer"}}, true, false,
                         false, false, false},
        // Turbolizer's program variant alone keeps the pause add-in, but Turbolizer is not installed.
        OtherProductCase{"TurbolizerVariantOnly", {{"Lattiform/JXGP", "0"}}, true, true, true, false, false},
        OtherProductCase{"DidaActive", {{"JXZevi/Installfolder", "D:\\p\\VORN\\jxstat"}}, true, false, false, false,
                         false},
        OtherProductCase{"DidaPaused", {{"JXZevi/Installfolder1", "D:\\p\\VORN\\jxstat"}}, true, false, false, false,
                         false},
        // The second Vurev keeps the pause add-in but is no product of the last-product test: the
        // maker's key goes with it, and then nothing is left for the family's clean-up.
        OtherProductCase{"SecondVurevOnly", {{"JXChart2/Installfolder", "D:\\p\\VORN\\jxchart2"}}, true, true, true,
                         false, false},
        OtherProductCase{"SplitOnly", {{"JXSplit/Installfolder", "D:\\p\\VORN\\jxsplit"}}, false, true, true, false,
                         false},
        OtherProductCase{"ZadavoAndTurbolizerActive",
                         {{"JXFormat/Installfolder", "D:\\p\\VORN\\jxformat"},
                          {"Lattiform/Installfolder", "D:\\p\\VORN\\turbolizer"}},
                         true, false, false, true, true}),
    [](const testing::TestParamInfo<OtherProductCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(QuickdelLogic, CommandBarsChangeInTheirOrderWhileOtherProductsStay) {
    InstallVeded();
    SetProductValue("JXFormat", "Installfolder", "D:\\p\\VORN\\jxformat");
    SetProductValue("Lattiform", "Installfolder", "D:\\p\\VORN\\turbolizer");
    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());
    EXPECT_EQ(ToolbarWork(),
              (std::vector<std::string>{"Application.visible=0", "Application.screenupdating=0",
                                        "CommandBar JX-Veded.visible=1", "CommandBar JX-Veded.delete",
                                        "Control Turbolizer/Q2.visible=0", "Control JX-Excel/Q3.visible=0",
                                        "CommandBar cell.reset", "CommandBar Column.reset", "Application.quit"}));
}

TEST_F(QuickdelLogic, AnExcelFolderWithoutTrailingBackslashStillNamesItsStartupFolder) {
    InstallVeded(/*registerOffice=*/false);
    RegSet(HKEY_LOCAL_MACHINE, kVededKey, "ExcelFolder", excelFolder);
    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());
    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv.xla"));
    EXPECT_FALSE(Exists(excelStartup + "\\jxpause.xla"));
    EXPECT_FALSE(Exists(excelFolder + "XLSTART\\jxpause.xla"));
}

// ---- Excel holding the add-in -----------------------------------------------------------------

TEST_F(QuickdelLogic, WhileExcelHoldsTheAddinTheUserIsAskedAgainUntilItLetsGo) {
    InstallVeded();
    auto excel = std::make_unique<exceldouble::RunningExcel>(std::vector<std::string>{excelStartup + "\\JXViruv.xla"});
    ASSERT_TRUE(excel->ready()) << excel->error();
    int warnings = 0;
    g_onBox = [&](const jx::BoxRequest& box) {
        if (box.text != kWarningText) return;
        // Excel's copy is whole, and no copy without extension stays beside it between the rounds.
        EXPECT_EQ(ReadTextFile(excelStartup + "\\JXViruv.xla"), "Veded add-in");
        EXPECT_FALSE(Exists(excelStartup + "\\JXViruv"));
        EXPECT_EQ(Setting(kVededKey, "Installfolder"), installFolder) << "nothing removed while asking";
        EXPECT_TRUE(Exists(installFolder + "\\JX-Veded.xls"));
        // The user closes Excel before answering the second question.
        if (++warnings == 2) excel->Stop();
    };
    Boxes().Answer(IDYES);
    Boxes().Answer(IDYES);
    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());

    ASSERT_EQ(Boxes().shown().size(), 3u);
    ExpectWarning(Boxes().shown()[0]);
    ExpectWarning(Boxes().shown()[1]);
    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv.xla"));
    EXPECT_FALSE(Exists(installFolder));
    EXPECT_FALSE(MakerKeyExists());
}

// Excel's copy is tested before the user's copy goes: a No leaves both.
TEST_F(QuickdelLogic, NoToTheQuestionLeavesEverything) {
    InstallVeded();
    exceldouble::RunningExcel excel({excelStartup + "\\JXViruv.xla"});
    ASSERT_TRUE(excel.ready()) << excel.error();
    Boxes().Answer(IDNO);
    EXPECT_EQ(Uninstall(), quickdel::Outcome::KeptForExcel);

    ASSERT_EQ(Boxes().shown().size(), 1u);
    ExpectWarning(Boxes().shown()[0]);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"topmost", "close"}));
    EXPECT_EQ(waits, std::vector<int>{2000});
    ExpectVededSettingsUntouched();
    EXPECT_TRUE(Exists(samples + "\\ChartDeck.xls"));
    EXPECT_TRUE(Exists(installFolder + "\\JXViruv.xla"));
    for (const auto& folder : {excelStartup, userStartup})
        EXPECT_EQ(ReadTextFile(folder + "\\JXViruv.xla"), "Veded add-in") << folder;
    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv"));
    EXPECT_TRUE(Exists(userStartup + "\\jxpause.xla"));
    EXPECT_TRUE(Exists(uninstallShortcut));
    EXPECT_TRUE(exceldouble::ReadCallLog().empty()) << "no Excel was started";
}

TEST_F(QuickdelLogic, TheUsersStartupCopyHeldOpenAlsoCountsAsInUse) {
    InstallVeded();
    exceldouble::RunningExcel excel({userStartup + "\\JXViruv.xla"});
    ASSERT_TRUE(excel.ready()) << excel.error();
    Boxes().Answer(IDNO);
    EXPECT_EQ(Uninstall(), quickdel::Outcome::KeptForExcel);
    ASSERT_EQ(Boxes().shown().size(), 1u);
    ExpectWarning(Boxes().shown()[0]);
    ExpectVededSettingsUntouched();
    for (const auto& folder : {excelStartup, userStartup})
        EXPECT_EQ(ReadTextFile(folder + "\\JXViruv.xla"), "Veded add-in") << folder;
    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv"));
}

// The family's add-in copies are its own: a read-only mark (a copy tool's, the user's) neither
// passes for Excel holding the file nor keeps a copy behind. Param: the user's copy lies in the
// recorded "StartUpExcel" folder (the in-use test deletes it), or only in the user's XLSTART folder
// (the removal step does).
class ReadOnlyAddin : public QuickdelLogic, public testing::WithParamInterface<bool> {};

TEST_P(ReadOnlyAddin, CopiesGoWithoutAQuestion) {
    InstallVeded();
    if (!GetParam()) RegSet(HKEY_LOCAL_MACHINE, kMakerKey, "StartUpExcel", Path("Elsewhere"));
    for (const auto& folder : {excelStartup, userStartup})
        ASSERT_TRUE(SetFileAttributesA((folder + "\\JXViruv.xla").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());
    EXPECT_EQ(Boxes().shown().size(), 1u) << "only the final message";
    for (const auto& folder : {excelStartup, userStartup}) EXPECT_FALSE(Exists(folder + "\\JXViruv.xla")) << folder;
    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv"));
    EXPECT_FALSE(Exists(installFolder));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyAddin, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "InTheRecordedFolder" : "OnlyInTheUsersXLStart");
});

TEST_F(QuickdelLogic, TheInUseTestKeepsExcelsCopyAndDeletesTheUsersCopy) {
    InstallVeded();
    quickdel::RunTexts texts;
    texts.excelFolder = excelFolder + "\\";
    EXPECT_EQ(quickdel::IsAddinInUse(texts).kind, quickdel::AddinUse::Free);
    EXPECT_EQ(ReadTextFile(excelStartup + "\\JXViruv.xla"), "Veded add-in");
    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv"));
    EXPECT_FALSE(Exists(userStartup + "\\JXViruv.xla"));
    EXPECT_EQ(texts.excelFolder, excelFolder + "\\");
}

TEST_F(QuickdelLogic, UnknownFoldersNeverNameFilesAtTheDriveRoot) {
    // No "StartUpExcel" and no Excel folder: the in-use test, the add-in deletes and the pause
    // add-in decision name no file at all.
    PlacedFiles placed;
    const std::string root = "C:";
    const std::string atRoot = placed.File(root, "JXViruv.xla");
    const std::string inRootStartup = placed.File(root + "\\XLStart", "JXViruv.xla");
    const std::string pauseInRootStartup = placed.File(root + "\\XLStart", "jxpause.xla");
    RegSet(HKEY_LOCAL_MACHINE, kVededKey, "DemoMode", "1");
    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());
    EXPECT_TRUE(Exists(atRoot));
    EXPECT_TRUE(Exists(inRootStartup));
    EXPECT_TRUE(Exists(pauseInRootStartup));
    EXPECT_FALSE(VededKeyExists());
}

struct UserRootCase {
    const char* name;
    std::vector<std::pair<int, std::string>> versions;  // user-root InstallRoot "Path"; "#" stores a number
    const char* expected;                               // "setting" or a folder name
};

void PrintTo(const UserRootCase& c, std::ostream* os) { *os << c.name; }

class UserRootExcel : public QuickdelLogic, public testing::WithParamInterface<UserRootCase> {};

TEST_P(UserRootExcel, TheInUseTestTakesTheNewestUserInstallBetween16And9) {
    const UserRootCase& c = GetParam();
    InstallVeded();
    for (const auto& [version, folder] : c.versions) {
        const std::string key = "Software\\Microsoft\\Office\\" + std::to_string(version) + ".0\\Excel\\InstallRoot";
        if (folder == "#") RegSetDword(HKEY_CURRENT_USER, key, "Path", 1);
        else RegSet(HKEY_CURRENT_USER, key, "Path", Path(folder) + "\\");
    }
    quickdel::RunTexts texts;
    texts.excelFolder = excelFolder + "\\";
    EXPECT_EQ(quickdel::IsAddinInUse(texts).kind, quickdel::AddinUse::Free);
    const std::string expected = std::string(c.expected) == "setting" ? excelFolder + "\\" : Path(c.expected) + "\\";
    EXPECT_EQ(texts.excelFolder, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserRootExcel,
    testing::Values(UserRootCase{"NoneKeepsTheSetting", {}, "setting"},
                    UserRootCase{"OneVersion", {{11, "Office11"}}, "Office11"},
                    UserRootCase{"NewestWins", {{9, "Office9"}, {15, "Office15"}, {12, "Office12"}}, "Office15"},
                    UserRootCase{"SixteenWins", {{15, "Office15"}, {16, "Office16"}}, "Office16"},
                    UserRootCase{"OutsideTheRangeKeepsTheSetting", {{17, "Office17"}, {8, "Office8"}}, "setting"},
                    // A version whose value is no text ends the search and keeps the folder.
                    UserRootCase{"NumberEndsTheSearch", {{14, "#"}, {12, "Office12"}}, "setting"}),
    [](const testing::TestParamInfo<UserRootCase>& info) { return std::string(info.param.name); });

// ---- A user without administrator rights ------------------------------------------------------

// Today's machine: Office 16 in Program Files, whose start-up folder this user may read and not
// change (an unchangeable folder plays it).
class QuickdelStandardUser : public QuickdelLogic {
protected:
    OfficeInstall Office() const override { return kMicrosoft365; }
    // Excel's copy of the add-in as the box names it.
    std::string ExcelsCopy() const { return excelFolder + "\\XLStart\\JXViruv.xla"; }
    void ExpectNothingRemoved() {
        ExpectVededSettingsUntouched();
        for (const auto& folder : {excelStartup, userStartup}) {
            EXPECT_EQ(ReadTextFile(folder + "\\JXViruv.xla"), "Veded add-in") << folder;
            EXPECT_EQ(ReadTextFile(folder + "\\jxpause.xla"), "pause add-in") << folder;
        }
        EXPECT_TRUE(Exists(installFolder + "\\JX-Veded.xls"));
        EXPECT_TRUE(Exists(samples + "\\ChartDeck.xls"));
        EXPECT_TRUE(Exists(uninstallShortcut));
        EXPECT_TRUE(Exists(desktopShortcut));
        EXPECT_TRUE(exceldouble::ReadCallLog().empty()) << "no Excel was started";
    }
};

// What an administrator installed and this user may not remove: the uninstall names it before it
// changes anything, the user's own copy of the add-in included.
enum class Unchangeable { ExcelsStartup, InstallFolder, Samples };

struct KeptCase {
    const char* name;
    Unchangeable unchangeable;  // the folder this user may not change
    bool addinNamed;            // the box names Excel's copy of the add-in, else the folder
};

void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class AdministratorsInstall : public QuickdelStandardUser, public testing::WithParamInterface<KeptCase> {
protected:
    std::string FolderOf(Unchangeable which) const {
        return which == Unchangeable::ExcelsStartup   ? excelStartup
               : which == Unchangeable::InstallFolder ? installFolder
                                                      : samples;
    }
};

TEST_P(AdministratorsInstall, IsNamedBeforeAnythingIsRemoved) {
    const KeptCase& c = GetParam();
    InstallVeded();
    const std::string folder = FolderOf(c.unchangeable);
    UnchangeableFolder unchangeable(folder);
    ASSERT_TRUE(unchangeable.made());
    Boxes().Answer(IDOK);
    EXPECT_EQ(Uninstall(), quickdel::Outcome::AddinRefused);

    ASSERT_EQ(Boxes().shown().size(), 1u);
    const ShownBox& box = Boxes().shown()[0];
    EXPECT_EQ(box.text,
              "JX-Veded cannot be uninstalled: " + (c.addinNamed ? ExcelsCopy() : folder) + " cannot be removed.");
    EXPECT_EQ(box.caption, kWarningCaption);
    EXPECT_EQ(box.buttons(), (UINT)MB_OK);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"topmost", "close"}));
    ExpectNothingRemoved();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, AdministratorsInstall,
    testing::Values(KeptCase{"AddinInExcelsFolder", Unchangeable::ExcelsStartup, true},
                    KeptCase{"InstallFolder", Unchangeable::InstallFolder, false},
                    KeptCase{"SamplesFolder", Unchangeable::Samples, false}),
    [](const testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });
// clang-format on

// The user's own install: the add-ins went into the user's XLSTART folder, which the uninstall
// empties; Excel's folder, and an administrator's add-in of another product in it, stay as they are.
TEST_F(QuickdelStandardUser, TheirOwnInstallGoesFromTheirFolderAndExcelsStaysAsItIs) {
    InstallVeded();
    for (const char* file : {"JXViruv.xla", "jxpause.xla"}) DeleteFileA((excelStartup + "\\" + file).c_str());
    WriteTextFile(excelStartup + "\\jxformat.xla", "an administrator's");
    UnchangeableFolder unchangeable(excelStartup);
    ASSERT_TRUE(unchangeable.made());
    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());
    EXPECT_EQ(Boxes().shown().size(), 1u) << "only the final message";
    EXPECT_FALSE(Exists(userStartup + "\\JXViruv.xla"));
    EXPECT_FALSE(Exists(userStartup + "\\jxpause.xla"));
    EXPECT_EQ(Listing(excelStartup), std::set<std::string>{"jxformat.xla"});
    EXPECT_FALSE(Exists(installFolder));
    EXPECT_FALSE(MakerKeyExists());
}

// Where a delete reports success and the file stays, the copy is refused, not held by an Excel
// that is not running: asking the user to close Excel would never end.
TEST_F(QuickdelStandardUser, ACopyThatStaysAfterADeleteIsRefusedNotHeldByExcel) {
    InstallVeded();
    UnchangeableFolder unchangeable(excelStartup);
    ASSERT_TRUE(unchangeable.made());
    quickdel::RunTexts texts;
    texts.excelFolder = excelFolder + "\\";
    const quickdel::AddinUse use = quickdel::IsAddinInUse(texts);
    EXPECT_EQ(use.kind, quickdel::AddinUse::Refused);
    EXPECT_EQ(jx::CollapseBackslashes(use.file), ExcelsCopy());
    EXPECT_EQ(ReadTextFile(excelStartup + "\\JXViruv.xla"), "Veded add-in");
}

// ---- All or nothing, and the common add-in, in either managed start-up folder ---------------------

// Which start-up folder the uninstall manages: Excel's own (changeable here), or the user's own
// (Excel's unchangeable, as a standard user meets Office 16; Veded went into the user's folder).
enum class Managed { ExcelsFolder, UsersOwn };

struct StartupCase {
    const char* name;
    Managed managed;
    bool administratorsAddin;     // Veded's add-in in the managed folder: a file this user may not delete
    bool excelHoldsTheUsersCopy;  // a running Excel has loaded the user's copy
    // Other products: settings key, and "Installfolder" (active) or "Installfolder1" (paused).
    std::vector<std::pair<const char*, const char*>> others;
    bool uninstalled;  // else refused, naming the managed copy, with nothing changed
    bool commonKept;   // "JXCommon.xla" stays in the managed folder
    bool pauseKept;    // the pause add-in stays in the managed folder
};

void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

class StartupFolderCases : public QuickdelStandardUser, public testing::WithParamInterface<StartupCase> {
protected:
    std::string ManagedFolder() const { return GetParam().managed == Managed::UsersOwn ? userStartup : excelStartup; }
    // The managed copy of Veded's add-in as the box names it.
    std::string ManagedCopyNamed() const {
        return GetParam().managed == Managed::UsersOwn ? userStartup + "\\JXViruv.xla" : ExcelsCopy();
    }
    std::string ProductFolder(const char* key) const { return makerFolder + "\\" + key; }
};

TEST_P(StartupFolderCases, SettingsAndFilesAgree) {
    const StartupCase& c = GetParam();
    InstallVeded();
    for (const auto& [key, value] : c.others) {
        MakeFolders(ProductFolder(key));
        SetProductValue(key, value, ProductFolder(key));
    }
    // The common add-in where the family put it: in the managed folder, and mirrored into the
    // user's while Excel's is the managed one.
    for (const auto& folder : {excelStartup, userStartup}) WriteTextFile(folder + "\\JXCommon.xla", "common add-in");
    std::unique_ptr<UnchangeableFolder> excelsFolder;
    if (c.managed == Managed::UsersOwn) {
        for (const char* file : {"JXViruv.xla", "jxpause.xla", "JXCommon.xla"})
            ASSERT_TRUE(DeleteFileA((excelStartup + "\\" + file).c_str())) << file;
        excelsFolder = std::make_unique<UnchangeableFolder>(excelStartup);
        ASSERT_TRUE(excelsFolder->made());
    }
    std::unique_ptr<UnchangeableFile> administrators;
    if (c.administratorsAddin) {
        administrators = std::make_unique<UnchangeableFile>(ManagedFolder() + "\\JXViruv.xla");
        ASSERT_TRUE(administrators->made());
    }
    std::unique_ptr<exceldouble::RunningExcel> excel;
    if (c.excelHoldsTheUsersCopy) {
        excel = std::make_unique<exceldouble::RunningExcel>(std::vector<std::string>{userStartup + "\\JXViruv.xla"});
        ASSERT_TRUE(excel->ready()) << excel->error();
    }

    Boxes().Answer(IDOK);
    const quickdel::Outcome outcome = Uninstall();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"topmost", "close"}));
    ASSERT_EQ(Boxes().shown().size(), 1u) << "one box, and no question to close Excel";
    const std::string folder = ManagedFolder();
    if (c.uninstalled) {
        EXPECT_EQ(outcome, quickdel::Outcome::Uninstalled);
        EXPECT_EQ(Boxes().shown()[0].text, kDoneText);
        EXPECT_FALSE(VededKeyExists());
        EXPECT_FALSE(Exists(installFolder));
        EXPECT_FALSE(Exists(folder + "\\JXViruv.xla"));
        EXPECT_FALSE(Exists(userStartup + "\\JXViruv.xla"));
    } else {
        EXPECT_EQ(outcome, quickdel::Outcome::AddinRefused);
        EXPECT_EQ(Boxes().shown()[0].text,
                  "JX-Veded cannot be uninstalled: " + ManagedCopyNamed() + " cannot be removed.");
        ExpectVededSettingsUntouched();
        EXPECT_TRUE(Exists(installFolder + "\\JX-Veded.xls"));
        EXPECT_TRUE(Exists(uninstallShortcut));
        // Every copy of the add-in as it was: the managed one and the user's, none parked.
        for (const auto& startup : {folder, userStartup})
            EXPECT_EQ(ReadTextFile(startup + "\\JXViruv.xla"), "Veded add-in") << startup;
        EXPECT_FALSE(Exists(folder + "\\JXViruv"));
        EXPECT_TRUE(exceldouble::ReadCallLog().empty()) << "no Excel was started";
    }
    EXPECT_EQ(ReadTextFile(folder + "\\JXCommon.xla"), c.commonKept ? "common add-in" : "");
    EXPECT_EQ(ReadTextFile(folder + "\\jxpause.xla"), c.pauseKept ? "pause add-in" : "");
    for (const auto& [key, value] : c.others) EXPECT_EQ(Setting(ProductKey(key), value), ProductFolder(key)) << key;
    if (c.managed == Managed::UsersOwn) {
        EXPECT_EQ(Listing(excelStartup), std::set<std::string>{}) << "Excel's folder stays as it was";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFolderCases,
    testing::Values(
        // An administrator's add-in in a folder this user can change: nothing goes, the user's
        // copy included, and a running Excel changes nothing about that.
        StartupCase{"AdministratorsAddinInExcelsFolder", Managed::ExcelsFolder, true, false, {}, false, true, true},
        StartupCase{"AdministratorsAddinInTheUsersOwn", Managed::UsersOwn, true, false, {}, false, true, true},
        StartupCase{"AdministratorsAddinWhileExcelHoldsTheUsersCopy", Managed::ExcelsFolder, true, true, {}, false,
                    true, true},
        StartupCase{"AdministratorsAddinWithSumoraInTheUsersOwn", Managed::UsersOwn, true, false,
                    {{"Sumora", "Installfolder"}}, false, true, true},
        // The common add-in stays in the managed folder exactly while a product needs it, the
        // legacy Sumora key among them; the pause add-in goes by its own rule (Turbolizer and
        // Dode need it, a paused Doved does not).
        StartupCase{"SumoraAndTurbolizerInTheUsersOwn", Managed::UsersOwn, false, false,
                    {{"Sumora", "Installfolder"}, {"Lattiform", "Installfolder"}}, true, true, true},
        StartupCase{"SumoraAndAPausedDovedInTheUsersOwn", Managed::UsersOwn, false, false,
                    {{"Sumora", "Installfolder"}, {"JXPivot", "Installfolder1"}}, true, true, false},
        StartupCase{"DodeInTheUsersOwn", Managed::UsersOwn, false, false, {{"JXCalc", "Installfolder"}}, true, true,
                    true},
        StartupCase{"TurbolizerInTheUsersOwn", Managed::UsersOwn, false, false, {{"Lattiform", "Installfolder"}},
                    true, false, true},
        StartupCase{"APausedDovedInTheUsersOwn", Managed::UsersOwn, false, false, {{"JXPivot", "Installfolder1"}},
                    true, false, false},
        StartupCase{"NoOtherProductInTheUsersOwn", Managed::UsersOwn, false, false, {}, true, false, false},
        // Excel's folder managed: the uninstall never touched the common add-in there.
        StartupCase{"SumoraAndAPausedDovedInExcelsFolder", Managed::ExcelsFolder, false, false,
                    {{"Sumora", "Installfolder"}, {"JXPivot", "Installfolder1"}}, true, true, false}),
    [](const testing::TestParamInfo<StartupCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---- Only the maker's product folder is emptied -----------------------------------------------

TEST_F(QuickdelLogic, FilesBeginningWithADotKeepTheirFolders) {
    InstallVeded();
    WriteTextFile(installFolder + "\\.keep", "the user's");
    WriteTextFile(samples + "\\.notes", "the user's");
    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());
    EXPECT_EQ(Listing(installFolder), (std::set<std::string>{".keep", "Samples", "Samples\\.notes"}));
    EXPECT_TRUE(Exists(makerFolder));
    EXPECT_FALSE(MakerKeyExists()) << "the other steps still ran";
}

TEST_F(QuickdelLogic, AnOlderLowerCaseProductFolderIsEmptiedToo) {
    InstallVeded();
    const std::string older = sharedData + "\\vorn\\jxquick";
    MakeFolders(older + "\\Samples");
    WriteTextFile(older + "\\jxquick.xla", "older add-in");
    WriteTextFile(older + "\\Samples\\ChartDeck.xls", "older sample");
    RegSet(HKEY_LOCAL_MACHINE, kVededKey, "Installfolder", older);
    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());
    EXPECT_FALSE(Exists(older));
}

struct ForeignFolderCase {
    const char* name;
    const char* folder;  // the install folder's text; "<scratch>" stands for the scratch folder
    const char* filled;  // the folder whose files (and "Samples" files) must stay
};

void PrintTo(const ForeignFolderCase& c, std::ostream* os) { *os << c.name; }

class ForeignInstallFolder : public QuickdelLogic, public testing::WithParamInterface<ForeignFolderCase> {
protected:
    std::string Fill(const std::string& text) {
        std::string s = text;
        const std::string mark = "<scratch>";
        if (const size_t at = s.find(mark); at != std::string::npos) s.replace(at, mark.size(), scratch);
        return s;
    }
};

TEST_P(ForeignInstallFolder, KeepsEveryFileAndTheRestStillRuns) {
    const ForeignFolderCase& c = GetParam();
    InstallVeded();
    PlacedFiles placed;
    const std::string filled = Fill(c.filled);
    const std::vector<std::string> files = {placed.File(filled, "quickdel-test-keep.txt"),
                                            placed.File(filled + "\\Samples", "quickdel-test-keep.txt")};
    RegSet(HKEY_LOCAL_MACHINE, kVededKey, "Installfolder", Fill(c.folder));
    const std::string systemFile = placed.File(jx::SystemFolderOf32BitPrograms(), "QFEditSub.dll");

    ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());
    for (const auto& file : files) EXPECT_TRUE(Exists(file)) << file;
    EXPECT_TRUE(Exists(installFolder + "\\JX-Veded.xls")) << "the recorded folder is not the product's";
    EXPECT_FALSE(Exists(systemFile));
    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv.xla"));
    EXPECT_FALSE(MakerKeyExists());
    EXPECT_FALSE(Exists(uninstallShortcut));
    EXPECT_FALSE(Exists(desktopShortcut));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignInstallFolder,
    testing::Values(
        // With no folder recorded the listing would name the root of the current drive.
        ForeignFolderCase{"NoneRecorded", "", "C:"},
        ForeignFolderCase{"AUsersFolder", "<scratch>\\Profile\\Documents", "<scratch>\\Profile\\Documents"},
        ForeignFolderCase{"RelativePath", "VORN\\JxViruv", "<scratch>\\VORN\\JxViruv"},
        ForeignFolderCase{"TheMakersFolderItself", "<scratch>\\AllUsers\\Application Data\\VORN",
                          "<scratch>\\AllUsers\\Application Data\\VORN"},
        ForeignFolderCase{"AStepOutOfTheProductFolder", "<scratch>\\AllUsers\\Application Data\\VORN\\JxViruv\\..",
                          "<scratch>\\AllUsers\\Application Data\\VORN"}),
    [](const testing::TestParamInfo<ForeignFolderCase>& info) { return std::string(info.param.name); });

// ---- Links another user put into the install folder ---------------------------------------------

// Where the link stands once Veded is installed, in place of a folder the uninstaller empties or
// removes, or among the install folder's files.
enum class LinkAt { Samples, InstallFolder, AmongTheFiles, UninstallProgramsFolder, MakerFolder };

struct LinkedFolderCase {
    const char* name;
    LinkAt at;
    // What the folder outside the family's that the link points at holds.
    std::vector<std::string> targetFiles;
};

// Another user's files where a link to a folder with files points.
const std::vector<std::string> kSomeonesFiles = {"someone's.txt", "Samples\\QB_theirs.xls"};

void PrintTo(const LinkedFolderCase& c, std::ostream* os) { *os << c.name; }

class LinkInTheInstall : public QuickdelLogic, public testing::WithParamInterface<LinkedFolderCase> {
protected:
    // The names directly in a folder (a listing that does not go down into links).
    static std::set<std::string> Names(const std::string& folder) {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_P(LinkInTheInstall, EveryTargetSurvivesAndTheRestOfTheUninstallRuns) {
    const LinkedFolderCase& c = GetParam();
    InstallVeded();
    const std::string target = Path("Outside");
    MakeFolders(target);
    for (const std::string& file : c.targetFiles) {
        MakeFolders(jx::FolderOfPath(target + "\\" + file));
        WriteTextFile(target + "\\" + file, "someone's");
    }
    const std::string link = c.at == LinkAt::Samples                   ? samples
                             : c.at == LinkAt::InstallFolder           ? installFolder
                             : c.at == LinkAt::UninstallProgramsFolder ? uninstallFolder
                             : c.at == LinkAt::MakerFolder             ? makerFolder
                                                                       : installFolder + "\\Extra";
    // The folder the link replaces, with what the installer put there, is gone before the link is made.
    std::filesystem::remove_all(link);
    const std::set<std::string> before = Listing(target);
    for (const std::string& file : c.targetFiles) ASSERT_TRUE(before.count(file)) << "not written: " << file;
    {
        FolderLink made(link, target);
        ASSERT_TRUE(made.made());
        ASSERT_NO_FATAL_FAILURE(UninstallToTheEnd());
        EXPECT_TRUE(HasReparseAttribute(link)) << "the link is left in place";
        // The product's own files went as they always do; the folders holding a link stay.
        if (c.at == LinkAt::Samples) {
            EXPECT_EQ(Names(installFolder), std::set<std::string>{"Samples"});
        } else if (c.at == LinkAt::AmongTheFiles) {
            EXPECT_EQ(Names(installFolder), std::set<std::string>{"Extra"});
        } else if (c.at == LinkAt::UninstallProgramsFolder) {
            EXPECT_FALSE(Exists(installFolder));
        }
    }
    EXPECT_TRUE(Exists(target));
    EXPECT_EQ(Listing(target), before);
    // Not even the writability probe ("x_10\\x") went behind the link.
    for (const std::string& name : Listing(target))
        EXPECT_EQ(name.find("x_10"), std::string::npos) << "a probe behind the link: " << name;
    // The rest of the uninstall.
    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv.xla"));
    EXPECT_FALSE(Exists(userStartup + "\\JXViruv.xla"));
    EXPECT_FALSE(VededKeyExists());
    EXPECT_FALSE(MakerKeyExists());
    EXPECT_FALSE(Exists(desktopShortcut));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkInTheInstall,
    testing::Values(LinkedFolderCase{"SamplesLinkedToAFolderWithFiles", LinkAt::Samples, kSomeonesFiles},
                    LinkedFolderCase{"SamplesLinkedToAnEmptyFolder", LinkAt::Samples, {}},
                    // Counts as an install folder that names nothing of ours; the removal is not
                    // tried through it either, where an empty target would go.
                    LinkedFolderCase{"InstallFolderLinkedToAFolderWithFiles", LinkAt::InstallFolder, kSomeonesFiles},
                    LinkedFolderCase{"InstallFolderLinkedToAnEmptyFolder", LinkAt::InstallFolder, {}},
                    LinkedFolderCase{"ALinkAmongTheFilesToAFolderWithFiles", LinkAt::AmongTheFiles, kSomeonesFiles},
                    LinkedFolderCase{"ALinkAmongTheFilesToAnEmptyFolder", LinkAt::AmongTheFiles, {}},
                    LinkedFolderCase{
                        "UninstallProgramsFolderLinkedToAnEmptyFolder", LinkAt::UninstallProgramsFolder, {}},
                    // The shortcut's name in the link's target is another user's file.
                    LinkedFolderCase{"UninstallProgramsFolderLinkedToAFolderWithTheShortcutsName",
                                     LinkAt::UninstallProgramsFolder,
                                     {"UnInstall JX-Veded.lnk", "someone's.txt"}},
                    // "VORN" made a link to another user's maker folder before the install: the
                    // product folder and the leftovers' names there are that user's.
                    LinkedFolderCase{"MakerFolderLinkedToAnotherUsersMakerFolder",
                                     LinkAt::MakerFolder,
                                     {"JxViruv\\JX-Veded.xls", "JxViruv\\JXViruvDel.exe",
                                      "JxViruv\\Samples\\QB_theirs.xls", "JXViruvDel.exe", "_JXCalcDeleteMe.exe"}},
                    LinkedFolderCase{"MakerFolderLinkedToAnEmptyFolder", LinkAt::MakerFolder, {}}),
    [](const testing::TestParamInfo<LinkedFolderCase>& info) { return std::string(info.param.name); });

struct FolderRuleCase {
    const char* folder;
    bool ours;
};

void PrintTo(const FolderRuleCase& c, std::ostream* os) { *os << '"' << c.folder << '"'; }

class MakerProductFolder : public testing::TestWithParam<FolderRuleCase> {};

TEST_P(MakerProductFolder, OnlyAnAbsoluteFolderInVornIsOurs) {
    EXPECT_EQ(quickdel::IsMakerProductFolder(GetParam().folder), GetParam().ours) << GetParam().folder;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, MakerProductFolder,
    testing::Values(FolderRuleCase{"C:\\ProgramData\\VORN\\JxViruv", true},
                    FolderRuleCase{"c:\\documents and settings\\all users\\application data\\vorn\\jxquick", true},
                    FolderRuleCase{"D:\\Shared\\Vorn\\JxViruv\\", true},
                    FolderRuleCase{"C:/ProgramData/VORN/JxViruv", true},
                    FolderRuleCase{"C:\\VORN\\JxViruv", true},
                    FolderRuleCase{"\\\\server\\share\\VORN\\JxViruv", true},
                    FolderRuleCase{"", false},
                    FolderRuleCase{"C:\\", false},
                    FolderRuleCase{"C:\\ProgramData\\VORN", false},
                    FolderRuleCase{"C:\\ProgramData\\VORNX\\JxViruv", false},
                    FolderRuleCase{"C:\\Users\\me\\Documents", false},
                    FolderRuleCase{"\\VORN\\JxViruv", false},
                    FolderRuleCase{"VORN\\JxViruv", false},
                    FolderRuleCase{"C:VORN\\JxViruv", false},
                    FolderRuleCase{"C:\\ProgramData\\VORN\\JxViruv\\..", false},
                    FolderRuleCase{"C:\\ProgramData\\VORN\\..\\JxViruv", false},
                    FolderRuleCase{"C:\\ProgramData\\VORN\\...", false},
                    FolderRuleCase{"\\\\VORN\\JxViruv", false},
                    FolderRuleCase{"\\\\server\\VORN\\JxViruv", false}));
// clang-format on

TEST(MakerProductFolderLength, APathTooLongForWindowsIsNotOurs) {
    EXPECT_FALSE(quickdel::IsMakerProductFolder("C:\\" + std::string(260, 'x') + "\\VORN\\JxViruv"));
}

}  // namespace
