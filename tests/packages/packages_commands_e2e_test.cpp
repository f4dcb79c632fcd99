// The package manager's remaining buttons end to end: the real JXPackages.exe in this prefix,
// driven through its window by the robot. What it starts through the shell is made observable by
// file associations of the test prefix: workbooks and web addresses open with a recorder of ours
// (tools/robot/standin), which leaves its command line beside itself. The products' uninstallers
// are a stand-in too (tools/robot/uninstaller_standin): it records where and how it was started,
// can be held running by the test, and deletes its product's key as an uninstaller does.
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "build_config.h"
#include "catalog.h"
#include "excel_world.h"
#include "files.h"
#include "robot_gtest.h"

namespace {

using jx::kProducts;
using jx::Product;

constexpr DWORD kWindowTimeoutMs = robot::kProgramTimeoutMs;  // start-up waits a second before the window shows
constexpr DWORD kCommandTimeoutMs = robot::kProgramTimeoutMs;
constexpr DWORD kShellTimeoutMs = robot::kProgramTimeoutMs;  // a shell start through an association

const char* const kReleaseEvent = "JXTest.UninstallerRelease";
const char* const kClasses = "Software\\Classes\\";

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}
bool ContainsNoCase(const std::string& text, const std::string& part) {
    return Lower(text).find(Lower(part)) != std::string::npos;
}
// A Windows path as a user reads it: any case, a doubled separator taken as one.
bool SamePath(const std::string& a, const std::string& b) {
    return Lower(jx::CollapseBackslashes(a)) == Lower(jx::CollapseBackslashes(b));
}

std::string ProductKey(const Product& p) { return std::string("Software\\VORN\\") + p.key; }
std::string Setting(const std::string& key, const char* name) { return jxtest::RegGet(HKEY_LOCAL_MACHINE, key, name); }

// The "name=value" lines the uninstaller stand-in leaves, and whether it has ended.
struct UninstallerMark {
    std::map<std::string, std::string> values;
    bool ended = false;
};

UninstallerMark ReadMark(const std::string& path) {
    UninstallerMark mark;
    std::istringstream in(jxtest::ReadTextFile(path));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "ended") mark.ended = true;
        if (const size_t eq = line.find('='); eq != std::string::npos)
            mark.values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return mark;
}

// A shell "open" command of the prefix pointed at a recorder for the life of the object; the
// command it replaces comes back afterwards.
class OpenCommand {
public:
    // classKey: "http", or a file class; extension (optional): ".xls", made to name classKey.
    OpenCommand(const std::string& classKey, const std::string& extension, const std::string& recorder)
        : classKey_(classKey), extension_(extension) {
        commandKey_ = kClasses + classKey + "\\shell\\open\\command";
        hadClass_ = jxtest::RegKeyExists(HKEY_LOCAL_MACHINE, kClasses + classKey, jxtest::kView64);
        oldCommand_ = jxtest::RegGet(HKEY_LOCAL_MACHINE, commandKey_, "", jxtest::kView64);
        if (!extension.empty()) {
            hadExtension_ = jxtest::RegKeyExists(HKEY_LOCAL_MACHINE, kClasses + extension, jxtest::kView64);
            oldExtensionClass_ = jxtest::RegGet(HKEY_LOCAL_MACHINE, kClasses + extension, "", jxtest::kView64);
            jxtest::RegSet(HKEY_LOCAL_MACHINE, kClasses + extension, "", classKey, jxtest::kView64);
        }
        jxtest::RegSet(HKEY_LOCAL_MACHINE, commandKey_, "", "\"" + recorder + "\" \"%1\"", jxtest::kView64);
    }
    ~OpenCommand() {
        if (!hadClass_) jxtest::DeleteRegTree(HKEY_LOCAL_MACHINE, kClasses + classKey_, jxtest::kView64);
        else if (oldCommand_ != "<missing>")
            jxtest::RegSet(HKEY_LOCAL_MACHINE, commandKey_, "", oldCommand_, jxtest::kView64);
        if (extension_.empty()) return;
        if (!hadExtension_) jxtest::DeleteRegTree(HKEY_LOCAL_MACHINE, kClasses + extension_, jxtest::kView64);
        else if (oldExtensionClass_ != "<missing>")
            jxtest::RegSet(HKEY_LOCAL_MACHINE, kClasses + extension_, "", oldExtensionClass_, jxtest::kView64);
    }
    OpenCommand(const OpenCommand&) = delete;
    OpenCommand& operator=(const OpenCommand&) = delete;

private:
    std::string classKey_, extension_, commandKey_, oldCommand_, oldExtensionClass_;
    bool hadClass_ = false, hadExtension_ = false;
};

class PackagesCommandsEndToEnd : public jxtest::OfficeWorld {
protected:
    void SetUp() override {
        OfficeWorld::SetUp();
        robot::ReportToGoogleTest();
        release = CreateEventA(nullptr, TRUE, FALSE, kReleaseEvent);
        ASSERT_NE(release, nullptr);
    }
    void TearDown() override {
        // A stand-in still held ends now; then the program, if it still runs.
        SetEvent(release);
        app.Kill();
        CloseHandle(release);
        workbooks.reset();
        browser.reset();
        OfficeWorld::TearDown();
    }

    // "<scratch>\Family" and the product's folder part, which the package manager takes out again.
    std::string Family() const { return Path("Family"); }
    std::string Folder(const Product& p) const { return Family() + "\\" + p.folderPart; }

    // An active product whose folder holds its add-in, its demo workbook and the uninstaller
    // stand-in under the product's uninstaller name; marked "Installed" by its installer or not.
    void Install(const Product& p, bool marked, const std::string& folder = {}) {
        const std::string f = folder.empty() ? Folder(p) : folder;
        jxtest::MakeFolders(f);
        jxtest::WriteTextFile(f + "\\" + p.addin, "add-in");
        jxtest::WriteTextFile(f + "\\" + p.demoWorkbook, "workbook");
        EXPECT_TRUE(CopyFileA((jxtest::ToolsFolder() + "\\uninstaller_standin.exe").c_str(),
                              (f + "\\" + p.uninstaller).c_str(), FALSE));
        jxtest::RegSet(HKEY_LOCAL_MACHINE, ProductKey(p), "Installfolder", f);
        if (marked) jxtest::RegSet(HKEY_LOCAL_MACHINE, ProductKey(p), "Installed", "1/2/2021");
    }

    // The recorder copied into the scratch folder under a name; its mark's path.
    std::string Recorder(const std::string& name) {
        EXPECT_TRUE(CopyFileA((jxtest::ToolsFolder() + "\\standin.exe").c_str(), Path(name + ".exe").c_str(), FALSE));
        return Path(name + ".started");
    }
    // Workbooks (".xls") and web addresses ("http") open with recorders; their marks' paths.
    std::string RecordWorkbooks() {
        const std::string mark = Recorder("workbook-handler");
        workbooks = std::make_unique<OpenCommand>("JXTest.Workbook", ".xls", Path("workbook-handler.exe"));
        return mark;
    }
    std::string RecordWebAddresses() {
        const std::string mark = Recorder("browser");
        browser = std::make_unique<OpenCommand>("http", "", Path("browser.exe"));
        return mark;
    }

    void Open(const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        ASSERT_TRUE(app.Start(jxtest::DeliverablesFolder() + "\\" + jx::kPackageManagerExe, scratch, {}, environment));
        window = robot::WaitDialog(app.id(), jx::kMainWindowTitle, kWindowTimeoutMs);
        ASSERT_TRUE(window);
        // The window is visible while it still initialises, and Wine's modal loop shows its
        // dialog normally the first time its queue runs empty, which undoes a minimize made by a
        // click that came earlier. A user's first click always finds the loop idle once; so does
        // ours: the start-up has captioned the shortcut button, every control is painted (paint
        // requests keep the queue from running empty), and the loop has come round twice.
        ASSERT_TRUE(robot::WaitFor([&] { return robot::ControlText(window, 4) != "DeskTop Shortcut"; },
                                   kWindowTimeoutMs, "the start-up to finish"));
        ASSERT_TRUE(robot::WaitFor([&] { return Painted(window); }, kWindowTimeoutMs, "the window to be painted"));
        ASSERT_TRUE(robot::Settle(window));
        ASSERT_TRUE(robot::Settle(window));
    }
    // Neither the window nor any of its controls waits for painting.
    static bool Painted(HWND dialog) {
        if (GetUpdateRect(dialog, nullptr, FALSE)) return false;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (GetUpdateRect(c, nullptr, FALSE)) return false;
        return true;
    }
    // Clicks a row's Uninstall button and answers "Are you sure?".
    void ClickUninstall(const Product& p, int answer) {
        ASSERT_TRUE(robot::Click(window, p.uninstallId));
        robot::Box question = robot::WaitBox(app.id(), "Are you sure?", kCommandTimeoutMs);
        ASSERT_TRUE(question);
        EXPECT_EQ(question.caption, p.uninstallCaption);
        ASSERT_TRUE(robot::Answer(question, answer));
    }
    bool Minimized() const { return IsIconic(window) != FALSE; }

    robot::Process app;
    HWND window = nullptr;
    HANDLE release = nullptr;
    std::unique_ptr<OpenCommand> workbooks, browser;
};

// ---- Demo ------------------------------------------------------------------------------------------

TEST_F(PackagesCommandsEndToEnd, ADemoOpensTheWorkbookThroughTheShellAndTheProgramEnds) {
    const Product& dode = kProducts[jx::kDode];
    Install(dode, true);
    const std::string opened = RecordWorkbooks();
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(robot::IsEnabled(window, dode.demoId));
    ASSERT_TRUE(robot::Click(window, dode.demoId));
    DWORD code = 1;
    ASSERT_TRUE(app.WaitExit(kCommandTimeoutMs, &code));
    EXPECT_EQ(code, 0u);
    ASSERT_TRUE(robot::WaitFor([&] { return jxtest::Exists(opened); }, kShellTimeoutMs, "the workbook to open"));
    EXPECT_TRUE(ContainsNoCase(jxtest::ReadTextFile(opened), Folder(dode) + "\\JX-Dode.xls"))
        << jxtest::ReadTextFile(opened);
}

TEST_F(PackagesCommandsEndToEnd, AMissingDemoWorkbookFailsQuietlyAndTheProgramStillEnds) {
    const Product& vurev = kProducts[jx::kVurev];
    Install(vurev, true);
    DeleteFileA((Folder(vurev) + "\\JX-Vurev.xls").c_str());
    const std::string opened = RecordWorkbooks();
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(robot::Click(window, vurev.demoId));
    // A box of ours or of the shell would keep the program from ending.
    DWORD code = 1;
    ASSERT_TRUE(app.WaitExit(kCommandTimeoutMs, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(jxtest::Exists(opened));
}

// ---- Desktop shortcut ------------------------------------------------------------------------------

TEST_F(PackagesCommandsEndToEnd, TheShortcutIsCreatedThenKeptOnNoAndDeletedOnYes) {
    const std::string desktop = userProfile + "\\Desktop";
    const std::string shortcut = desktop + "\\ZI-Vuvoridi Pause.lnk";
    jxtest::MakeFolders(desktop);
    // The package manager the Veded installer placed in the shared data folder, the same as the
    // copy it keeps in Veded's install folder: the link leads only to that one.
    const Product& veded = kProducts[jx::kVeded];
    Install(veded, false);
    jxtest::MakeFolders(allUsers + "\\Application Data");
    for (const std::string& folder : {allUsers + "\\Application Data", Folder(veded)})
        jxtest::WriteTextFile(folder + "\\JXPackages.exe", "package manager");
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(robot::ControlText(window, 4), "Create Shortcut");

    ASSERT_TRUE(robot::Click(window, 4));
    ASSERT_TRUE(robot::WaitFor([&] { return robot::ControlText(window, 4) == "Delete Shortcut"; }, kCommandTimeoutMs,
                               "the button to offer the deletion"));
    const jxtest::LinkInfo link = jxtest::ReadLink(shortcut);
    ASSERT_TRUE(link.loaded) << shortcut;
    EXPECT_TRUE(SamePath(link.target, allUsers + "\\Application Data\\JXPackages.exe")) << link.target;
    EXPECT_EQ(link.description, "Pausing and Uninstalling Products");
    EXPECT_EQ(link.workingFolder, "");
    EXPECT_TRUE(robot::Boxes(app.id()).empty()) << "creating asks nothing";

    for (int answer : {IDNO, IDYES}) {
        ASSERT_TRUE(robot::Click(window, 4));
        robot::Box question = robot::WaitBox(app.id(), "Are you sure?", kCommandTimeoutMs);
        ASSERT_TRUE(question);
        EXPECT_EQ(question.caption, "Delete the Desktop Shortcut");
        ASSERT_TRUE(robot::Answer(question, answer));
        ASSERT_TRUE(robot::Settle(window, kCommandTimeoutMs));
        EXPECT_EQ(jxtest::Exists(shortcut), answer == IDNO);
        EXPECT_EQ(robot::ControlText(window, 4), answer == IDNO ? "Delete Shortcut" : "Create Shortcut");
    }
    EXPECT_TRUE(app.Running());
}

// ---- Web Site and Download -------------------------------------------------------------------------

TEST_F(PackagesCommandsEndToEnd, WebSiteOpensTheVendorsHostAndTheWindowStays) {
    const std::string opened = RecordWebAddresses();
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(robot::Click(window, 5));
    ASSERT_TRUE(robot::WaitFor([&] { return jxtest::Exists(opened); }, kShellTimeoutMs, "the web site to open"));
    EXPECT_TRUE(ContainsNoCase(jxtest::ReadTextFile(opened), JX_VENDOR_HOST)) << jxtest::ReadTextFile(opened);
    ASSERT_TRUE(robot::Settle(window));
    EXPECT_FALSE(Minimized());
    EXPECT_TRUE(app.Running());
}

TEST_F(PackagesCommandsEndToEnd, DownloadOpensTheAddressMinimizesTheWindowAndWritesNothing) {
    const Product& dode = kProducts[jx::kDode];
    const std::string opened = RecordWebAddresses();
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(robot::ControlText(window, dode.uninstallId), "Download");
    ASSERT_TRUE(robot::Click(window, dode.uninstallId));
    ASSERT_TRUE(
        robot::WaitFor([&] { return jxtest::Exists(opened); }, kShellTimeoutMs, "the download address to open"));
    EXPECT_TRUE(
        ContainsNoCase(jxtest::ReadTextFile(opened), std::string(JX_VENDOR_HOST) + "/downloads/vorn/jx-calc.exe"))
        << jxtest::ReadTextFile(opened);
    ASSERT_TRUE(robot::WaitFor([&] { return Minimized(); }, kCommandTimeoutMs, "the window to minimize"));
    ASSERT_TRUE(robot::Settle(window));
    EXPECT_FALSE(jxtest::RegKeyExists(HKEY_LOCAL_MACHINE, ProductKey(dode))) << "settings untouched";
    EXPECT_EQ(robot::ControlText(window, dode.uninstallId), "Download");
    EXPECT_TRUE(robot::Boxes(app.id()).empty()) << robot::Describe(app.id());
    EXPECT_TRUE(app.Running());
}

// ---- Uninstall -------------------------------------------------------------------------------------

TEST_F(PackagesCommandsEndToEnd, WithAnotherProductInstalledTheUninstallerIsWaitedForAndTheRowOffersTheDownload) {
    const Product& dode = kProducts[jx::kDode];
    const Product& zadavo = kProducts[jx::kZadavo];
    Install(dode, true);
    Install(zadavo, true);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(ClickUninstall(dode, IDYES));

    // The removal copy in the base folder runs, held by the test: the window waits, minimized.
    const std::string copy = Family() + "\\_JXCalcDeleteMe.exe";
    const std::string markFile = Family() + "\\_JXCalcDeleteMe.started";
    ASSERT_TRUE(robot::WaitFor([&] { return jxtest::Exists(markFile); }, kShellTimeoutMs, "the uninstaller to start"));
    EXPECT_TRUE(jxtest::Exists(copy));
    EXPECT_TRUE(Minimized());
    EXPECT_TRUE(app.Running());
    EXPECT_EQ(Setting(ProductKey(dode), "Installfolder"), Folder(dode)) << "the uninstaller has not ended";

    SetEvent(release);
    ASSERT_TRUE(robot::WaitFor([&] { return ReadMark(markFile).ended; }, kCommandTimeoutMs, "the uninstaller to end"));
    ASSERT_TRUE(
        robot::WaitFor([&] { return !Minimized() && robot::ControlText(window, dode.uninstallId) == "Download"; },
                       kCommandTimeoutMs, "the window back, the row offering the download"));
    ASSERT_TRUE(robot::Settle(window));
    EXPECT_FALSE(robot::IsEnabled(window, dode.demoId));
    EXPECT_FALSE(robot::IsEnabled(window, dode.checkId));
    EXPECT_FALSE(robot::IsChecked(window, dode.checkId));
    EXPECT_TRUE(robot::IsEnabled(window, dode.uninstallId));
    // Zadavo's row is as it was.
    EXPECT_TRUE(robot::IsChecked(window, zadavo.checkId));
    EXPECT_TRUE(robot::IsEnabled(window, zadavo.demoId));
    EXPECT_EQ(robot::ControlText(window, zadavo.uninstallId), "Uninstall");

    // Started as itself, with no arguments, in the package manager's working folder.
    const UninstallerMark mark = ReadMark(markFile);
    EXPECT_TRUE(SamePath(mark.values.at("path"), copy)) << mark.values.at("path");
    EXPECT_EQ(mark.values.at("args"), "_JXCalcDeleteMe.exe");
    EXPECT_TRUE(SamePath(mark.values.at("folder"), scratch)) << mark.values.at("folder");
    EXPECT_TRUE(robot::Boxes(app.id()).empty()) << robot::Describe(app.id());
    EXPECT_TRUE(app.Running());
}

TEST_F(PackagesCommandsEndToEnd, AsTheLastMarkedProductTheRemovalCopyOpensAndTheProgramEndsWithoutWaiting) {
    const Product& dida = kProducts[jx::kDida];
    Install(dida, true);
    Install(kProducts[jx::kVurev], false);  // installed, but with no "Installed" mark: not counted
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(ClickUninstall(dida, IDYES));

    // The package manager ends while the uninstaller still runs.
    DWORD code = 1;
    ASSERT_TRUE(app.WaitExit(kShellTimeoutMs, &code));
    EXPECT_EQ(code, 0u);
    const std::string markFile = Family() + "\\JXZeviDel.started";
    ASSERT_TRUE(robot::WaitFor([&] { return jxtest::Exists(markFile); }, kShellTimeoutMs, "the uninstaller to start"));
    EXPECT_FALSE(ReadMark(markFile).ended);
    EXPECT_TRUE(SamePath(ReadMark(markFile).values["path"], Family() + "\\JXZeviDel.exe"));

    SetEvent(release);
    ASSERT_TRUE(robot::WaitFor([&] { return ReadMark(markFile).ended; }, kCommandTimeoutMs, "the uninstaller to end"));
    EXPECT_FALSE(jxtest::RegKeyExists(HKEY_LOCAL_MACHINE, ProductKey(dida)));
}

TEST_F(PackagesCommandsEndToEnd, NoToTheQuestionChangesNothingAndDoesNotMinimize) {
    const Product& dode = kProducts[jx::kDode];
    Install(dode, true);
    Install(kProducts[jx::kZadavo], true);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(ClickUninstall(dode, IDNO));
    ASSERT_TRUE(robot::Settle(window));
    EXPECT_FALSE(Minimized());
    EXPECT_FALSE(jxtest::Exists(Family() + "\\_JXCalcDeleteMe.exe"));
    EXPECT_EQ(Setting(ProductKey(dode), "Installfolder"), Folder(dode));
    EXPECT_TRUE(robot::IsChecked(window, dode.checkId));
    EXPECT_TRUE(robot::IsEnabled(window, dode.demoId));
    EXPECT_EQ(robot::ControlText(window, dode.uninstallId), "Uninstall");
}

TEST_F(PackagesCommandsEndToEnd, VededWithoutItsUninstallerSaysSoCaptionedWithThePath) {
    const Product& veded = kProducts[jx::kVeded];
    const std::string folder = Family() + "\\VORN\\JxViruv";
    Install(veded, true, folder);
    DeleteFileA((folder + "\\JXViruvDel.exe").c_str());  // the uninstaller the Veded installer places
    Install(kProducts[jx::kZadavo], true);
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(ClickUninstall(veded, IDYES));
    robot::Box missing = robot::WaitBox(app.id(), "Program to Uninstall not Available", kCommandTimeoutMs);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing.caption, folder + "\\JXViruvDel.exe");
    ASSERT_TRUE(robot::Answer(missing, IDOK));
    ASSERT_TRUE(robot::Settle(window));
    EXPECT_FALSE(Minimized());
    EXPECT_FALSE(jxtest::Exists(Family() + "\\JXViruvDel.exe"));
    EXPECT_TRUE(robot::IsChecked(window, veded.checkId));
    EXPECT_EQ(Setting(ProductKey(veded), "Installfolder"), folder);
}

// ---- Developer boxes -------------------------------------------------------------------------------

TEST_F(PackagesCommandsEndToEnd, TheDeveloperBoxesRecordTheirValuesAndJXGPCopiesTheVariant) {
    const Product& turbolizer = kProducts[jx::kTurbolizer];
    Install(turbolizer, true);
    const std::string folder = Folder(turbolizer);
    for (const char* variant : {"lfcore1x.exe", "lfcore1g.exe"})
        jxtest::WriteTextFile(folder + "\\" + variant, variant);
    jxtest::WriteTextFile(folder + "\\lfcore1.exe", "in use");
    ASSERT_NO_FATAL_FAILURE(Open({{"USERNAME", JX_DEVELOPER_LOGIN}}));
    ASSERT_TRUE(robot::IsShown(window, 1014));
    ASSERT_TRUE(robot::IsShown(window, 1016));
    ASSERT_FALSE(robot::IsChecked(window, 1014)) << "no JXGP setting yet";
    ASSERT_TRUE(robot::IsChecked(window, 1016)) << "no TamskNoXLA setting yet";

    for (const char* gp : {"1", "0"}) {
        ASSERT_TRUE(robot::Click(window, 1014));
        ASSERT_TRUE(robot::WaitFor([&] { return Setting(ProductKey(turbolizer), "JXGP") == gp; }, kCommandTimeoutMs,
                                   "JXGP written"));
        ASSERT_TRUE(robot::Settle(window));
        EXPECT_EQ(jxtest::ReadTextFile(folder + "\\lfcore1.exe"),
                  std::string(gp) == "1" ? "lfcore1g.exe" : "lfcore1x.exe");
    }
    for (const char* noXla : {"1", "0"}) {
        ASSERT_TRUE(robot::Click(window, 1016));
        ASSERT_TRUE(robot::WaitFor([&] { return Setting("Software\\Test", "TamskNoXLA") == noXla; }, kCommandTimeoutMs,
                                   "TamskNoXLA written"));
    }
    EXPECT_TRUE(app.Running());
}

// ---- Enter -----------------------------------------------------------------------------------------

TEST_F(PackagesCommandsEndToEnd, EnterWithTheFocusOnACheckBoxClosesTheWindowThroughExit) {
    const Product& dode = kProducts[jx::kDode];
    Install(dode, true);
    const std::string webSite = RecordWebAddresses();
    ASSERT_NO_FATAL_FAILURE(Open());
    HWND box = robot::Control(window, dode.checkId);
    ASSERT_NE(box, nullptr);
    // The focus moves as by the Tab key; the key comes through the window's message loop.
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box), TRUE, SMTO_NORMAL,
                                    kCommandTimeoutMs, &ignored));
    ASSERT_TRUE(PostMessageA(box, WM_KEYDOWN, VK_RETURN, 0));
    DWORD code = 1;
    ASSERT_TRUE(app.WaitExit(kCommandTimeoutMs, &code)) << "Enter did not close the window";
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(jxtest::Exists(webSite)) << "Enter reached Web Site";
    EXPECT_EQ(Setting(ProductKey(dode), "Installfolder"), Folder(dode)) << "the check box was not switched";
}

}  // namespace
