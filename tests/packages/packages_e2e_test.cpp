// The package manager end to end: the real JXPackages.exe in this prefix, driven through its
// window by the robot, checked through the registry, the files and the Excel double's state.
// Every case starts from a clean world: a product family seeded in the settings store and in
// product folders under the scratch folder, an Excel (Office 12) folder with its XLStart, and the
// double's command bars.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "catalog.h"
#include "double_control.h"
#include "excel_world.h"
#include "files.h"
#include "placed_files.h"
#include "robot_gtest.h"

namespace {

using jx::kProducts;
using jx::Product;

constexpr DWORD kWindowTimeoutMs = robot::kProgramTimeoutMs;  // start-up waits a second before the window shows
constexpr DWORD kPassTimeoutMs = 30000;                       // the automatic pass: three seconds plus the switches
constexpr DWORD kSecondCopyTimeoutMs = 5000;
constexpr DWORD kCommandTimeoutMs = robot::kProgramTimeoutMs;  // a pause: half a second plus a hidden Excel's run

const char* const kProgressText = "Adjusting Excel Tool Bars.....";
const char* const kReturnFileClass = "JXTest.ReturnFile";
const char* const kReturnFileExtension = ".jxwb";

enum class Is { Active, Paused, Missing };
using Family = std::array<Is, 7>;  // one state per catalog row

constexpr Is A = Is::Active, P = Is::Paused, M = Is::Missing;

// The four products whose add-ins need the common add-in in Excel.
bool NeedsCommonAddin(const Product& p) {
    for (const char* key : {"JXFormat", "JXCalc", "JXChart", "JXPivot"})
        if (std::string(p.key) == key) return true;
    return false;
}

// Files a product's folder holds besides its main add-in and demo workbook.
std::vector<std::string> ExtraFiles(const Product& p) {
    const std::string key = p.key;
    if (key == "JXChart") return {"jxchartrange.xla"};
    if (key == "JXPivot") return {"jxpivot1.xla"};
    if (key == "Lattiform") return {"jxpivot.xla", "jxsplit.xla", "JXPivot2.xla"};
    return {};
}

std::string ProductKey(const Product& p) { return std::string("Software\\VORN\\") + p.key; }

std::string Setting(const Product& p, const char* name) {
    const std::string v = jxtest::RegGet(HKEY_LOCAL_MACHINE, ProductKey(p), name);
    return v == "<missing>" ? "" : v;
}

std::string RootSetting(const char* name) { return jxtest::RegGet(HKEY_LOCAL_MACHINE, "Software\\VORN", name); }

bool ContainsNoCase(std::string text, std::string part) {
    for (auto* s : {&text, &part})
        for (char& c : *s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text.find(part) != std::string::npos;
}

// The package manager started as a user starts it, in the Excel world with Excel 2007 installed;
// it inherits the world's environment, the double's state and call log included.
class PackagesEndToEnd : public jxtest::OfficeWorld {
protected:
    void SetUp() override {
        OfficeWorld::SetUp();
        robot::ReportToGoogleTest();
        exceldouble::SeedState(FamilyBars());
        exceldouble::ClearCallLog();
    }

    void TearDown() override {
        app.Kill();  // a program still running must not disturb the next case
        jxtest::DeleteRegTree(HKEY_LOCAL_MACHINE, std::string("Software\\Classes\\") + kReturnFileExtension,
                              jxtest::kView64);
        jxtest::DeleteRegTree(HKEY_LOCAL_MACHINE, std::string("Software\\Classes\\") + kReturnFileClass,
                              jxtest::kView64);
        OfficeWorld::TearDown();
    }

    // Every command bar of the family and Excel's two reset bars, all visible, never reset.
    static std::vector<exceldouble::Bar> FamilyBars() {
        std::vector<exceldouble::Bar> bars;
        for (const char* name : {"JX-Excel", "JX-Dida", "JX-Veded", "JX Doved", "JX-Vurev", "JX-ChartRange", "JX-Split",
                                 "Doved Tool", "Turbolizer", "File", "Standard"}) {
            exceldouble::Bar bar;
            bar.name = name;
            bars.push_back(bar);
        }
        return bars;
    }

    std::string Folder(const Product& p) const { return Path(std::string("Family\\VORN\\") + p.name); }

    // Installs the family as the installers and earlier switches would have left it: the folder
    // with its files; an active product's add-in in both start-up folders, with Excel's copy
    // marked so that a pause can be seen handing it back.
    void Seed(const Family& family) {
        bool commonNeeded = false;
        for (size_t row = 0; row < kProducts.size(); ++row) {
            const Product& p = kProducts[row];
            if (family[row] == Is::Missing) continue;
            const std::string folder = Folder(p);
            jxtest::MakeFolders(folder);
            std::vector<std::string> files = {p.addin, p.demoWorkbook};
            if (NeedsCommonAddin(p)) files.push_back(jx::kCommonAddin);
            for (const auto& extra : ExtraFiles(p)) files.push_back(extra);
            for (const auto& file : files) jxtest::WriteTextFile(folder + "\\" + file, file + " from the folder");
            const bool active = family[row] == Is::Active;
            jxtest::RegSet(HKEY_LOCAL_MACHINE, ProductKey(p), active ? "Installfolder" : "Installfolder1", folder);
            if (active) {
                jxtest::WriteTextFile(InExcelStart(p.addin), std::string(p.addin) + " as Excel had it");
                jxtest::WriteTextFile(InUserStart(p.addin), std::string(p.addin) + " as Excel had it");
                commonNeeded = commonNeeded || NeedsCommonAddin(p);
            }
        }
        if (commonNeeded) {
            jxtest::WriteTextFile(InExcelStart(jx::kCommonAddin), "common add-in as Excel had it");
            jxtest::WriteTextFile(InUserStart(jx::kCommonAddin), "common add-in as Excel had it");
        }
    }

    // The state a product's settings say it is in.
    Is StateOf(const Product& p) const {
        if (!Setting(p, "Installfolder").empty()) return Is::Active;
        return Setting(p, "Installfolder1").empty() ? Is::Missing : Is::Paused;
    }

    // Starts the package manager in the scratch folder; it inherits the world's environment.
    void Start() { ASSERT_TRUE(app.Start(jxtest::DeliverablesFolder() + "\\" + jx::kPackageManagerExe, scratch)); }

    // Starts it and waits for its window (interactive mode).
    void Open() {
        ASSERT_NO_FATAL_FAILURE(Start());
        window = robot::WaitDialog(app.id(), jx::kMainWindowTitle, kWindowTimeoutMs);
        ASSERT_TRUE(window);
    }

    // The row's controls as the status scan sets them for the product's state.
    void ExpectRow(const Product& p, Is state, const robot::Where& where = robot::Where::current()) {
        SCOPED_TRACE(testing::Message() << p.name << " row, checked from line " << where.line());
        EXPECT_EQ(robot::IsEnabled(window, p.checkId), state != Is::Missing);
        EXPECT_EQ(robot::IsChecked(window, p.checkId), state == Is::Active);
        EXPECT_EQ(robot::IsEnabled(window, p.demoId), state == Is::Active);
        EXPECT_EQ(robot::ControlText(window, p.demoId), p.demoCaption);
        EXPECT_EQ(robot::ControlText(window, p.uninstallId), state == Is::Missing ? "Download" : "Uninstall");
        EXPECT_EQ(robot::IsEnabled(window, p.uninstallId), state != Is::Paused);
    }

    // Clicks a row's check box and waits until the command has run to its end: the settings
    // switched, after a pause the hidden Excel of the toolbar adjustment quit and the progress
    // window gone, and the row showing the new state. The window's thread answering again is not
    // enough by itself: it answers other threads' messages while it creates windows and COM
    // objects in the middle of a command.
    void Switch(const Product& p, Is expected, const robot::Where& where = robot::Where::current()) {
        SCOPED_TRACE(testing::Message() << "switching " << p.name << " from line " << where.line());
        ASSERT_TRUE(robot::Click(window, p.checkId));
        ASSERT_TRUE(
            robot::WaitFor([&] { return StateOf(p) == expected; }, kCommandTimeoutMs, "the settings to change"));
        if (expected == Is::Paused) {
            ASSERT_TRUE(robot::WaitFor(ExcelQuit, kCommandTimeoutMs, "the hidden Excel to quit"));
            ASSERT_TRUE(robot::WaitFor([&] { return !robot::FindDialog(app.id(), ""); }, kCommandTimeoutMs,
                                       "the progress window to go"));
        }
        const bool active = expected == Is::Active;
        ASSERT_TRUE(robot::WaitFor(
            [&] {
                return robot::IsChecked(window, p.checkId) == active && robot::IsEnabled(window, p.demoId) == active &&
                       robot::IsEnabled(window, p.uninstallId) == active;
            },
            kCommandTimeoutMs, "the row to show the new state"));
        ASSERT_TRUE(robot::Settle(window, kCommandTimeoutMs));
    }

    // The double's call log ends with the application's "quit".
    static bool ExcelQuit() {
        const auto calls = exceldouble::ReadCallLog();
        return !calls.empty() && calls.back().object == "Application" && ContainsNoCase(calls.back().member, "quit");
    }

    // Makes files of kReturnFileExtension open with a stand-in that leaves "handler.started".
    std::string RegisterReturnFileHandler() {
        const std::string handler = Path("handler.exe");
        EXPECT_TRUE(CopyFileA((jxtest::ToolsFolder() + "\\standin.exe").c_str(), handler.c_str(), FALSE));
        jxtest::RegSet(HKEY_LOCAL_MACHINE, std::string("Software\\Classes\\") + kReturnFileExtension, "",
                       kReturnFileClass, jxtest::kView64);
        jxtest::RegSet(HKEY_LOCAL_MACHINE,
                       std::string("Software\\Classes\\") + kReturnFileClass + "\\shell\\open\\command", "",
                       "\"" + handler + "\" \"%1\"", jxtest::kView64);
        return Path("handler.started");
    }

    // Puts a stand-in where Excel.exe would be; it leaves "Excel.started" when started.
    std::string InstallExcelStandIn() {
        EXPECT_TRUE(
            CopyFileA((jxtest::ToolsFolder() + "\\standin.exe").c_str(), (excelFolder + "Excel.exe").c_str(), FALSE));
        return excelFolder + "Excel.started";
    }

    robot::Process app;
    HWND window = nullptr;

private:
};

// ---- Interactive mode --------------------------------------------------------------------------

TEST_F(PackagesEndToEnd, RowsShowActivePausedAndMissingProductsAndASecondCopyEndsSilently) {
    const Family family = {A, P, M, A, P, M, P};
    Seed(family);
    ASSERT_NO_FATAL_FAILURE(Open());

    for (size_t row = 0; row < kProducts.size(); ++row) ExpectRow(kProducts[row], family[row]);
    EXPECT_FALSE(robot::IsShown(window, 1)) << "Exit stays hidden";
    EXPECT_TRUE(robot::IsEnabled(window, 3)) << "Refresh";
    EXPECT_EQ(robot::ControlText(window, 4), "Create Shortcut");
    EXPECT_FALSE(robot::IsShown(window, 1014)) << "developer box JX-GP, USERNAME is not the developer";
    EXPECT_FALSE(robot::IsShown(window, 1016)) << "developer box XLStart";
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(RootSetting("Excelfolder"), excelFolder) << "start-up stores the Excel folder";
    EXPECT_TRUE(robot::Boxes(app.id()).empty()) << robot::Describe(app.id());

    // A second copy sees the window and ends at once, showing nothing; the first keeps running.
    robot::Process second;
    ASSERT_TRUE(second.Start(jxtest::DeliverablesFolder() + "\\" + jx::kPackageManagerExe, scratch));
    DWORD code = 1;
    ASSERT_TRUE(second.WaitExit(kSecondCopyTimeoutMs, &code))
        << "a copy that opened its window would wait for the user";
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(app.Running());
    EXPECT_EQ(robot::FindDialog(app.id(), jx::kMainWindowTitle), window);
    EXPECT_TRUE(IsWindowVisible(window));

    // The close box ends the program.
    robot::Close(window);
    ASSERT_TRUE(app.WaitExit(kCommandTimeoutMs, &code));
    EXPECT_EQ(code, 0u);
}

TEST_F(PackagesEndToEnd, PauseHandsTheAddinBackAndAdjustsTheToolbarsActivateBringsItBack) {
    const Product& dode = kProducts[jx::kDode];
    Seed({A, A, M, M, M, M, M});
    ASSERT_NO_FATAL_FAILURE(Open());
    robot::WindowRecorder shown(app.id());

    ASSERT_NO_FATAL_FAILURE(Switch(dode, Is::Paused));
    EXPECT_EQ(Setting(dode, "Installfolder"), "");
    EXPECT_EQ(Setting(dode, "Installfolder1"), Folder(dode));
    // The folder receives the add-in as Excel had it; both start-up folders lose it.
    EXPECT_EQ(jxtest::ReadTextFile(Folder(dode) + "\\jxcalc.xla"), "jxcalc.xla as Excel had it");
    EXPECT_FALSE(jxtest::Exists(InExcelStart("jxcalc.xla")));
    EXPECT_FALSE(jxtest::Exists(InUserStart("jxcalc.xla")));
    // Zadavo is still active: the common add-in stays.
    EXPECT_TRUE(jxtest::Exists(InExcelStart(jx::kCommonAddin)));
    EXPECT_TRUE(jxtest::Exists(InUserStart(jx::kCommonAddin)));
    ExpectRow(dode, Is::Paused);
    ExpectRow(kProducts[jx::kZadavo], Is::Active);

    // The toolbar adjustment showed its progress window and ran a hidden Excel.
    EXPECT_TRUE(shown.Saw(kProgressText)) << testing::PrintToString(shown.Seen());
    const exceldouble::State bars = exceldouble::ReadState();
    for (const char* hidden : {"JX Doved", "JX-Vurev", "Doved Tool", "Turbolizer", "JX-Dida", "JX-Veded"}) {
        ASSERT_NE(bars.Find(hidden), nullptr) << hidden;
        EXPECT_FALSE(bars.Find(hidden)->visible) << hidden;
    }
    for (const char* kept : {"JX-Excel", "JX-ChartRange", "JX-Split"}) {
        ASSERT_NE(bars.Find(kept), nullptr) << kept;
        EXPECT_TRUE(bars.Find(kept)->visible) << kept << ": the common add-in is still needed";
    }
    for (const char* reset : {"File", "Standard"}) {
        ASSERT_NE(bars.Find(reset), nullptr) << reset;
        EXPECT_EQ(bars.Find(reset)->resets, 1) << reset;
    }
    // A hidden Excel: made invisible right after its start.
    const auto calls = exceldouble::ReadCallLog();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().object, "Application");
    EXPECT_TRUE(ContainsNoCase(calls.front().member, "visible"));
    EXPECT_EQ(calls.front().flags, 4);
    EXPECT_EQ(calls.front().values, std::vector<std::string>{"0"});

    // Activating copies the add-in into Excel's start-up folder again; no toolbar adjustment.
    exceldouble::ClearCallLog();
    ASSERT_NO_FATAL_FAILURE(Switch(dode, Is::Active));
    EXPECT_EQ(Setting(dode, "Installfolder"), Folder(dode));
    EXPECT_EQ(Setting(dode, "Installfolder1"), "");
    EXPECT_EQ(jxtest::ReadTextFile(InExcelStart("jxcalc.xla")), "jxcalc.xla as Excel had it");
    EXPECT_TRUE(jxtest::Exists(InUserStart("jxcalc.xla")));
    ExpectRow(dode, Is::Active);
    EXPECT_TRUE(exceldouble::ReadCallLog().empty()) << "activating starts no Excel";
    EXPECT_EQ(exceldouble::ReadState().Find("File")->resets, 1);
    EXPECT_TRUE(app.Running());
}

TEST_F(PackagesEndToEnd, PausingTheLastCommonAddinUserHidesItsBarsButTurbolizerKeepsSplit) {
    const Product& zadavo = kProducts[jx::kZadavo];
    Seed({A, M, M, M, A, M, M});
    ASSERT_NO_FATAL_FAILURE(Open());

    ASSERT_NO_FATAL_FAILURE(Switch(zadavo, Is::Paused));
    // The common add-in goes back to Zadavo's folder and leaves both start-up folders.
    EXPECT_EQ(jxtest::ReadTextFile(Folder(zadavo) + "\\JXCommon.xla"), "common add-in as Excel had it");
    EXPECT_FALSE(jxtest::Exists(InExcelStart(jx::kCommonAddin)));
    EXPECT_FALSE(jxtest::Exists(InUserStart(jx::kCommonAddin)));
    EXPECT_FALSE(jxtest::Exists(InExcelStart("jxformat.xla")));

    const exceldouble::State bars = exceldouble::ReadState();
    EXPECT_FALSE(bars.Find("JX-Excel")->visible);
    EXPECT_FALSE(bars.Find("JX-ChartRange")->visible);
    EXPECT_TRUE(bars.Find("JX-Split")->visible) << "Turbolizer is active";
    EXPECT_EQ(bars.Find("File")->resets, 1);
    ExpectRow(zadavo, Is::Paused);
    ExpectRow(kProducts[jx::kTurbolizer], Is::Active);
}

TEST_F(PackagesEndToEnd, WhileExcelRunsASwitchIsRefusedAndNothingChanges) {
    const Product& dode = kProducts[jx::kDode];
    Seed({M, A, M, M, M, M, M});
    exceldouble::RunningExcel excel;
    ASSERT_TRUE(excel.ready()) << excel.error();
    ASSERT_NO_FATAL_FAILURE(Open());

    ASSERT_TRUE(robot::Click(window, dode.checkId));
    robot::Box refusal = robot::WaitBox(app.id(), "Close Excel First");
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal.caption, "JXPackages");
    ASSERT_TRUE(robot::Answer(refusal, IDOK));
    ASSERT_TRUE(robot::Settle(window));
    EXPECT_TRUE(robot::WaitFor([&] { return robot::IsChecked(window, dode.checkId); }, kCommandTimeoutMs,
                               "the check box back in its state"));
    ExpectRow(dode, Is::Active);
    EXPECT_EQ(Setting(dode, "Installfolder"), Folder(dode));
    EXPECT_EQ(Setting(dode, "Installfolder1"), "");
    EXPECT_EQ(jxtest::ReadTextFile(InExcelStart("jxcalc.xla")), "jxcalc.xla as Excel had it");
    EXPECT_EQ(jxtest::ReadTextFile(Folder(dode) + "\\jxcalc.xla"), "jxcalc.xla from the folder");
    EXPECT_EQ(exceldouble::ReadState().Find("File")->resets, 0) << "no toolbar adjustment";

    // Back to Excel tells the user that Excel is open and the window stays.
    ASSERT_TRUE(robot::Click(window, 1023));
    robot::Box open = robot::WaitBox(app.id(), "Excel already Open");
    ASSERT_TRUE(open);
    EXPECT_EQ(open.caption, "Pause JX Products");
    ASSERT_TRUE(robot::Answer(open, IDOK));
    ASSERT_TRUE(robot::Settle(window));
    EXPECT_TRUE(app.Running());
}

// ---- Today's machine: 64-bit Microsoft 365 ------------------------------------------------------

class PackagesOnMicrosoft365 : public PackagesEndToEnd {
protected:
    jxtest::OfficeInstall Office() const override { return jxtest::kMicrosoft365; }
};

TEST_F(PackagesOnMicrosoft365, ExcelIsFoundItsXLSTARTTakesTheAddinsAndBackToExcelStartsIt) {
    const Product& dode = kProducts[jx::kDode];
    Seed({A, A, M, M, M, M, M});
    const std::string excelStarted = InstallExcelStandIn();
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(robot::Boxes(app.id()).empty()) << "Excel is found: " << robot::Describe(app.id());
    EXPECT_EQ(RootSetting("Excelfolder"), excelFolder) << "start-up stores the Excel folder";

    ASSERT_NO_FATAL_FAILURE(Switch(dode, Is::Paused));
    EXPECT_FALSE(jxtest::Exists(InExcelStart("jxcalc.xla")));
    EXPECT_EQ(jxtest::ReadTextFile(Folder(dode) + "\\jxcalc.xla"), "jxcalc.xla as Excel had it");
    ASSERT_NO_FATAL_FAILURE(Switch(dode, Is::Active));
    EXPECT_EQ(jxtest::ReadTextFile(InExcelStart("jxcalc.xla")), "jxcalc.xla as Excel had it");
    EXPECT_EQ(jxtest::Listing(excelFolder + "XLSTART"),
              (std::set<std::string>{"jxcalc.xla", "jxformat.xla", jx::kCommonAddin}));

    // Back to Excel starts its Excel.exe and closes the window.
    ASSERT_TRUE(robot::Click(window, 1023));
    DWORD code = 1;
    ASSERT_TRUE(app.WaitExit(kCommandTimeoutMs, &code));
    EXPECT_EQ(code, 0u);
    ASSERT_TRUE(robot::WaitFor([&] { return jxtest::Exists(excelStarted); }, kCommandTimeoutMs, "Excel to start"));
}

// ---- Automatic pass ----------------------------------------------------------------------------

struct AutomaticCase {
    const char* name;
    const char* mode;     // "AutoPause"
    const char* package;  // "AutoPackage"
    Family before, after;
};

void PrintTo(const AutomaticCase& c, std::ostream* os) { *os << c.name; }

// Cases that write an automatic request and let the program run without the user.
class Unattended : public PackagesEndToEnd {
protected:
    void Request(const std::string& mode, const std::string& package, const std::string& returnFile) {
        jxtest::RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN", "AutoPause", mode);
        jxtest::RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN", "AutoPackage", package);
        jxtest::RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN", "ReturnFile", returnFile);
    }
    // Runs the pass to its end: the program closes its window by itself.
    void RunUnattended() {
        ASSERT_NO_FATAL_FAILURE(Start());
        DWORD code = 1;
        ASSERT_TRUE(app.WaitExit(kPassTimeoutMs, &code));
        EXPECT_EQ(code, 0u);
    }
    void ExpectRequestConsumed(const std::string& package) {
        EXPECT_EQ(RootSetting("AutoPause"), "0");
        EXPECT_EQ(RootSetting("ReturnFile"), "");
        EXPECT_EQ(RootSetting("AutoPackage"), package) << "left as the caller wrote it";
    }
};

class AutomaticPass : public Unattended, public testing::WithParamInterface<AutomaticCase> {};

TEST_P(AutomaticPass, SwitchesTheRequestedProductsAndClosesByItself) {
    const AutomaticCase& c = GetParam();
    Seed(c.before);
    Request(c.mode, c.package, "");
    ASSERT_NO_FATAL_FAILURE(RunUnattended());

    for (size_t row = 0; row < kProducts.size(); ++row) {
        const Product& p = kProducts[row];
        EXPECT_EQ(StateOf(p), c.after[row]) << p.name;
        if (c.before[row] == Is::Active && c.after[row] == Is::Paused) {
            EXPECT_FALSE(jxtest::Exists(InExcelStart(p.addin))) << p.name;
            EXPECT_EQ(jxtest::ReadTextFile(Folder(p) + "\\" + p.addin), std::string(p.addin) + " as Excel had it");
        }
        // An active product's add-in lies in Excel's start-up folder; a missing one's never arrives.
        const bool expectedInExcel = c.after[row] == Is::Active;
        if (c.after[row] != Is::Paused) {
            EXPECT_EQ(jxtest::Exists(InExcelStart(p.addin)), expectedInExcel) << p.name;
        }
    }
    ExpectRequestConsumed(c.package);
    // Unattended, the toolbars are left alone: no Excel was started.
    EXPECT_TRUE(exceldouble::ReadCallLog().empty());
    EXPECT_EQ(exceldouble::ReadState().Find("File")->resets, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Modes, AutomaticPass,
    testing::Values(
        AutomaticCase{"NamedProductToggles", "1", "JXCalc", {A, A, P, M, M, M, M}, {A, P, P, M, M, M, M}},
        AutomaticCase{"PauseAll", "2", "", {A, A, P, M, M, M, M}, {P, P, P, M, M, M, M}},
        // A product that is not installed gets no folder by being "activated".
        AutomaticCase{"ActivateAll", "3", "", {P, P, A, M, M, M, M}, {A, A, A, M, M, M, M}},
        // Turbolizer answers to "Turbolizer" only, not to its settings key.
        AutomaticCase{"SettingsKeyIsNotTurbolizersName", "1", "Lattiform", {M, A, M, M, A, M, M},
                      {M, A, M, M, A, M, M}}),
    [](const testing::TestParamInfo<AutomaticCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(Unattended, WhileExcelRunsTheRefusalIsShownAndTheRequestIsStillConsumed) {
    const Product& dode = kProducts[jx::kDode];
    Seed({M, A, M, M, M, M, M});
    Request("1", "JXCalc", "");
    exceldouble::RunningExcel excel;
    ASSERT_TRUE(excel.ready()) << excel.error();
    ASSERT_NO_FATAL_FAILURE(Start());

    robot::Box refusal = robot::WaitBox(app.id(), "Close Excel First", kWindowTimeoutMs);
    ASSERT_TRUE(refusal);
    ASSERT_TRUE(robot::Answer(refusal, IDOK));
    // Back to Excel stays quiet while Excel runs, and the pass closes the window anyway.
    ASSERT_TRUE(app.WaitExit(kPassTimeoutMs));
    EXPECT_EQ(StateOf(dode), Is::Active);
    EXPECT_TRUE(jxtest::Exists(InExcelStart("jxcalc.xla")));
    ExpectRequestConsumed("JXCalc");
}

// ---- Back to Excel at the end of the pass ------------------------------------------------------

TEST_F(Unattended, WithoutAnExcelProgramBackToExcelDoesNothing) {
    // Office 12 is registered, but its folder has no Excel.exe.
    Seed({M, A, M, M, M, M, M});
    Request("1", "nothing by this name", "");
    ASSERT_NO_FATAL_FAILURE(RunUnattended());
    ExpectRequestConsumed("nothing by this name");
    EXPECT_EQ(StateOf(kProducts[jx::kDode]), Is::Active);
}

TEST_F(Unattended, AnOrdinaryReturnFileIsOpenedInsteadOfExcel) {
    const std::string opened = RegisterReturnFileHandler();
    const std::string excelStarted = InstallExcelStandIn();
    const std::string workbook = Path("Budget Book" + std::string(kReturnFileExtension));
    jxtest::WriteTextFile(workbook, "a workbook");
    Request("1", "", workbook);
    ASSERT_NO_FATAL_FAILURE(RunUnattended());
    ExpectRequestConsumed("");

    ASSERT_TRUE(robot::WaitFor([&] { return jxtest::Exists(opened); }, kCommandTimeoutMs, "the return file to open"));
    EXPECT_TRUE(ContainsNoCase(jxtest::ReadTextFile(opened), workbook)) << jxtest::ReadTextFile(opened);
    EXPECT_FALSE(jxtest::Exists(excelStarted));
}

TEST_F(Unattended, ADemoWorkbookAsReturnFileIsForgottenAndExcelIsStarted) {
    const std::string opened = RegisterReturnFileHandler();
    const std::string excelStarted = InstallExcelStandIn();
    const std::string demo = Path("JX-Dode" + std::string(kReturnFileExtension));
    jxtest::WriteTextFile(demo, "a demo workbook");
    Request("1", "", demo);
    ASSERT_NO_FATAL_FAILURE(RunUnattended());
    ExpectRequestConsumed("");

    ASSERT_TRUE(robot::WaitFor([&] { return jxtest::Exists(excelStarted); }, kCommandTimeoutMs, "Excel to start"));
    EXPECT_FALSE(jxtest::Exists(opened));
}

}  // namespace
