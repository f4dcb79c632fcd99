// The installer end to end: the real JXViruvSetup.exe with JXStats1.dll beside it, started from a
// Veded source folder as a user starts it, in a clean world of this prefix. The robot answers its
// message boxes; the settings, files and shortcuts it leaves judge it, and so does what it opens
// through the shell: a recorder program of ours handles workbooks and web addresses.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "build_config.h"
#include "double_control.h"
#include "quicksetup_world.h"
#include "robot_gtest.h"
#include "text.h"
#include "unix_programs.h"

namespace {

using namespace jxtest;

constexpr DWORD kRunTimeoutMs = robot::kProgramTimeoutMs;  // a whole install: copies, two shortcuts, a shell start
constexpr DWORD kBoxTimeoutMs = robot::kProgramTimeoutMs;
constexpr DWORD kDllNotFound = 0xC0000135;  // the exit status of a program whose library is missing
// The installer's exit codes: Windows Installer's for a declined and a failed install, and
// Windows' "file in use" for an Excel that runs when nobody is there to close it.
constexpr DWORD kDeclined = 1602, kFailed = 1603, kExcelRunning = 1618;

const char* const kWorkbookClass = "JXTest.VededWorkbook";
const char* const kClasses = "Software\\Classes\\";

// A value of the shell's classes set for the life of the object; what the prefix had comes back.
class ClassesValue {
public:
    ClassesValue(const std::string& key, const std::string& value) : key_(kClasses + key) {
        existed_ = RegKeyExists(HKEY_LOCAL_MACHINE, key_, kView64);
        old_ = RegGet(HKEY_LOCAL_MACHINE, key_, "", kView64);
        RegSet(HKEY_LOCAL_MACHINE, key_, "", value, kView64);
    }
    ~ClassesValue() {
        if (!existed_) {
            DeleteRegTree(HKEY_LOCAL_MACHINE, key_, kView64);
        } else if (old_ != "<missing>") {
            RegSet(HKEY_LOCAL_MACHINE, key_, "", old_, kView64);
        } else {
            HKEY h;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key_.c_str(), 0, KEY_SET_VALUE | kView64, &h) == ERROR_SUCCESS) {
                RegDeleteValueA(h, "");
                RegCloseKey(h);
            }
        }
    }
    ClassesValue(const ClassesValue&) = delete;
    ClassesValue& operator=(const ClassesValue&) = delete;

private:
    std::string key_, old_;
    bool existed_ = false;
};

// The recorders started by the shell that still run (handles to wait on).
std::vector<HANDLE> RunningRecorders() {
    std::vector<HANDLE> handles;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return handles;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (lstrcmpiA(entry.szExeFile, "workbook.exe") != 0 && lstrcmpiA(entry.szExeFile, "browser.exe") != 0) continue;
        if (HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)) handles.push_back(h);
    }
    CloseHandle(snapshot);
    return handles;
}
bool RecorderRunning() {
    const std::vector<HANDLE> handles = RunningRecorders();
    for (HANDLE h : handles) CloseHandle(h);
    return !handles.empty();
}
// Waits (bounded) until no recorder started by the shell runs any more: a recorder still running
// in the install folder, its working folder, keeps that folder from being removed.
void WaitForRecorders() {
    for (HANDLE h : RunningRecorders()) {
        WaitForSingleObject(h, kRunTimeoutMs);
        CloseHandle(h);
    }
}

// Wine may let a finished program's working folder (the source or the install folder) go a moment
// after its end is reported: the tree is removed once it can be.
void RemoveOnceFree(const std::string& path) {
    robot::Poll(
        [&] {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
            return !Exists(path);
        },
        kBoxTimeoutMs);
}

class SetupEndToEnd : public VededWorld {
protected:
    void SetUp() override {
        VededWorld::SetUp();
        robot::ReportToGoogleTest();
        for (const char* file : {"JXViruvSetup.exe", "JXStats1.dll"})
            ASSERT_TRUE(CopyFileA((DeliverablesFolder() + "\\" + file).c_str(), (source + "\\" + file).c_str(), FALSE))
                << file;

        // Workbooks and web pages open with recorders of ours, each leaving "<name>.started".
        for (const char* recorder : {"workbook.exe", "browser.exe"})
            ASSERT_TRUE(CopyFileA((ToolsFolder() + "\\standin.exe").c_str(), Path(recorder).c_str(), FALSE));
        workbookOpened = Path("workbook.started");
        pageOpened = Path("browser.started");
        handlers_.push_back(std::make_unique<ClassesValue>(".xls", kWorkbookClass));
        handlers_.push_back(std::make_unique<ClassesValue>(std::string(kWorkbookClass) + "\\shell\\open\\command",
                                                           jxtest::Quoted(Path("workbook.exe")) + " \"%1\" %*"));
        handlers_.push_back(std::make_unique<ClassesValue>("http\\shell\\open\\command",
                                                           jxtest::Quoted(Path("browser.exe")) + " \"%1\""));
    }

    void TearDown() override {
        app.Kill();
        WaitForRecorders();
        handlers_.clear();
        DeleteRegTree(HKEY_LOCAL_MACHINE, kClasses + std::string(kWorkbookClass), kView64);
        SetCurrentDirectoryA(ProgramFolder().c_str());
        AllowWrites();
        RemoveOnceFree(scratch);
        VededWorld::TearDown();
    }

    // Starts the installer in the source folder, as a double click there does.
    void Start(const std::vector<std::pair<std::string, std::string>>& environment = {},
               const std::string& arguments = "") {
        ASSERT_TRUE(app.Start(source + "\\JXViruvSetup.exe", source, arguments, environment));
    }

    // Waits for the program's end, which closes its window by itself.
    void WaitEnd(DWORD expectedCode = 0) {
        DWORD code = 1;
        ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code)) << robot::Describe(app.id());
        EXPECT_EQ(code, expectedCode);
    }

    // A whole run that shows no box.
    void Run(const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        dateBefore = jx::GetInstallDateString();
        ASSERT_NO_FATAL_FAILURE(Start(environment));
        ASSERT_NO_FATAL_FAILURE(WaitEnd());
        dateAfter = jx::GetInstallDateString();
    }

    // Answers the box with this text, checking its caption.
    void Answer(const std::string& text, const std::string& caption, int button) {
        robot::Box box = robot::WaitBox(app.id(), text, kBoxTimeoutMs);
        ASSERT_TRUE(box);
        EXPECT_EQ(box.caption, caption);
        ASSERT_TRUE(robot::Answer(box, button));
    }

    // The recorder's command line once it has started (the installer does not wait for it).
    std::string Opened(const std::string& mark) {
        if (!robot::WaitFor([&] { return !ReadTextFile(mark).empty(); }, kBoxTimeoutMs, mark)) return {};
        return ReadTextFile(mark);
    }

    void ExpectWorkbookOpened(const std::string& base) {
        const std::string line = Opened(workbookOpened);
        EXPECT_NE(line.find("\"" + base + "\\VORN\\JxViruv\\JX-Veded.xls\""), std::string::npos) << line;
        EXPECT_NE(line.find("JXViruv.xls"), std::string::npos) << "the parameters: " << line;
    }

    // Runs the installer unattended in the source folder, recording every window any program
    // shows meanwhile (the recorder runs before the start, so none is missed); its exit code.
    DWORD RunQuietly(const std::vector<std::pair<std::string, std::string>>& environment = {},
                     const std::string& arguments = "/quiet") {
        dateBefore = jx::GetInstallDateString();
        const DWORD code = robot::RunRecordingWindows(app, source + "\\JXViruvSetup.exe", source, arguments, environment,
                                                      kRunTimeoutMs, shown);
        dateAfter = jx::GetInstallDateString();
        return code;
    }

    // Nothing of an unattended run reached the screen: no window, no box, no workbook, no page.
    void ExpectNothingShown() {
        EXPECT_TRUE(shown.empty()) << testing::PrintToString(shown);
        EXPECT_FALSE(RecorderRunning() || Exists(workbookOpened) || Exists(pageOpened));
    }

    robot::Process app;
    std::string workbookOpened, pageOpened, dateBefore, dateAfter;
    std::vector<std::string> shown;

private:
    std::vector<std::unique_ptr<ClassesValue>> handlers_;
};

TEST_F(SetupEndToEnd, FirstInstallWithOfficeTwelveAndElevenPlacesEverythingAndOpensTheWorkbook) {
    ASSERT_NO_FATAL_FAILURE(Run());

    ExpectFirstInstall(sharedData, dateBefore, dateAfter);
    ExpectWorkbookOpened(sharedData);
    EXPECT_FALSE(Exists(pageOpened));
}

TEST_F(SetupEndToEnd, TheFilesComeFromTheWorkingFolderNotFromTheProgramsFolder) {
    // The installer started from another folder (a shortcut's "start in" folder is the source),
    // beside files that look like the product's.
    const std::string elsewhere = Path("Elsewhere");
    MakeFolders(elsewhere);
    for (const char* file : {"JXViruvSetup.exe", "JXStats1.dll"})
        ASSERT_TRUE(CopyFileA((source + "\\" + file).c_str(), (elsewhere + "\\" + file).c_str(), FALSE));
    for (const auto& name : kVededSourceFiles) WriteTextFile(elsewhere + "\\" + name, name + " beside the program");

    ASSERT_TRUE(app.Start(elsewhere + "\\JXViruvSetup.exe", source));
    ASSERT_NO_FATAL_FAILURE(WaitEnd());

    EXPECT_EQ(ReadTextFile(installFolder + "\\JX-Veded.xls"), FromSource("JX-Viruv_T.xls"));
    EXPECT_EQ(ReadTextFile(installFolder + "\\Samples\\QB_One.xls"), FromSource("QB_One.xls"));
    EXPECT_EQ(ReadTextFile(sharedData + "\\JXPackages.exe"), FromSource("JXPackages.exe"));
    EXPECT_EQ(ReadTextFile(excel12 + "\\XLStart\\JXViruv.xla"), FromSource("JXViruv.xla"));
    EXPECT_EQ(ReadTextFile(userXLStart + "\\JXPause.xla"), FromSource("JXPause.xla"));
}

TEST_F(SetupEndToEnd, ASecondRunKeepsTheFirstInstallValuesAndTheUsersNewerChartDeck) {
    ASSERT_NO_FATAL_FAILURE(Run());
    const std::string installed = Value("Installed");
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", "FirstTime", "was the first");
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", "BestPct", "0");
    WriteTextFile(installFolder + "\\ChartDeck.xls", "the user's chart deck");
    SetWriteTime(installFolder + "\\ChartDeck.xls", kSourceTime + 500);
    for (const char* name :
         {"JX-Viruv_T.xls", "ChartDeck.xls", "JXViruvDel.exe", "JXViruvDelete.exe", "JXPackages.exe"})
        PlaceSource(name, std::string(name) + " second release");
    DeleteFileA(workbookOpened.c_str());

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(Value("Installfolder"), installFolder);
    EXPECT_EQ(Value("Installed"), installed);
    EXPECT_EQ(Value("FirstTime"), "was the first");
    EXPECT_EQ(Value("BestPct"), "0");
    for (const char* file : {"JX-Veded.xls", "JX-Viruv1.xls", "ChartDeck1.xls", "JXViruvDel.exe", "JXViruvDelete.exe"})
        EXPECT_NE(ReadTextFile(installFolder + "\\" + file).find("second release"), std::string::npos) << file;
    EXPECT_EQ(ReadTextFile(sharedData + "\\JXPackages.exe"), "JXPackages.exe second release");
    EXPECT_EQ(ReadTextFile(installFolder + "\\ChartDeck.xls"), "the user's chart deck");
    ExpectWorkbookOpened(sharedData);
}

TEST_F(SetupEndToEnd, ReinstallingAPausedVededIsAFirstInstall) {
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", "Installfolder", "");
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", "Installfolder1", Path("Old\\VORN\\JxViruv"));
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXViruv", "Installed", "01/02/2003");

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(Value("Installfolder"), installFolder);
    EXPECT_EQ(Value("FirstTime"), "1");
    EXPECT_TRUE(Value("Installed") == dateBefore || Value("Installed") == dateAfter) << Value("Installed");
    EXPECT_EQ(ReadLink(UninstallShortcut()).target, installFolder + "\\JXViruvDelete.exe");
}

// ---- Excel running, no Excel --------------------------------------------------------------------

const char* const kExcelOpen = "Excel is open - close Excel and click 'Yes' to Install!";

TEST_F(SetupEndToEnd, WhileExcelRunsYesAsksAgainAndNoEndsWithNothingChanged) {
    exceldouble::RunningExcel excel;
    ASSERT_TRUE(excel.ready()) << excel.error();
    const auto allUsersBefore = Listing(allUsers);
    ASSERT_NO_FATAL_FAILURE(Start());

    ASSERT_NO_FATAL_FAILURE(Answer(kExcelOpen, "JX-Veded Setup", IDYES));
    // The question stands above every other window, Excel's included.
    robot::Box again = robot::WaitBox(app.id(), kExcelOpen, kBoxTimeoutMs);
    ASSERT_TRUE(again);
    EXPECT_TRUE(GetWindowLongA(again.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(again.caption, "JX-Veded Setup");
    ASSERT_TRUE(robot::Answer(again, IDNO));
    ASSERT_NO_FATAL_FAILURE(WaitEnd(kDeclined));

    EXPECT_FALSE(AnySettings());
    EXPECT_FALSE(AnyAppsEntry());
    EXPECT_EQ(Listing(allUsers), allUsersBefore);
    EXPECT_FALSE(Exists(DesktopShortcut()));
    EXPECT_FALSE(Exists(workbookOpened));
}

TEST_F(SetupEndToEnd, OnceExcelIsClosedYesGoesOnWithTheInstall) {
    auto excel = std::make_unique<exceldouble::RunningExcel>();
    ASSERT_TRUE(excel->ready()) << excel->error();
    ASSERT_NO_FATAL_FAILURE(Start());

    ASSERT_NO_FATAL_FAILURE(Answer(kExcelOpen, "JX-Veded Setup", IDYES));
    robot::Box again = robot::WaitBox(app.id(), kExcelOpen, kBoxTimeoutMs);
    ASSERT_TRUE(again);
    excel.reset();  // the user closes Excel
    ASSERT_TRUE(robot::Answer(again, IDYES));
    ASSERT_NO_FATAL_FAILURE(WaitEnd());

    EXPECT_EQ(Value("Installfolder"), installFolder);
    ExpectWorkbookOpened(sharedData);
}

TEST_F(SetupEndToEnd, OnMicrosoftThreeSixtyFiveAloneTheAddinsGoIntoItsXLSTART) {
    // Today's machine: 64-bit Microsoft 365, registered as Office 16 in the 64-bit view only, with
    // the trailing backslash it writes; the earlier Offices' folders stay, unregistered.
    DeleteWorldKeys();
    const std::string office16 = Path("Program Files\\Microsoft Office\\root\\Office16");
    MakeFolders(office16 + "\\XLSTART");
    RegisterOffice(16, office16 + "\\", kView64);
    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(Value("ExcelFolder"), office16 + "\\");
    EXPECT_EQ(MakerValue("ExcelFolder"), office16 + "\\");
    EXPECT_EQ(Listing(office16), (std::set<std::string>{"XLSTART", "XLSTART\\JXViruv.xla", "XLSTART\\JXPause.xla"}));
    for (const char* addin : {"JXViruv.xla", "JXPause.xla"})
        EXPECT_EQ(ReadTextFile(office16 + "\\XLSTART\\" + addin), FromSource(addin)) << addin;
    EXPECT_EQ(Listing(excel12), std::set<std::string>{"XLStart"});
    EXPECT_EQ(Value("Installfolder"), installFolder);
    ExpectWorkbookOpened(sharedData);
}

TEST_F(SetupEndToEnd, WithoutARegisteredExcelTheMessageIsAllAndNothingIsWritten) {
    DeleteWorldKeys();
    ASSERT_NO_FATAL_FAILURE(Start());

    ASSERT_NO_FATAL_FAILURE(Answer("Unable to Identify valid Excel Version", "JXViruvSetup", IDOK));
    ASSERT_NO_FATAL_FAILURE(WaitEnd(kFailed));

    EXPECT_FALSE(AnySettings());
    EXPECT_FALSE(Exists(sharedData));
    EXPECT_FALSE(Exists(workbookOpened));
}

TEST_F(SetupEndToEnd, WithoutTheCompanionLibraryWindowsDoesNotStartTheInstaller) {
    ASSERT_TRUE(DeleteFileA((source + "\\JXStats1.dll").c_str()));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(WaitEnd(kDllNotFound));
    EXPECT_FALSE(AnySettings());
    EXPECT_FALSE(Exists(sharedData));
}

// ---- Unattended ("/quiet") ------------------------------------------------------------------------

TEST_F(SetupEndToEnd, QuietlyItInstallsEverythingButOpensNothing) {
    EXPECT_EQ(RunQuietly(), 0u);
    ExpectNothingShown();
    ExpectFirstInstall(sharedData, dateBefore, dateAfter);
}

TEST_F(SetupEndToEnd, QuietlyARunningExcelEndsTheRunWithItsOwnCode) {
    exceldouble::RunningExcel excel;
    ASSERT_TRUE(excel.ready()) << excel.error();
    EXPECT_EQ(RunQuietly(), kExcelRunning);
    ExpectNothingShown();
    EXPECT_FALSE(AnySettings());
    EXPECT_FALSE(AnyAppsEntry());
}

// ---- The run's log ("/log <file>") ------------------------------------------------------------------

TEST_F(SetupEndToEnd, TheLogHoldsEachBoxWithItsAnswerAndTheCode) {
    exceldouble::RunningExcel excel;
    ASSERT_TRUE(excel.ready()) << excel.error();
    const std::string log = Path("setup log.txt");
    ASSERT_NO_FATAL_FAILURE(Start({}, "/log \"" + log + "\""));
    ASSERT_NO_FATAL_FAILURE(Answer(kExcelOpen, "JX-Veded Setup", IDNO));
    ASSERT_NO_FATAL_FAILURE(WaitEnd(kDeclined));
    EXPECT_EQ(ReadTextFile(log), std::string("JXViruvSetup: box \"JX-Veded Setup\": ") + kExcelOpen +
                                     " -> No\r\nJXViruvSetup: exit code 1602\r\n");
}

TEST_F(SetupEndToEnd, ALogThatCannotBeWrittenIsNoReasonToFail) {
    EXPECT_EQ(RunQuietly({}, "/quiet /log \"" + Path("no such folder\\setup.log") + "\""), 0u);
    ExpectNothingShown();
    ExpectFirstInstall(sharedData, dateBefore, dateAfter);
    EXPECT_FALSE(Exists(Path("no such folder")));
}

TEST_F(SetupEndToEnd, QuietlyWithoutExcelItFails) {
    DeleteWorldKeys();
    EXPECT_EQ(RunQuietly(), kFailed);
    ExpectNothingShown();
    EXPECT_FALSE(AnySettings());
    EXPECT_FALSE(Exists(sharedData));
}

TEST_F(SetupEndToEnd, QuietlyWithoutAUsableFolderItFailsWithoutTheChooserOrThePage) {
    RefuseWrites(sharedData);
    RefuseWrites(userProfile);
    ASSERT_TRUE(CopyFileA((ToolsFolder() + "\\standin.exe").c_str(), (source + "\\InstallDir.exe").c_str(), FALSE));
    EXPECT_EQ(RunQuietly(), kFailed);
    ExpectNothingShown();
    EXPECT_FALSE(Exists(source + "\\InstallDir.started")) << "the chooser asks a user, and nobody is there";
    ExpectOnlyStartUpValues();
}

// What a deployment tool does: an unattended install, then the entry's own unattended uninstall
// command, as Windows' list holds it, with the real launcher and uninstaller installed.
class SetupAndUninstallQuietly : public SetupEndToEnd {
protected:
    // A quiet install with the real launcher and uninstaller in the source folder.
    void InstallQuietly() {
        for (const auto& [program, name] :
             {std::pair{"JXViruvDel.exe", "JXViruvDel.exe"}, std::pair{"JXDelete.exe", "JXViruvDelete.exe"}})
            ASSERT_TRUE(
                CopyFileA((DeliverablesFolder() + "\\" + program).c_str(), (source + "\\" + name).c_str(), FALSE));
        ASSERT_EQ(RunQuietly(), 0u);
        ExpectAppsEntry(HKEY_LOCAL_MACHINE, installFolder);
        ASSERT_EQ(RegGet(HKEY_LOCAL_MACHINE, kVededAppsEntry, "QuietUninstallString"), Quoted(Launcher()) + " /quiet");
    }
    // The entry's command (the launcher's quoted path and the switch, checked above), started so;
    // its exit code.
    DWORD UninstallQuietly() {
        const DWORD code = robot::RunRecordingWindows(app, Launcher(), scratch, "/quiet", {}, kRunTimeoutMs, shown);
        EXPECT_TRUE(shown.empty()) << testing::PrintToString(shown);
        return code;
    }
    // The uninstaller removes the launcher's file, and the folders holding it, once the launcher
    // has ended with the code it was handed.
    void ExpectInstallFolderRemovedOnceTheLauncherEnded() {
        EXPECT_TRUE(robot::WaitFor([&] { return !Exists(installFolder); }, kRunTimeoutMs, "the install folder to go"))
            << testing::PrintToString(Listing(installFolder));
        EXPECT_FALSE(Exists(sharedData + "\\VORN"));
    }

    std::string Launcher() const { return installFolder + "\\JXViruvDelete.exe"; }

    // The files Windows is to remove at the next restart (each as Windows records it, "\\??\\"
    // and the path, in any case), read from the machine's pending operations.
    static std::vector<std::string> PendingRemovals() {
        std::vector<std::string> files;
        HKEY key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
                          &key) != ERROR_SUCCESS)
            return files;
        DWORD type = 0, size = 0;
        std::wstring value;
        if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            type == REG_MULTI_SZ) {
            value.resize(size / sizeof(wchar_t));
            RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                             &size);
        }
        RegCloseKey(key);
        // Pairs of names: the file, and where it goes (empty: it is removed).
        std::vector<std::wstring> names;
        for (size_t at = 0; at < value.size();) {
            const size_t end = std::min(value.find(L'\0', at), value.size());
            names.push_back(value.substr(at, end - at));
            at = end + 1;
        }
        for (size_t i = 0; i + 1 < names.size(); i += 2)
            if (!names[i].empty() && names[i + 1].empty()) files.push_back(jx::ToLower(jx::WideToUtf8(names[i])));
        return files;
    }
};

// Samples, from before the launcher starts until it is stopped, what a user of the machine could
// meet: every moment the launcher runs or the entry names it, the launcher's file is in its place
// (another user could otherwise create a file under its name, which the entry and the start menu
// would then start). Each sample reads the file first and the rest after it, so a miss is certain:
// the launcher running, or the entry there, after the file was missing means they were then too.
class LauncherWatch {
public:
    LauncherWatch(std::string launcher, std::string quietCommand)
        : launcher_(std::move(launcher)), command_(std::move(quietCommand)), thread_([this] { Watch(); }) {}
    ~LauncherWatch() { Stop(); }
    LauncherWatch(const LauncherWatch&) = delete;
    LauncherWatch& operator=(const LauncherWatch&) = delete;

    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // What went wrong, and how many samples saw the launcher run (none: the watch saw nothing).
    const std::vector<std::string>& misses() const { return misses_; }
    int whileRunning() const { return whileRunning_; }

private:
    void Watch() {
        robot::Poll(
            [&] {
                Sample();
                return stop_.load();
            },
            10 * kRunTimeoutMs);
    }
    void Sample() {
        const bool there = Exists(launcher_);
        const bool running = LauncherRunning();
        const std::string command = RegGet(HKEY_LOCAL_MACHINE, kVededAppsEntry, "QuietUninstallString");
        if (running) ++whileRunning_;
        if (!there && running) Miss("the launcher runs while its file is not in its place");
        if (command != "<missing>" && command != command_) Miss("the entry's command is " + command);
        if (!there && command != "<missing>") Miss("the entry names the launcher while its file is not in its place");
    }
    void Miss(const std::string& what) {
        if (misses_.size() < 5) misses_.push_back(what);
    }
    // A process of the launcher's file name, wherever its file now is.
    bool LauncherRunning() const {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return false;
        PROCESSENTRY32 entry{};
        entry.dwSize = sizeof entry;
        bool found = false;
        for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry))
            found = lstrcmpiA(entry.szExeFile, "JXViruvDelete.exe") == 0;
        CloseHandle(snapshot);
        return found;
    }

    const std::string launcher_, command_;
    std::atomic<bool> stop_{false};
    std::vector<std::string> misses_;
    int whileRunning_ = 0;
    std::thread thread_;
};

TEST_F(SetupAndUninstallQuietly, TheEntrysQuietCommandRemovesEverything) {
    ASSERT_NO_FATAL_FAILURE(InstallQuietly());
    LauncherWatch watch(Launcher(), Quoted(Launcher()) + " /quiet");
    EXPECT_EQ(UninstallQuietly(), 0u) << "the uninstaller's code, handed back to the launcher";
    // The code comes once only the launcher's file and its folders are left.
    EXPECT_FALSE(AnyAppsEntry());
    EXPECT_FALSE(AnySettings());
    EXPECT_FALSE(Exists(excel12 + "\\XLStart\\JXViruv.xla"));
    ExpectInstallFolderRemovedOnceTheLauncherEnded();
    watch.Stop();
    EXPECT_TRUE(watch.misses().empty()) << testing::PrintToString(watch.misses());
    EXPECT_GT(watch.whileRunning(), 0) << "the watch never saw the launcher run";
    // The uninstaller's copy, which no program of the run is left to remove, goes at the next restart.
    const std::string copy = jx::ToLower("\\??\\" + userProfile + "\\JXDelete.exe");
    EXPECT_TRUE(robot::WaitFor(
        [&] {
            const auto pending = PendingRemovals();
            return std::find(pending.begin(), pending.end(), copy) != pending.end();
        },
        kRunTimeoutMs, "the copy to be removed at the next restart"))
        << testing::PrintToString(PendingRemovals());
}

// Excel holds the add-in: nothing is removed, and the launcher never left its place, where the
// entry and the start menu start it, for the next attempt.
TEST_F(SetupAndUninstallQuietly, WhileExcelHoldsTheAddinTheEntryStillUninstallsLater) {
    ASSERT_NO_FATAL_FAILURE(InstallQuietly());
    const std::string launcherBytes = ReadTextFile(Launcher());
    {
        exceldouble::RunningExcel excel({excel12 + "\\XLStart\\JXViruv.xla"});
        ASSERT_TRUE(excel.ready()) << excel.error();
        LauncherWatch watch(Launcher(), Quoted(Launcher()) + " /quiet");
        EXPECT_EQ(UninstallQuietly(), kExcelRunning);
        watch.Stop();
        EXPECT_TRUE(watch.misses().empty()) << testing::PrintToString(watch.misses());
        EXPECT_GT(watch.whileRunning(), 0) << "the watch never saw the launcher run";
        EXPECT_TRUE(ReadTextFile(Launcher()) == launcherBytes) << "the launcher in its place is not the installed one";
        ExpectAppsEntry(HKEY_LOCAL_MACHINE, installFolder);
    }
    EXPECT_EQ(UninstallQuietly(), 0u);
    EXPECT_FALSE(AnyAppsEntry());
    ExpectInstallFolderRemovedOnceTheLauncherEnded();
}

// The install folder's uninstaller is another user's file: the launcher has nobody to hand the
// run to. It neither starts that file nor ends with success, and everything stays installed.
TEST_F(SetupAndUninstallQuietly, AnUninstallerThatIsNotTheFamilysIsNotHandedTheRun) {
    ASSERT_NO_FATAL_FAILURE(InstallQuietly());
    const std::string planted = installFolder + "\\JXViruvDel.exe";
    ASSERT_TRUE(CopyFileA((ToolsFolder() + "\\standin.exe").c_str(), planted.c_str(), FALSE));
    const auto installed = Listing(installFolder);
    ASSERT_TRUE(GiveToAnotherUser(planted));
    EXPECT_EQ(UninstallQuietly(), kFailed);
    EXPECT_FALSE(Exists(installFolder + "\\JXViruvDel.started")) << "the planted program ran";
    EXPECT_FALSE(Exists(userProfile + "\\JXDelete.started")) << "a copy of the planted program ran";
    EXPECT_FALSE(Exists(userProfile + "\\JXDelete.exe")) << "the planted program was copied";
    EXPECT_EQ(Listing(installFolder), installed) << "the uninstall ran";
    EXPECT_EQ(Value("Installfolder"), installFolder) << "the product stays installed";
    EXPECT_TRUE(AnyAppsEntry()) << "the product stays listed";
}

// What a deployment tool gets from a switch the programs do not know (another installer's silent
// switch, a typo): the code at once, no window, and nothing changed, for each program it may start.
TEST_F(SetupAndUninstallQuietly, AnUnknownSwitchEndsEachProgramAtOnceWithNothingChanged) {
    const auto Refused = [&](const std::string& program, const std::string& folder, const std::string& arguments) {
        SCOPED_TRACE(program + " " + arguments);
        shown.clear();
        EXPECT_EQ(robot::RunRecordingWindows(app, program, folder, arguments, {}, kRunTimeoutMs, shown), 1639u);
        EXPECT_TRUE(shown.empty()) << testing::PrintToString(shown);
    };
    for (const char* arguments : {"/S", "/silent", "/qn", "-quiet", "/quiet /passive", "/quiet /log"})
        Refused(source + "\\JXViruvSetup.exe", source, arguments);
    EXPECT_FALSE(AnySettings());
    EXPECT_FALSE(Exists(sharedData));

    ASSERT_NO_FATAL_FAILURE(InstallQuietly());
    const auto installed = Listing(installFolder);
    for (const std::string& program : {Launcher(), installFolder + "\\JXViruvDel.exe"})
        for (const char* arguments : {"/S", "/quiet /passive"}) Refused(program, scratch, arguments);
    EXPECT_EQ(Listing(installFolder), installed);
    EXPECT_EQ(Value("Installfolder"), installFolder);
    ExpectAppsEntry(HKEY_LOCAL_MACHINE, installFolder);
    EXPECT_FALSE(Exists(userProfile + "\\JXDelete.exe")) << "the launcher copied the uninstaller";
    // The switches a tool may add are understood.
    EXPECT_EQ(robot::RunRecordingWindows(app, Launcher(), scratch, "/quiet /norestart", {}, kRunTimeoutMs, shown), 0u);
    ExpectInstallFolderRemovedOnceTheLauncherEnded();
}

// The launcher passes the log on: the uninstaller's unattended box, its trace line and its code,
// and the launcher's own code, in one file. The launcher may end first: the uninstaller hands its
// code back before it ends.
TEST_F(SetupAndUninstallQuietly, TheLogHoldsTheUninstallersBoxesAndBothCodes) {
    ASSERT_NO_FATAL_FAILURE(InstallQuietly());
    const std::string log = Path("uninstall.log");
    exceldouble::RunningExcel excel({excel12 + "\\XLStart\\JXViruv.xla"});
    ASSERT_TRUE(excel.ready()) << excel.error();
    EXPECT_EQ(robot::RunRecordingWindows(app, Launcher(), scratch, "/quiet /log \"" + log + "\"", {}, kRunTimeoutMs,
                                         shown),
              kExcelRunning);
    const auto Lines = [&] { return ReadTextFile(log); };
    // The uninstaller may still be writing its last line when the launcher has ended.
    EXPECT_TRUE(robot::WaitFor([&] { return Lines().find("JXViruvDel: exit code") != std::string::npos; },
                               kRunTimeoutMs, "the uninstaller's code in the log"));
    const std::string text = Lines();
    size_t at = 0;
    for (const char* line :
         {"JXViruvDel: JX: box (unattended run) failed: JX-Veded Uninstall Warning: Exit Excel to Uninstall "
          "JX-Veded (error 1223)\r\n",
          "JXViruvDel: box \"JX-Veded Uninstall Warning\": Exit Excel to Uninstall JX-Veded -> No (unattended)\r\n",
          "JXViruvDel: exit code 1618\r\n"}) {
        at = text.find(line, at);
        EXPECT_NE(at, std::string::npos) << line << "\nin this order in\n" << text;
        if (at == std::string::npos) break;
    }
    EXPECT_NE(text.find("JXDelete: exit code 1618\r\n"), std::string::npos) << text;
}

// The automation fails after everything else went: the launcher ends with the failure, and
// nothing is left listed that names a launcher that is gone.
TEST_F(SetupAndUninstallQuietly, AnAutomationFailureLeavesNoEntryNamingAMissingLauncher) {
    ASSERT_NO_FATAL_FAILURE(InstallQuietly());
    EXPECT_EQ(robot::RunRecordingWindows(app, Launcher(), scratch, "/quiet", {{"JX_EXCEL_DOUBLE_REFUSE", "80080005"}},
                                         kRunTimeoutMs, shown),
              kFailed);
    EXPECT_TRUE(shown.empty()) << testing::PrintToString(shown);
    EXPECT_FALSE(AnyAppsEntry());
    EXPECT_FALSE(AnySettings()) << "the package manager would list a product nothing can uninstall";
}

// ---- A user without administrator rights ---------------------------------------------------------

// The settings go to the user root, and so does the entry: Windows lists the product for this user.
TEST_F(SetupEndToEnd, ForAUserWhoMayNotWriteTheMachineRootTheEntryIsTheUsers) {
    RegSet(HKEY_LOCAL_MACHINE, "Software\\Test", "CurrentUserSecurity", "1");
    ASSERT_NO_FATAL_FAILURE(Run());
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, "Software\\VORN\\JXViruv", "Installfolder"), installFolder);
    ExpectAppsEntry(HKEY_CURRENT_USER, installFolder);
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kVededAppsEntry, kView32));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kVededAppsEntry, kView64));
}

// ---- The base folder ----------------------------------------------------------------------------

TEST_F(SetupEndToEnd, ASharedDataFolderThatRefusesWritesSendsTheInstallToTheProfile) {
    RefuseWrites(sharedData);

    ASSERT_NO_FATAL_FAILURE(Run());

    // The programs, "Installfolder" and the desktop shortcut follow the profile.
    ExpectFirstInstall(userProfile, dateBefore, dateAfter);
    EXPECT_EQ(Listing(sharedData), std::set<std::string>{"x_10"});
    ExpectWorkbookOpened(userProfile);
}

TEST_F(SetupEndToEnd, ABaseFolderStillRefusedAfterTheChooserShowsTheMessageAndOpensThePage) {
    RefuseWrites(sharedData);
    RefuseWrites(userProfile);
    ASSERT_TRUE(CopyFileA((ToolsFolder() + "\\standin.exe").c_str(), (source + "\\InstallDir.exe").c_str(), FALSE));
    ASSERT_NO_FATAL_FAILURE(Start());

    ASSERT_NO_FATAL_FAILURE(Answer("Not able to Install in the designated folder", "JX-Veded Not Installed", IDOK));
    ASSERT_NO_FATAL_FAILURE(WaitEnd(kFailed));

    EXPECT_NE(ReadTextFile(source + "\\InstallDir.started").find("InstallDir.exe\" JXViruv"), std::string::npos);
    const std::string page = Opened(pageOpened);
    EXPECT_NE(page.find(std::string(JX_VENDOR_HOST) + "/products/JX-Viruv_install_error.html"), std::string::npos)
        << page;
    ExpectOnlyStartUpValues();
    EXPECT_EQ(Listing(userProfile), (std::set<std::string>{"Desktop", "x_10"}));
    EXPECT_FALSE(Exists(workbookOpened));
}

// The download a user starts, when the install cannot go on: the browser showing the error page,
// still open when the download ends, keeps no folder of the download's in the temporary folder
// (the page opens in a working folder of its own, not in the unpacked one).
TEST_F(SetupEndToEnd, TheDownloadLeavesNoFolderWhileTheErrorPageStaysOpen) {
    RefuseWrites(sharedData);
    RefuseWrites(userProfile);
    const std::string temp = Path("Temp");
    MakeFolders(temp);
    const char* const kHold = "JXTest.BrowserHold";
    HANDLE hold = CreateEventA(nullptr, TRUE, FALSE, kHold);
    ASSERT_NE(hold, nullptr);
    ASSERT_TRUE(app.Start(std::string(JX_DOWNLOADS_FOLDER) + "\\jx-viruv.exe", scratch, "",
                          {{"TMP", temp}, {"TEMP", temp}, {"JX_STANDIN_HOLD", kHold}}));

    // The box is the installer's, which the download started from its folder.
    HWND shown = nullptr;
    ASSERT_TRUE(robot::WaitFor([&] { return (shown = robot::FindAnyWindow("JX-Veded Not Installed")) != nullptr; },
                               kBoxTimeoutMs, "the installer's box"));
    DWORD installer = 0;
    GetWindowThreadProcessId(shown, &installer);
    robot::Box box = robot::WaitBox(installer, "Not able to Install in the designated folder", kBoxTimeoutMs);
    ASSERT_TRUE(box);
    ASSERT_TRUE(robot::Answer(box, IDOK));
    const std::string page = Opened(pageOpened);
    EXPECT_NE(page.find("/products/JX-Viruv_install_error.html"), std::string::npos) << page;
    ASSERT_NO_FATAL_FAILURE(WaitEnd(kFailed)) << "the installer's code, passed on";

    EXPECT_TRUE(RecorderRunning()) << "the browser ended before the download, so this shows nothing";
    for (const std::string& left : Listing(temp)) {
        std::string inside;
        for (const std::string& name : Listing(temp + "\\" + left)) inside += " " + name;
        ADD_FAILURE() << "a folder of the download's stays: " << left << " holding" << inside;
    }
    SetEvent(hold);
    CloseHandle(hold);
}

// ---- As on a user's Windows ---------------------------------------------------------------------

// With the prefix's own shared data folder, C:\ProgramData, the desktop shortcut leads to the
// package manager the install placed there, which the Windows XP folder names reach too through
// Windows' compatibility junctions (symbolic links in the prefix).
class SetupSharedDataOfThePrefix : public SetupEndToEnd {
protected:
    void SetUp() override {
        SetupEndToEnd::SetUp();
        ASSERT_TRUE(Exists("C:\\ProgramData\\Start Menu") &&
                    Exists("C:\\Documents and Settings\\All Users\\Application Data"))
            << "this prefix lacks the compatibility junctions a user's Windows has (scripts/make-prefix.sh)";
        for (const auto& path : Leftovers())
            ASSERT_FALSE(Exists(path)) << "the prefix already holds " << path << "; the test would remove it";
        cleanUp_ = true;
    }
    void TearDown() override {
        if (cleanUp_) {
            app.Kill();
            WaitForRecorders();
            for (const auto& path : Leftovers()) RemoveOnceFree(path);
        }
        SetupEndToEnd::TearDown();
    }
    static std::vector<std::string> Leftovers() {
        return {"C:\\ProgramData\\VORN", "C:\\ProgramData\\JXPackages.exe",
                "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\JX-Excel Uninstall Programs"};
    }

private:
    bool cleanUp_ = false;
};

TEST_F(SetupSharedDataOfThePrefix, TheDesktopShortcutLeadsToTheInstalledPackageManager) {
    ASSERT_NO_FATAL_FAILURE(Run({{"ALLUSERSPROFILE", "C:\\ProgramData"}}));

    // The Vista shared data folder is taken lower-cased.
    EXPECT_EQ(Value("Installfolder"), "c:\\programdata\\VORN\\JxViruv");
    EXPECT_EQ(ReadTextFile("C:\\ProgramData\\JXPackages.exe"), FromSource("JXPackages.exe"));
    const LinkInfo desktop = ReadLink(DesktopShortcut());
    ASSERT_TRUE(desktop.loaded);
    EXPECT_EQ(desktop.target, "c:\\programdata\\JXPackages.exe");
    EXPECT_EQ(ReadTextFile("C:\\Documents and Settings\\All Users\\Application Data\\JXPackages.exe"),
              FromSource("JXPackages.exe"))
        << "the Windows XP name leads to the installed file";
    const LinkInfo uninstall =
        ReadLink("C:\\ProgramData\\Start Menu\\Programs\\JX-Excel Uninstall Programs\\Uninstall JX-Veded.lnk");
    ASSERT_TRUE(uninstall.loaded);
    EXPECT_EQ(uninstall.target, "c:\\programdata\\VORN\\JxViruv\\JXViruvDelete.exe");
    ExpectWorkbookOpened("c:\\programdata");
}

}  // namespace
