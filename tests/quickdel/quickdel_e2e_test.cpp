// The uninstaller end to end: the real JXViruvDel.exe run as the launcher runs it (a copy named
// JXDelete.exe in the user's profile folder), its message boxes answered by the robot, and its
// work judged by the registry, the files and the Excel double's state file and call log.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "placed_files.h"
#include "quickdel_world.h"
#include "unchangeable.h"
#include "robot_gtest.h"

using namespace jxtest;

namespace {

// The two-second wait, the in-use test and a hidden Excel's run, with room for a slow prefix.
constexpr DWORD kRunTimeoutMs = robot::kProgramTimeoutMs;

const char* const kDoneText = "JX-Veded has been uninstalled";
// The uninstaller's exit codes: Windows Installer's for a declined and a failed uninstall, and
// Windows' "file in use" for an Excel holding the add-in when nobody is there to close it.
constexpr DWORD kDone = 0, kDeclined = 1602, kFailed = 1603, kExcelRunning = 1618;
const char* const kWarningText = "Exit Excel to Uninstall JX-Veded";

class QuickdelEndToEnd : public VededWorld {
protected:
    void SetUp() override {
        VededWorld::SetUp();
        robot::ReportToGoogleTest();
    }
    void TearDown() override {
        app.Kill();  // a program still running must not disturb the next case
        VededWorld::TearDown();
    }

    // Starts the uninstaller as the launcher does: a copy in the profile folder, no arguments.
    void Start(const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        ASSERT_NO_FATAL_FAILURE(PlaceCopy());
        ASSERT_TRUE(app.Start(UninstallerCopy(), scratch, {}, environment));
    }

    // The uninstaller's copy in the profile folder, where the launcher puts it.
    std::string UninstallerCopy() const { return userProfile + "\\JXDelete.exe"; }
    void PlaceCopy() {
        ASSERT_TRUE(CopyFileA((DeliverablesFolder() + "\\JXViruvDel.exe").c_str(), UninstallerCopy().c_str(), FALSE));
    }

    // Answers a box with this text with the button, checking its caption.
    void AnswerBox(const std::string& text, const std::string& caption, int button) {
        robot::Box box = robot::WaitBox(app.id(), text, kRunTimeoutMs);
        ASSERT_TRUE(box);
        EXPECT_EQ(box.caption, caption);
        ASSERT_TRUE(robot::Answer(box, button));
    }

    void ExpectEndedWithCode(DWORD expected) {
        DWORD code = 1;
        ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
        EXPECT_EQ(code, expected);
    }

    // Runs the uninstaller unattended as the launcher does ("/quiet", a copy in the profile
    // folder), recording every window any program shows meanwhile; its exit code.
    DWORD RunQuietly() {
        PlaceCopy();
        if (HasFatalFailure()) return 0xFFFFFFFF;
        return robot::RunRecordingWindows(app, UninstallerCopy(), scratch, "/quiet", {}, kRunTimeoutMs, shown);
    }

    // Runs the uninstaller to its final message and its end.
    void RunToTheEnd() {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(AnswerBox(kDoneText, "JX-Veded Uninstall", IDOK));
        ASSERT_NO_FATAL_FAILURE(ExpectEndedWithCode(kDone));
    }

    void ExpectVededGone() {
        EXPECT_FALSE(VededKeyExists());
        EXPECT_FALSE(Exists(installFolder));
        EXPECT_FALSE(Exists(excelStartup + "\\JXViruv.xla"));
        EXPECT_FALSE(Exists(userStartup + "\\JXViruv.xla"));
        EXPECT_FALSE(Exists(excelStartup + "\\JXViruv"));
        EXPECT_FALSE(Exists(uninstallShortcut));
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kVededAppsEntry)) << "Windows' list still shows it";
        const exceldouble::State bars = exceldouble::ReadState();
        EXPECT_TRUE(bars.Find("JX-Veded")->deleted);
        EXPECT_EQ(bars.Find("cell")->resets, 1);
        EXPECT_EQ(bars.Find("Column")->resets, 1);
    }

    robot::Process app;
    std::vector<std::string> shown;
};

TEST_F(QuickdelEndToEnd, AsTheLastProductTheFamilyLeavesNothingBehind) {
    InstallVeded();
    ASSERT_NO_FATAL_FAILURE(RunToTheEnd());

    ExpectVededGone();
    for (const auto& folder : {excelStartup, userStartup}) EXPECT_FALSE(Exists(folder + "\\jxpause.xla")) << folder;
    EXPECT_TRUE(exceldouble::ReadState().Find("JX-Pause")->deleted);
    EXPECT_FALSE(MakerKeyExists());
    EXPECT_FALSE(Exists(desktopShortcut));
    EXPECT_FALSE(Exists(makerFolder));
    EXPECT_FALSE(Exists(uninstallFolder));
    // A hidden Excel: made invisible first, and told to quit at the end.
    const std::vector<std::string> work = ToolbarWork();
    ASSERT_GE(work.size(), 2u);
    EXPECT_EQ(work.front(), "Application.visible=0");
    EXPECT_EQ(work.back(), "Application.quit");
}

TEST_F(QuickdelEndToEnd, WhileZadavoStaysThePauseAddinItsBarAndTheMakersKeyStay) {
    InstallVeded();
    SetProductValue("JXFormat", "Installfolder", Path("Zadavo\\VORN\\jxformat"));
    WriteTextFile(installFolder + "\\.keep", "a file of the user's");
    ASSERT_NO_FATAL_FAILURE(RunToTheEnd());

    EXPECT_FALSE(VededKeyExists());
    EXPECT_EQ(Listing(installFolder), (std::set<std::string>{".keep"})) << "the file beginning with \".\" keeps it";
    for (const auto& folder : {excelStartup, userStartup}) EXPECT_TRUE(Exists(folder + "\\jxpause.xla")) << folder;
    const exceldouble::State bars = exceldouble::ReadState();
    EXPECT_TRUE(bars.Find("JX-Veded")->deleted);
    EXPECT_FALSE(bars.Find("JX-Pause")->deleted);
    EXPECT_FALSE(bars.Find("JX-Excel")->FindControl("Q3")->visible);
    EXPECT_TRUE(bars.Find("JX-Excel")->visible);
    EXPECT_TRUE(bars.Find("Turbolizer")->FindControl("Q2")->visible);
    EXPECT_TRUE(MakerKeyExists());
    EXPECT_EQ(Setting(ProductKey("JXFormat"), "Installfolder"), Path("Zadavo\\VORN\\jxformat"));
    EXPECT_TRUE(Exists(desktopShortcut));
    EXPECT_FALSE(Exists(uninstallShortcut));
}

TEST_F(QuickdelEndToEnd, WhileTurbolizerIsOnlyPausedThePauseAddinAndQ2Stay) {
    InstallVeded();
    SetProductValue("Lattiform", "Installfolder1", Path("Turbolizer\\VORN\\turbolizer"));
    ASSERT_NO_FATAL_FAILURE(RunToTheEnd());

    ExpectVededGone();
    for (const auto& folder : {excelStartup, userStartup}) EXPECT_TRUE(Exists(folder + "\\jxpause.xla")) << folder;
    const exceldouble::State bars = exceldouble::ReadState();
    EXPECT_TRUE(bars.Find("Turbolizer")->FindControl("Q2")->visible) << "only an active Turbolizer hides it";
    EXPECT_FALSE(bars.Find("JX-Pause")->deleted);
    EXPECT_TRUE(MakerKeyExists());
    EXPECT_TRUE(Exists(desktopShortcut));
}

TEST_F(QuickdelEndToEnd, WithOnlyTheSecondVurevTheMakersKeyGoesWithIt) {
    InstallVeded();
    SetProductValue("JXChart2", "Installfolder", Path("Vurev2\\VORN\\jxchart"));
    ASSERT_NO_FATAL_FAILURE(RunToTheEnd());

    ExpectVededGone();
    // The second Vurev is no product of the last-product test: the pause bar and the maker's
    // whole key go, and with them the last install folder the family's clean-up would have
    // seen, so that clean-up then takes the pause add-in from Excel's folders after all.
    EXPECT_TRUE(exceldouble::ReadState().Find("JX-Pause")->deleted);
    EXPECT_FALSE(MakerKeyExists());
    EXPECT_FALSE(Exists(desktopShortcut));
    for (const auto& folder : {excelStartup, userStartup}) EXPECT_FALSE(Exists(folder + "\\jxpause.xla")) << folder;
}

TEST_F(QuickdelEndToEnd, WhileExcelHoldsTheAddinNoLeavesTheSettingsAndTheInstallFolder) {
    InstallVeded();
    exceldouble::RunningExcel excel({excelStartup + "\\JXViruv.xla"});
    ASSERT_TRUE(excel.ready()) << excel.error();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnswerBox(kWarningText, "JX-Veded Uninstall Warning", IDNO));
    ASSERT_NO_FATAL_FAILURE(ExpectEndedWithCode(kDeclined));

    EXPECT_EQ(Setting(kVededKey, "Installfolder"), installFolder);
    EXPECT_EQ(Setting(kVededKey, "DemoMode"), "1");
    EXPECT_EQ(Setting(kVededKey, "JXQNet"), "1");
    EXPECT_TRUE(MakerKeyExists());
    EXPECT_TRUE(Exists(installFolder + "\\JX-Veded.xls"));
    EXPECT_TRUE(Exists(samples + "\\ChartDeck.xls"));
    // Both copies of the add-in are as they were: the user's goes only once Excel's could.
    for (const auto& folder : {excelStartup, userStartup})
        EXPECT_EQ(ReadTextFile(folder + "\\JXViruv.xla"), "Veded add-in") << folder;
    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv"));
    for (const auto& folder : {excelStartup, userStartup}) EXPECT_TRUE(Exists(folder + "\\jxpause.xla")) << folder;
    EXPECT_TRUE(Exists(uninstallShortcut));
    EXPECT_TRUE(Exists(desktopShortcut));
    EXPECT_TRUE(exceldouble::ReadCallLog().empty()) << "no Excel was started";
}

TEST_F(QuickdelEndToEnd, YesAsksAgainUntilExcelLetsGoThenTheUninstallRuns) {
    InstallVeded();
    exceldouble::RunningExcel excel({excelStartup + "\\JXViruv.xla"});
    ASSERT_TRUE(excel.ready()) << excel.error();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnswerBox(kWarningText, "JX-Veded Uninstall Warning", IDYES));
    // Still held: asked again.
    robot::Box again = robot::WaitBox(app.id(), kWarningText, kRunTimeoutMs);
    ASSERT_TRUE(again);
    excel.Stop();
    ASSERT_TRUE(robot::Answer(again, IDYES));
    ASSERT_NO_FATAL_FAILURE(AnswerBox(kDoneText, "JX-Veded Uninstall", IDOK));
    ASSERT_NO_FATAL_FAILURE(ExpectEndedWithCode(kDone));
    ExpectVededGone();
}

// ---- Today's machine: 64-bit Microsoft 365 ------------------------------------------------------

class QuickdelOnMicrosoft365 : public QuickdelEndToEnd {
protected:
    OfficeInstall Office() const override { return kMicrosoft365; }
};

TEST_F(QuickdelOnMicrosoft365, AsTheLastProductBothAddinsLeaveItsXLSTART) {
    InstallVeded();
    ASSERT_NO_FATAL_FAILURE(RunToTheEnd());

    ExpectVededGone();
    EXPECT_TRUE(Listing(excelStartup).empty()) << excelStartup;
    EXPECT_FALSE(Exists(userStartup + "\\jxpause.xla"));
    EXPECT_FALSE(MakerKeyExists());
}

TEST_F(QuickdelOnMicrosoft365, APerUserOfficeSixteenIsTheExcelWhoseXLSTARTIsEmptied) {
    // Veded's setting still names an earlier Office; the user's own install of Office 16 is the
    // Excel this user runs.
    InstallVeded(/*registerOffice=*/false);
    const std::string earlier = Path("Office12");
    MakeFolders(earlier + "\\XLStart");
    RegSet(HKEY_LOCAL_MACHINE, kVededKey, "ExcelFolder", earlier + "\\");
    RegSet(HKEY_CURRENT_USER, "Software\\Microsoft\\Office\\16.0\\Excel\\InstallRoot", "Path", excelFolder + "\\");
    ASSERT_NO_FATAL_FAILURE(RunToTheEnd());

    ExpectVededGone();
    EXPECT_TRUE(Listing(excelStartup).empty()) << excelStartup;
    EXPECT_FALSE(MakerKeyExists());
}

// Started from inside the install folder (as a user may start it there): its own file cannot be
// deleted while it runs, so it stays with the folder that holds it; everything else goes.
TEST_F(QuickdelEndToEnd, StartedFromInsideTheInstallFolderOnlyItsOwnFileStays) {
    InstallVeded();
    const std::string own = installFolder + "\\JXViruvDel.exe";
    ASSERT_TRUE(CopyFileA((DeliverablesFolder() + "\\JXViruvDel.exe").c_str(), own.c_str(), FALSE));
    ASSERT_TRUE(app.Start(own, installFolder, {}, {}));
    ASSERT_NO_FATAL_FAILURE(AnswerBox(kDoneText, "JX-Veded Uninstall", IDOK));
    ASSERT_NO_FATAL_FAILURE(ExpectEndedWithCode(kDone));

    EXPECT_EQ(Listing(installFolder), std::set<std::string>{"JXViruvDel.exe"});
    EXPECT_FALSE(VededKeyExists());
    EXPECT_FALSE(MakerKeyExists()) << "the last product";
    for (const auto& folder : {excelStartup, userStartup})
        for (const char* addin : {"JXViruv.xla", "jxpause.xla"}) EXPECT_FALSE(Exists(folder + "\\" + addin)) << addin;
    EXPECT_FALSE(Exists(uninstallShortcut));
    EXPECT_FALSE(Exists(uninstallFolder));
    EXPECT_FALSE(Exists(desktopShortcut));
    EXPECT_TRUE(exceldouble::ReadState().Find("JX-Veded")->deleted);
}

// A copy of the add-in this user may not remove is no file Excel holds: closing Excel would never
// free it. Wine refuses to delete a running program's own file with access denied, as Windows
// refuses a file in a folder the user may not change; here the uninstaller runs as that copy.
TEST_F(QuickdelEndToEnd, AnAddinCopyThatMayNotBeRemovedIsNamedAndNothingMoreChanges) {
    InstallVeded();
    const std::string addin = userStartup + "\\JXViruv.xla";
    ASSERT_TRUE(CopyFileA((DeliverablesFolder() + "\\JXViruvDel.exe").c_str(), addin.c_str(), FALSE));
    ASSERT_TRUE(app.Start(addin, scratch, {}, {}));
    ASSERT_NO_FATAL_FAILURE(AnswerBox("JX-Veded cannot be uninstalled: " + addin + " cannot be removed.",
                                      "JX-Veded Uninstall Warning", IDOK));
    ASSERT_NO_FATAL_FAILURE(ExpectEndedWithCode(kFailed));

    EXPECT_EQ(Setting(kVededKey, "Installfolder"), installFolder);
    EXPECT_EQ(Setting(kVededKey, "JXQNet"), "1");
    EXPECT_TRUE(MakerKeyExists());
    EXPECT_TRUE(Exists(installFolder + "\\JX-Veded.xls"));
    EXPECT_EQ(ReadTextFile(excelStartup + "\\JXViruv.xla"), "Veded add-in");
    for (const auto& folder : {excelStartup, userStartup}) EXPECT_TRUE(Exists(folder + "\\jxpause.xla")) << folder;
    EXPECT_TRUE(Exists(uninstallShortcut));
    EXPECT_TRUE(exceldouble::ReadCallLog().empty()) << "no Excel was started";
}

// ---- Unattended ("/quiet") ------------------------------------------------------------------------

TEST_F(QuickdelEndToEnd, QuietlyItUninstallsWithoutAWindowOrABox) {
    InstallVeded();
    EXPECT_EQ(RunQuietly(), kDone);
    EXPECT_TRUE(shown.empty()) << testing::PrintToString(shown);
    ExpectVededGone();
}

TEST_F(QuickdelEndToEnd, QuietlyExcelHoldingTheAddinEndsTheRunWithItsOwnCode) {
    InstallVeded();
    exceldouble::RunningExcel excel({excelStartup + "\\JXViruv.xla"});
    ASSERT_TRUE(excel.ready()) << excel.error();
    EXPECT_EQ(RunQuietly(), kExcelRunning);
    EXPECT_TRUE(shown.empty()) << testing::PrintToString(shown);
    EXPECT_EQ(Setting(kVededKey, "Installfolder"), installFolder);
    EXPECT_TRUE(Exists(installFolder + "\\JX-Veded.xls"));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kVededAppsEntry));
}

// An install folder this user may not change (an administrator's install): nothing goes.
TEST_F(QuickdelEndToEnd, QuietlyWhatCannotBeUninstalledFailsWithNothingChanged) {
    InstallVeded();
    UnchangeableFolder adminsFolder(installFolder);
    ASSERT_TRUE(adminsFolder.made());
    EXPECT_EQ(RunQuietly(), kFailed);
    EXPECT_TRUE(shown.empty()) << testing::PrintToString(shown);
    EXPECT_EQ(Setting(kVededKey, "Installfolder"), installFolder);
    EXPECT_EQ(ReadTextFile(excelStartup + "\\JXViruv.xla"), "Veded add-in");
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kVededAppsEntry));
}

// Excel's start-up folder is changeable, but Veded's add-in there is an administrator's file this
// user may not delete: the run fails with nothing changed, the user's own copy included.
TEST_F(QuickdelEndToEnd, QuietlyAnAdministratorsAddinInExcelsChangeableFolderFailsWithNothingChanged) {
    InstallVeded();
    UnchangeableFile administrators(excelStartup + "\\JXViruv.xla");
    ASSERT_TRUE(administrators.made());
    EXPECT_EQ(RunQuietly(), kFailed);
    EXPECT_TRUE(shown.empty()) << testing::PrintToString(shown);
    EXPECT_EQ(Setting(kVededKey, "Installfolder"), installFolder);
    EXPECT_EQ(Setting(kVededKey, "DemoMode"), "1");
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kVededAppsEntry));
    for (const auto& folder : {excelStartup, userStartup}) {
        EXPECT_EQ(ReadTextFile(folder + "\\JXViruv.xla"), "Veded add-in") << folder;
        EXPECT_EQ(ReadTextFile(folder + "\\jxpause.xla"), "pause add-in") << folder;
    }
    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv"));
    EXPECT_TRUE(Exists(installFolder + "\\JX-Veded.xls"));
}

// ---- Install folders that are no product folder of the maker ----------------------------------

class ForeignInstallFolder : public QuickdelEndToEnd, public testing::WithParamInterface<bool> {};

TEST_P(ForeignInstallFolder, TheUsersFilesSurviveAndTheOtherStepsStillRun) {
    const bool recorded = GetParam();
    InstallVeded();
    PlacedFiles placed;
    std::vector<std::string> files;
    if (recorded) {
        // A damaged value naming a folder of the user's.
        const std::string documents = userProfile + "\\Documents";
        files = {placed.File(documents, "Budget.xls"), placed.File(documents + "\\Samples", "Plan.xls")};
        RegSet(HKEY_LOCAL_MACHINE, kVededKey, "Installfolder", documents);
    } else {
        // No folder recorded: the listing would name the root of the current drive.
        files = {placed.File("C:", "quickdel-e2e-root.txt"), placed.File("C:\\Samples", "quickdel-e2e-samples.txt")};
        DeleteRegTree(HKEY_LOCAL_MACHINE, kVededKey);
        RegSet(HKEY_LOCAL_MACHINE, kVededKey, "ExcelFolder", excelFolder + "\\");
        RegSet(HKEY_LOCAL_MACHINE, kVededKey, "AllUserFolder", uninstallFolder);
    }
    ASSERT_NO_FATAL_FAILURE(RunToTheEnd());

    for (const auto& file : files) EXPECT_TRUE(Exists(file)) << file;
    EXPECT_TRUE(Exists(installFolder + "\\JX-Veded.xls")) << "the product folder was not the one recorded";
    EXPECT_FALSE(VededKeyExists());
    EXPECT_FALSE(MakerKeyExists());
    EXPECT_FALSE(Exists(uninstallShortcut));
    EXPECT_FALSE(Exists(desktopShortcut));
    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv.xla"));
    EXPECT_TRUE(exceldouble::ReadState().Find("JX-Veded")->deleted);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ForeignInstallFolder, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AUsersFolderRecorded" : "NoneRecorded");
                         });
// clang-format on

// ---- Excel failing the toolbar clean-up -------------------------------------------------------

// The command bars are the last step, so a failure there ends the program with everything else
// gone: neither Windows' list nor the package manager names the product any more (its launcher
// went with the folder), and only the command bars are left as they were.
TEST_F(QuickdelEndToEnd, WhenExcelCannotBeStartedOnlyTheCommandBarsAreLeft) {
    InstallVeded();
    ASSERT_NO_FATAL_FAILURE(Start({{"JX_EXCEL_DOUBLE_REFUSE", "80080005"}}));
    ASSERT_NO_FATAL_FAILURE(
        AnswerBox("CoCreateInstance() for \"Excel.Application\" failed. Err=80080005", "Error", IDOK));
    ASSERT_NO_FATAL_FAILURE(ExpectEndedWithCode(kFailed)) << "half an uninstall is no success";

    EXPECT_FALSE(Exists(excelStartup + "\\JXViruv.xla"));
    EXPECT_FALSE(Exists(userStartup + "\\JXViruv.xla"));
    EXPECT_FALSE(Exists(installFolder));
    for (const auto& folder : {excelStartup, userStartup}) EXPECT_FALSE(Exists(folder + "\\jxpause.xla")) << folder;
    EXPECT_FALSE(VededKeyExists()) << "the package manager would list a product nothing can uninstall";
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kVededAppsEntry)) << "the entry would name a launcher that is gone";
    EXPECT_FALSE(MakerKeyExists());
    EXPECT_FALSE(Exists(uninstallShortcut));
    EXPECT_FALSE(Exists(desktopShortcut));
    EXPECT_FALSE(Exists(makerFolder));
    EXPECT_FALSE(exceldouble::ReadState().Find("JX-Veded")->deleted);
    EXPECT_EQ(exceldouble::ReadState().Find("cell")->resets, 0);
}

TEST_F(QuickdelEndToEnd, AnExcelThatDoesNotKnowDeleteEndsTheProgramAfterItsMessage) {
    InstallVeded();
    ASSERT_NO_FATAL_FAILURE(Start({{"JX_EXCEL_DOUBLE_UNKNOWN", "Delete"}}));
    ASSERT_NO_FATAL_FAILURE(AnswerBox("Failed Autowrap", "JXViruvDel", IDOK));
    ASSERT_NO_FATAL_FAILURE(ExpectEndedWithCode(kFailed));

    const exceldouble::State bars = exceldouble::ReadState();
    EXPECT_FALSE(bars.Find("JX-Veded")->deleted);
    EXPECT_EQ(bars.Find("cell")->resets, 0);
    EXPECT_FALSE(VededKeyExists());
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kVededAppsEntry));
    EXPECT_FALSE(Exists(uninstallShortcut));
}

}  // namespace
