// The family's life cycle as a user meets it, across the five programs, on a machine of its own
// (scripts/lifecycle.sh gives it a fresh prefix): an Office (32-bit Office 2007, or 64-bit
// Microsoft 365 as most users have it today) and one other product installed, the user's own files
// in the folders the family touches; then Veded installed from its download (jx-viruv.exe, started
// from the user's Downloads folder), the package manager started from the desktop shortcut, Veded
// paused and activated, the other product uninstalled from the package manager, and Veded, now the
// last product, uninstalled from the start menu. Afterwards the machine must be as it was, but for
// the other product (its own uninstaller removed it) and a short list of things the family leaves
// on purpose, printed as the residue list.
//
// Every box is answered as a user would, and only boxes the family's programs show are expected.
// With JX_LIFECYCLE_PICTURES set (the picture run under Xvfb) each window and box is also saved.
//
// With JX_LIFECYCLE_STANDARD_USER=1 (scripts/lifecycle.sh --standard-user) the user has no
// administrator rights, as on most machines today: Excel's start-up folder in Program Files may be
// read and not changed (an unchangeable folder plays it), and the family's settings live at the
// user root (the test key's "CurrentUserSecurity" switch gives the programs that root). The family
// then manages the user's own XLSTART folder, and Zadavo was installed by this user the same way.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog.h"
#include "files.h"
#include "double_control.h"
#include "lifecycle_pictures.h"
#include "lifecycle_snapshot.h"
#include "robot_gtest.h"
#include "placed_files.h"
#include "unchangeable.h"
#include "wide.h"
#include "world.h"

namespace {

using jxtest::Exists;
using jxtest::ReadTextFile;
using jxtest::RegGet;
using lifecycle::Item;

constexpr DWORD kStepTimeoutMs = 60000;  // the bound of every step: a start, a command, a run
constexpr DWORD kBoxTimeoutMs = 30000;

const char* const kOfficeKey = "Software\\Microsoft\\Office";
const char* const kMakerKey = "Software\\VORN";
const char* const kProgressText = "Adjusting Excel Tool Bars.....";
const char* const kExcelStartHold = "JXTest.LifeCycle.ExcelStart";
const char* const kUserAddin = "Personal Macros.xla";
const char* const kUserWorkbook = "Household Budget.xls";

// Paths are UTF-8 text, as the programs hold them, and reach Windows through its wide forms: the
// life cycle also runs for a user whose profile folder is outside the ANSI code page.
std::wstring W(const std::string& text) { return *jx::Utf8ToWide(text, jx::BadUtf8::Replace); }

std::string Env(const char* name) { return jx::GetEnv(name); }

bool CopyFileTo(const std::string& from, const std::string& to) {
    return CopyFileW(W(from).c_str(), W(to).c_str(), FALSE) != FALSE;
}

std::string Key(const jx::Product& p) { return std::string(kMakerKey) + "\\" + p.key; }

// The Office of the machine, as it registers itself: named by JX_LIFECYCLE_OFFICE (scripts/lifecycle.sh
// --office), 32-bit Office 2007 when unset.
struct Office {
    const char* name;
    int version;
    REGSAM view;          // the registry view its InstallRoot key is in
    const char* folder;   // Excel's program folder, with the trailing backslash Office writes
    const char* startUp;  // its start-up folder inside, as Office spells it
};
constexpr Office kOffices[] = {
    {"office2007", 12, KEY_WOW64_32KEY, "C:\\Program Files (x86)\\Microsoft Office\\Office12\\", "XLStart"},
    // Office 2016 to 2024 and Microsoft 365 register as 16.0; 64-bit is the default since 2019.
    {"microsoft365", 16, KEY_WOW64_64KEY, "C:\\Program Files\\Microsoft Office\\root\\Office16\\", "XLSTART"},
};

const Office* OfficeOfThisMachine() {
    const std::string name = Env("JX_LIFECYCLE_OFFICE");
    for (const Office& office : kOffices)
        if (name.empty() ? &office == kOffices : name == office.name) return &office;
    return nullptr;
}

// A program the shell started: found by one of its windows, awaited by its process.
class Started {
public:
    Started() = default;
    explicit Started(HWND window) {
        GetWindowThreadProcessId(window, &id_);
        process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id_);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    Started& operator=(Started&& other) noexcept {
        std::swap(id_, other.id_);
        std::swap(process_, other.process_);
        return *this;
    }
    ~Started() {
        if (process_) CloseHandle(process_);
    }
    DWORD id() const { return id_; }
    // The program file it runs.
    std::string Image() const {
        wchar_t path[MAX_PATH] = L"";
        DWORD size = MAX_PATH;
        return process_ && QueryFullProcessImageNameW(process_, 0, path, &size)
                   ? jx::WideToUtf8(std::wstring_view(path, size))
                   : std::string();
    }
    // Waits for the end; the exit code, or -1 when it did not end in time.
    long WaitEnd(DWORD timeoutMs) {
        DWORD code = 0;
        if (!process_ || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return -1;
        GetExitCodeProcess(process_, &code);
        return static_cast<long>(code);
    }

private:
    DWORD id_ = 0;
    HANDLE process_ = nullptr;
};

// Opens a file as a double click in Explorer does: for a shortcut, the shell resolves the link
// and starts its target (the link object needs COM on the calling thread).
bool ShellOpen(const std::string& path) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring file = W(path);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool opened = ShellExecuteExW(&info) != FALSE;
    if (!opened) std::printf("the shell did not open %s: error %lu\n", path.c_str(), GetLastError());
    if (SUCCEEDED(com)) CoUninitialize();
    return opened;
}

// Every visible top-level window: caption, class and process, for failure messages.
std::string VisibleWindows() {
    std::string list;
    EnumWindows(
        [](HWND w, LPARAM out) {
            if (!IsWindowVisible(w)) return TRUE;
            char caption[256] = "", kind[64] = "";
            GetWindowTextA(w, caption, sizeof caption);
            GetClassNameA(w, kind, sizeof kind);
            DWORD id = 0;
            GetWindowThreadProcessId(w, &id);
            *reinterpret_cast<std::string*>(out) +=
                std::string("\n  \"") + caption + "\" (" + kind + ", process " + std::to_string(id) + ")";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&list));
    return list.empty() ? " none" : list;
}

// The box with this caption, whoever shows it; null when none shows within the bound.
HWND WaitBoxCaption(const std::string& caption, DWORD timeoutMs) {
    HWND found = nullptr;
    if (!robot::Poll([&] { return (found = robot::FindAnyWindow(caption)) != nullptr; }, timeoutMs))
        ADD_FAILURE() << "no window captioned \"" << caption << "\" within " << timeoutMs
                      << " ms; visible windows:" << VisibleWindows();
    return found;
}

// The machine as the test compares it.
struct Machine {
    lifecycle::Snapshot files, keys;
};

class LifeCycle : public ::testing::Test {
protected:
    void SetUp() override {
        // Unbuffered: should the program end abruptly, what it printed so far still reaches CTest.
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        robot::ReportToGoogleTest();
        download = Env("JX_VEDED_DOWNLOAD");
        marks = Env("JX_LIFECYCLE_MARKS");
        ASSERT_FALSE(download.empty()) << "JX_VEDED_DOWNLOAD names no jx-viruv.exe (scripts/lifecycle.sh sets it)";
        ASSERT_FALSE(marks.empty()) << "JX_LIFECYCLE_MARKS names no folder for the stand-ins' marks";
        userProfile = Env("USERPROFILE");
        appData = Env("APPDATA");
        allUsers = Env("ALLUSERSPROFILE");
        ASSERT_FALSE(userProfile.empty() || appData.empty() || allUsers.empty());
        // Run for a named user (scripts/lifecycle.sh --user): the profile folder is that user's,
        // and the name is one the prefix's ANSI code page cannot write.
        if (const std::string user = Env("JX_LIFECYCLE_USER"); !user.empty()) {
            ASSERT_EQ(userProfile, "C:\\users\\" + user);
            ASSERT_EQ(appData, userProfile + "\\AppData\\Roaming");
            ASSERT_TRUE(jxtest::OutsideAnsiCodePage(user)) << "code page " << GetACP() << " holds " << user;
        }
        userXLStart = appData + "\\Microsoft\\Excel\\XLSTART";
        office = OfficeOfThisMachine();
        ASSERT_TRUE(office) << "JX_LIFECYCLE_OFFICE names no Office this test knows: " << Env("JX_LIFECYCLE_OFFICE");
        std::printf("the machine's Office: %s\n", office->name);
        excelFolder = office->folder;
        excelStartUp = excelFolder + office->startUp;
        sharedData = allUsers;  // Vista and later: the shared data folder is the all-users profile
        zadavoFolder = sharedData + "\\VORN\\JXFormat";
        installFolder = sharedData + "\\VORN\\JxViruv";
        downloads = userProfile + "\\Downloads";
        standardUser = Env("JX_LIFECYCLE_STANDARD_USER") == "1";
        if (standardUser) std::printf("the user: without administrator rights\n");
        settingsRoot = standardUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        managedStartUp = standardUser ? userXLStart : excelStartUp;
    }

    void TearDown() override {
        excelsFolderUnchangeable.reset();
        if (excelStartHold) {
            SetEvent(excelStartHold);
            CloseHandle(excelStartHold);
        }
    }

    // ---- The machine before -------------------------------------------------------------------

    void PrepareMachine() {
        // The Office as it registers itself, and its start-up folder.
        jxtest::MakeFolders(excelStartUp);
        jxtest::RegisterOffice(office->version, excelFolder, office->view);

        // Excel's command bars as the add-ins left them, and one of the user's own.
        std::vector<exceldouble::Bar> bars;
        exceldouble::Bar jxExcel = exceldouble::Bar::Named(jx::toolbars::kJXExcel);
        jxExcel.controls.push_back({"Q3", true});
        bars.push_back(jxExcel);
        for (const char* name : {jx::toolbars::kVeded, "JX-Pause", jx::toolbars::kFile, jx::toolbars::kStandard, "cell",
                                 "Column", "My Macros"})
            bars.push_back(exceldouble::Bar::Named(name));
        exceldouble::SeedState(bars);
        barsBefore = exceldouble::ReadState();

        // Zadavo as its own 32-bit installer leaves it: active, marked installed, its folder with
        // its add-in, demo workbook, the common add-in and its uninstaller (our stand-in), the
        // add-ins in both start-up folders, the maker's Excel folder and XLSTART values.
        const jx::Product& zadavo = jx::kProducts[jx::kZadavo];
        jxtest::MakeFolders(zadavoFolder);
        jxtest::MakeFolders(userXLStart);
        for (const char* file : {zadavo.addin, zadavo.demoWorkbook, jx::kCommonAddin})
            jxtest::WriteTextFile(zadavoFolder + "\\" + file, std::string(file) + " of JX-Zadavo");
        ASSERT_TRUE(
            CopyFileTo(jxtest::ToolsFolder() + "\\uninstaller_standin.exe", zadavoFolder + "\\" + zadavo.uninstaller));
        for (const std::string& start : StartUpFoldersOfTheFamily())
            for (const char* addin : {zadavo.addin, jx::kCommonAddin})
                ASSERT_TRUE(CopyFileTo(zadavoFolder + "\\" + addin, start + "\\" + addin));
        if (standardUser) jxtest::RegSet(HKEY_LOCAL_MACHINE, "Software\\Test", "CurrentUserSecurity", "1");
        // Windows' list of installed programs, which a user's Windows has under both roots and in
        // both views (software installed for the machine and for the user lists itself there); a
        // Wine prefix has it in the 64-bit view only. Only an entry may be left behind, not the list.
        for (const auto& [root, view] :
             {std::pair{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY}, std::pair{HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY},
              std::pair{HKEY_CURRENT_USER, 0}}) {
            HKEY list = nullptr;
            ASSERT_EQ(RegCreateKeyExA(root, kAppsEntriesKey, 0, nullptr, 0, KEY_WRITE | view, nullptr, &list, nullptr),
                      ERROR_SUCCESS);
            RegCloseKey(list);
        }
        jxtest::RegSet(settingsRoot, Key(zadavo), "Installfolder", zadavoFolder);
        jxtest::RegSet(settingsRoot, Key(zadavo), "Installed", "11/2/2026");
        jxtest::RegSet(settingsRoot, kMakerKey, "ExcelFolder", excelFolder);
        jxtest::RegSet(settingsRoot, kMakerKey, "StartUpExcel", userXLStart);
        // Excel's start waits while the test holds it (the progress window stays to be seen).
        excelStartHold = CreateEventA(nullptr, TRUE, TRUE, kExcelStartHold);
        ASSERT_TRUE(excelStartHold);
        SetEnvironmentVariableA("JX_EXCEL_DOUBLE_HOLD", kExcelStartHold);
        // Its uninstaller removes its folder and add-ins, and leaves its mark outside the machine.
        SetEnvironmentVariableA("JX_STANDIN_REMOVES_PRODUCT", "1");
        SetEnvironmentVariableA("JX_STANDIN_MARK_FOLDER", marks.c_str());

        // The user's own files where the family works: a personal add-in in both start-up
        // folders, a workbook in the documents folder.
        userFiles = {excelStartUp + "\\" + kUserAddin, userXLStart + "\\" + kUserAddin,
                     userProfile + "\\Documents\\" + kUserWorkbook};
        for (const std::string& file : userFiles) jxtest::WriteTextFile(file, "the user's own " + file);

        // The download, saved by the browser into the user's Downloads folder (a folder of its own).
        jxtest::MakeFolders(downloads);
        ASSERT_TRUE(CopyFileTo(download, downloads + "\\jx-viruv.exe")) << download;

        // Office's folders are the administrator's: this user may read Excel's start-up folder
        // (the personal add-in in it was put there for everyone) and not change it.
        if (standardUser) {
            excelsFolderUnchangeable = std::make_unique<jxtest::UnchangeableFolder>(excelStartUp);
            ASSERT_TRUE(excelsFolderUnchangeable->made());
        }
    }

    // The start-up folders the family puts add-ins into: both of Excel's, or for a user who may
    // not change Excel's own, that user's alone.
    std::vector<std::string> StartUpFoldersOfTheFamily() const {
        return standardUser ? std::vector<std::string>{userXLStart}
                            : std::vector<std::string>{excelStartUp, userXLStart};
    }
    std::string Setting(const jx::Product& p, const char* name) const { return RegGet(settingsRoot, Key(p), name); }

    static constexpr const char* kAppsEntriesKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

    Machine Take() const {
        Machine m;
        // Excel's command-bar state is Excel's own and is compared bar by bar. The compatibility
        // junctions name folders that are taken under their real paths.
        m.files = lifecycle::TakeFiles("C:", {"C:\\ExcelDouble", "C:\\Documents and Settings", "C:\\users\\All Users",
                                              "C:\\ProgramData\\Application Data", "C:\\ProgramData\\Start Menu"});
        std::vector<lifecycle::RegistryTree> trees, tops;
        const std::pair<const char*, HKEY> roots[] = {
            {"HKLM32", HKEY_LOCAL_MACHINE}, {"HKLM64", HKEY_LOCAL_MACHINE}, {"HKCU", HKEY_CURRENT_USER}};
        for (const auto& [name, root] : roots) {
            const REGSAM view = root == HKEY_CURRENT_USER ? 0 : name[4] == '3' ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
            // Windows' list of installed programs too: an entry left behind is residue like any key.
            for (const char* key : {kMakerKey, "Software\\Test", kOfficeKey, kAppsEntriesKey})
                trees.push_back({name, root, view, key});
            tops.push_back({name, root, view, "Software"});
        }
        m.keys = lifecycle::TakeKeys(trees);
        for (auto& [key, item] : lifecycle::TakeKeyNames(tops)) m.keys.emplace(key, item);
        return m;
    }

    // ---- The steps ------------------------------------------------------------------------------

    void Install() {
        robot::Process setup;
        ASSERT_TRUE(setup.Start(downloads + "\\jx-viruv.exe", downloads));
        DWORD code = 1;
        ASSERT_TRUE(setup.WaitExit(kStepTimeoutMs, &code)) << robot::Describe(setup.id());
        EXPECT_EQ(code, 0u) << "the installer's exit code";
        // The folder the download unpacked the installer into is gone with it (the comparison
        // with the snapshot shows nothing else new in the temporary folder either).
        const std::string unpacked = jx::TemporaryFolder() + "\\JX-Veded-" + std::to_string(setup.id());
        EXPECT_FALSE(Exists(unpacked)) << unpacked;

        const jx::Product& veded = jx::kProducts[jx::kVeded];
        EXPECT_NE(Setting(veded, "Installed"), "<missing>");
        EXPECT_EQ(Setting(veded, "ExcelFolder"), excelFolder) << "the installer found Excel";
        EXPECT_TRUE(lifecycle::Folded(Setting(veded, "Installfolder")) == lifecycle::Folded(installFolder))
            << Setting(veded, "Installfolder");
        for (const std::string& start : StartUpFoldersOfTheFamily())
            for (const char* addin : {"JXViruv.xla", "JXPause.xla"})
                EXPECT_TRUE(Exists(start + "\\" + addin)) << start << addin;
        if (standardUser) {
            for (const char* addin : {"JXViruv.xla", "JXPause.xla"}) EXPECT_FALSE(Exists(excelStartUp + "\\" + addin));
        }
        EXPECT_TRUE(Exists(DesktopShortcut()));
        EXPECT_TRUE(Exists(UninstallShortcut()));
    }

    void OpenPackageManager() {
        ASSERT_TRUE(ShellOpen(DesktopShortcut())) << DesktopShortcut();
        robot::WaitFor([&] { return (window = robot::FindAnyWindow(jx::kMainWindowTitle)) != nullptr; }, kStepTimeoutMs,
                       "the package manager's window");
        ASSERT_TRUE(window);
        manager = Started(window);
        // The start-up has run when the shortcut button carries its caption; then the window waits
        // for the user.
        ASSERT_TRUE(robot::WaitFor([&] { return robot::ControlText(window, 4) != "DeskTop Shortcut"; }, kStepTimeoutMs,
                                   "the start-up to finish"));
        ASSERT_TRUE(robot::Settle(window));
        ASSERT_TRUE(robot::Settle(window));
        pictures.Take(window, "package-manager");

        for (const jx::Product& p : jx::kProducts) {
            const bool installed = &p == &jx::kProducts[jx::kZadavo] || &p == &jx::kProducts[jx::kVeded];
            EXPECT_EQ(robot::IsChecked(window, p.checkId), installed) << p.displayName;
            EXPECT_EQ(robot::ControlText(window, p.uninstallId), installed ? "Uninstall" : "Download") << p.displayName;
        }
        EXPECT_EQ(robot::ControlText(window, 4), "Delete Shortcut") << "the installer made the desktop shortcut";
    }

    // Clears or ticks Veded's box and waits for the add-in to have moved.
    void SetVededActive(bool active) {
        const jx::Product& veded = jx::kProducts[jx::kVeded];
        if (!active) ResetEvent(excelStartHold);
        ASSERT_TRUE(robot::Click(window, veded.checkId));
        const auto moved = [&] {
            return Exists(managedStartUp + "\\JXViruv.xla") == active &&
                   Exists(userXLStart + "\\JXViruv.xla") == active &&
                   (Setting(veded, "Installfolder") == "<missing>" || Setting(veded, "Installfolder").empty()) !=
                       active;
        };
        if (!active) {
            // The progress window shows while the toolbars are adjusted; Excel's start is held
            // until it has been seen.
            HWND progress = nullptr;
            robot::WaitFor(
                [&] {
                    // Its thread is held, so the text is read as the system keeps it, without a message.
                    for (HWND d : robot::Dialogs(manager.id())) {
                        char text[64] = "";
                        if (HWND label = robot::Control(d, 1010)) GetWindowTextA(label, text, sizeof text);
                        if (std::string(text) == kProgressText) progress = d;
                    }
                    return progress != nullptr;
                },
                kStepTimeoutMs, "the progress window");
            if (progress) pictures.Take(progress, "adjusting-toolbars");
            SetEvent(excelStartHold);
        }
        ASSERT_TRUE(robot::WaitFor(moved, kStepTimeoutMs,
                                   active ? "Veded's add-in to enter Excel" : "Veded's add-in to leave Excel"))
            << "in Excel's folder " << Exists(excelStartUp + "\\JXViruv.xla") << ", in the user's "
            << Exists(userXLStart + "\\JXViruv.xla") << ", Installfolder \"" << Setting(veded, "Installfolder")
            << "\", Installfolder1 \"" << Setting(veded, "Installfolder1") << "\"; " << robot::Describe(manager.id());
        if (!active) {
            ASSERT_TRUE(robot::WaitFor([&] { return robot::Dialogs(manager.id()).size() == 1; }, kStepTimeoutMs,
                                       "the toolbar adjustment to end"));
        }
        ASSERT_TRUE(robot::Settle(window, kStepTimeoutMs));
        EXPECT_EQ(robot::IsChecked(window, veded.checkId), active);
        EXPECT_TRUE(robot::Boxes(manager.id()).empty()) << robot::Describe(manager.id());
        pictures.Take(window, active ? "veded-active-again" : "veded-paused");
    }

    void PauseAndActivateVeded() {
        const int fileResets = barsBefore.Find(jx::toolbars::kFile)->resets;
        ASSERT_NO_FATAL_FAILURE(SetVededActive(false));
        // The paused add-in waits in its install folder; the toolbars of what is no longer active
        // are hidden, Excel's own two bars reset, the others left alone.
        EXPECT_TRUE(Exists(installFolder + "\\JXViruv.xla"));
        EXPECT_TRUE(Exists(managedStartUp + "\\JXPause.xla"));
        exceldouble::State paused = exceldouble::ReadState();
        EXPECT_FALSE(paused.Find(jx::toolbars::kVeded)->visible);
        EXPECT_TRUE(paused.Find(jx::toolbars::kJXExcel)->visible) << "Zadavo still needs the common toolbar";
        EXPECT_EQ(paused.Find(jx::toolbars::kFile)->resets, fileResets + 1);
        EXPECT_EQ(paused.Find(jx::toolbars::kStandard)->resets, fileResets + 1);
        ExpectUsersBarKept(paused);

        ASSERT_NO_FATAL_FAILURE(SetVededActive(true));
        // Activating copies the add-in back into Excel and leaves the toolbars alone: the add-in
        // shows its bar again when Excel next loads it.
        EXPECT_EQ(ReadTextFile(managedStartUp + "\\JXViruv.xla"), ReadTextFile(installFolder + "\\JXViruv.xla"));
        exceldouble::State active = exceldouble::ReadState();
        EXPECT_EQ(active.Find(jx::toolbars::kFile)->resets, fileResets + 1);
        EXPECT_FALSE(active.Find(jx::toolbars::kVeded)->visible);
    }

    void UninstallZadavo() {
        const jx::Product& zadavo = jx::kProducts[jx::kZadavo];
        ASSERT_TRUE(robot::Click(window, zadavo.uninstallId));
        robot::Box question = robot::WaitBox(manager.id(), "Are you sure?", kBoxTimeoutMs);
        ASSERT_TRUE(question);
        EXPECT_EQ(question.caption, zadavo.uninstallCaption);
        pictures.Take(question.window, "uninstall-zadavo-question");
        ASSERT_TRUE(robot::Answer(question, IDYES));

        // Veded is still marked installed: the package manager waits for Zadavo's uninstaller,
        // then offers the download.
        ASSERT_TRUE(robot::WaitFor([&] { return robot::ControlText(window, zadavo.uninstallId) == "Download"; },
                                   kStepTimeoutMs, "Zadavo's row to offer the download"));
        ASSERT_TRUE(robot::Settle(window, kStepTimeoutMs));
        const std::string removalMark =
            marks + "\\" + std::string(zadavo.removalCopy).substr(0, strlen(zadavo.removalCopy) - 4) + ".started";
        const std::string ran = ReadTextFile(removalMark);
        EXPECT_NE(lifecycle::Folded(ran).find(lifecycle::Folded(sharedData + "\\" + zadavo.removalCopy)),
                  std::string::npos)
            << "the removal copy ran from the base folder: " << ran;
        EXPECT_NE(ran.find("ended"), std::string::npos) << "the package manager waited for the uninstaller: " << ran;
        EXPECT_FALSE(jxtest::RegKeyExists(settingsRoot, Key(zadavo)));
        EXPECT_FALSE(Exists(zadavoFolder));
        EXPECT_FALSE(robot::IsChecked(window, zadavo.checkId));
        EXPECT_TRUE(robot::IsChecked(window, jx::kProducts[jx::kVeded].checkId));
        EXPECT_FALSE(IsIconic(window)) << "the window is shown again";
        pictures.Take(window, "zadavo-uninstalled");

        // The user closes the package manager.
        robot::Close(window);
        EXPECT_EQ(manager.WaitEnd(kStepTimeoutMs), 0);
    }

    // A box of a program the shell started, found by its caption: answered with the button once
    // it shows the text. The program, to be awaited, goes into program.
    bool AnswerBox(const std::string& caption, const std::string& text, int button, const std::string& picture,
                   Started& program) {
        HWND box = WaitBoxCaption(caption, kStepTimeoutMs);
        if (!box) return false;
        program = Started(box);
        robot::Box found = robot::WaitBox(program.id(), text, kBoxTimeoutMs);
        if (!found) return false;
        pictures.Take(found.window, picture);
        return robot::Answer(found, button);
    }

    void UninstallVeded() {
        ASSERT_TRUE(ShellOpen(UninstallShortcut())) << UninstallShortcut();
        Started launcher, uninstaller;
        ASSERT_TRUE(AnswerBox(jx::kProducts[jx::kVeded].confirmCaption, "Are you sure?", IDYES,
                              "uninstall-veded-question", launcher));
        EXPECT_EQ(lifecycle::Folded(launcher.Image()), lifecycle::Folded(installFolder + "\\JXViruvDelete.exe"));
        EXPECT_EQ(launcher.WaitEnd(kStepTimeoutMs), 0);
        ASSERT_TRUE(
            AnswerBox("JX-Veded Uninstall", "JX-Veded has been uninstalled", IDOK, "veded-uninstalled", uninstaller));
        // The uninstaller runs as the launcher's copy in the profile folder, outside the folder it empties.
        EXPECT_EQ(lifecycle::Folded(uninstaller.Image()), lifecycle::Folded(userProfile + "\\JXDelete.exe"));
        EXPECT_EQ(uninstaller.WaitEnd(kStepTimeoutMs), 0);
        EXPECT_FALSE(Exists(installFolder));

        // The family's toolbars are gone from Excel, the user's bar is as it was.
        exceldouble::State after = exceldouble::ReadState();
        for (const char* bar : {jx::toolbars::kVeded, "JX-Pause"}) EXPECT_TRUE(after.Find(bar)->deleted) << bar;
        ExpectUsersBarKept(after);
    }

    void ExpectUsersBarKept(const exceldouble::State& state) {
        const exceldouble::Bar* mine = state.Find("My Macros");
        ASSERT_TRUE(mine);
        EXPECT_TRUE(mine->visible);
        EXPECT_FALSE(mine->deleted);
        EXPECT_EQ(mine->resets, 0);
    }

    std::string DesktopShortcut() const { return userProfile + "\\Desktop\\ZI-Vuvoridi Pause.lnk"; }
    std::string UninstallShortcut() const {
        return allUsers + "\\Start Menu\\Programs\\JX-Excel Uninstall Programs\\Uninstall JX-Veded.lnk";
    }

    const Office* office = nullptr;
    bool standardUser = false;               // no administrator rights: Excel's folder unchangeable
    HKEY settingsRoot = HKEY_LOCAL_MACHINE;  // where the family's settings live
    std::string managedStartUp;              // the start-up folder the family manages
    std::unique_ptr<jxtest::UnchangeableFolder> excelsFolderUnchangeable;
    std::string download, marks, userProfile, appData, allUsers, userXLStart, excelFolder, excelStartUp, sharedData,
        zadavoFolder, installFolder, downloads;
    std::vector<std::string> userFiles;
    exceldouble::State barsBefore;
    lifecycle::Pictures pictures;
    HWND window = nullptr;
    Started manager;
    HANDLE excelStartHold = nullptr;  // set: Excel starts at once; reset: its start waits
};

TEST_F(LifeCycle, InstallPauseActivateUninstallBothAndTheMachineIsAsItWas) {
    {
        SCOPED_TRACE("step 1: the machine before");
        ASSERT_NO_FATAL_FAILURE(PrepareMachine());
    }
    const Machine before = Take();
    {
        SCOPED_TRACE("step 2: install Veded from its download");
        ASSERT_NO_FATAL_FAILURE(Install());
    }
    {
        SCOPED_TRACE("step 3: the package manager from the desktop shortcut; pause and activate Veded");
        ASSERT_NO_FATAL_FAILURE(OpenPackageManager());
        ASSERT_NO_FATAL_FAILURE(PauseAndActivateVeded());
    }
    {
        SCOPED_TRACE("step 4: uninstall Zadavo from the package manager");
        ASSERT_NO_FATAL_FAILURE(UninstallZadavo());
    }
    {
        SCOPED_TRACE("step 5: uninstall Veded from the start menu");
        ASSERT_NO_FATAL_FAILURE(UninstallVeded());
    }
    SCOPED_TRACE("step 6: the machine after");
    const Machine after = Take();
    std::vector<Item> added, removed;
    for (const lifecycle::Difference& d :
         {lifecycle::Compare(before.files, after.files), lifecycle::Compare(before.keys, after.keys)}) {
        added.insert(added.end(), d.added.begin(), d.added.end());
        removed.insert(removed.end(), d.removed.begin(), d.removed.end());
        for (const auto& [old, now] : d.changed)
            ADD_FAILURE() << "changed: " << now.name << "\n  before: " << old.facts << "\n  after:  " << now.facts;
    }

    // What the family leaves on purpose. Each must be there, and nothing else may be new.
    const std::vector<std::pair<std::string, std::string>> residue = {
        {userProfile + "\\JXDelete.exe",
         "the Veded uninstaller, copied here by the uninstall launcher and started from here; its clean-up cannot "
         "delete the file of the program that runs it, and the family's next clean-up deletes it"},
    };
    std::printf("residue list (what the family leaves on purpose):\n");
    for (const auto& [path, why] : residue) std::printf("  %s: %s\n", path.c_str(), why.c_str());
    for (const auto& [path, why] : residue) {
        const auto it = std::find_if(added.begin(), added.end(), [&](const Item& item) {
            return lifecycle::Folded(item.name) == lifecycle::Folded(path);
        });
        EXPECT_NE(it, added.end()) << "the residue list names " << path << ", which is not there";
        if (it != added.end()) added.erase(it);
    }
    for (const Item& item : added) ADD_FAILURE() << "left behind: " << item.name << " (" << item.facts << ")";

    // What went on purpose: Zadavo, which its own uninstaller removed (its folder, its add-in in
    // both start-up folders, its key), and what the family shares, which goes with its last
    // product (the common add-in from the user's folder, the maker's emptied folder and key).
    const jx::Product& zadavo = jx::kProducts[jx::kZadavo];
    const std::vector<std::string> gone = {
        zadavoFolder,
        excelStartUp + "\\" + zadavo.addin,
        userXLStart + "\\" + zadavo.addin,
        userXLStart + "\\" + jx::kCommonAddin,
        sharedData + "\\VORN",
        std::string(standardUser ? "HKCU\\" : "HKLM32\\") + kMakerKey,
    };
    const auto goneOnPurpose = [&](const Item& item) {
        const std::string name = lifecycle::Folded(item.name);
        for (const std::string& g : gone) {
            const std::string folded = lifecycle::Folded(g);
            if (name == folded || name.rfind(folded + "\\", 0) == 0) return true;
        }
        return false;
    };
    for (const Item& item : removed)
        if (!goneOnPurpose(item)) ADD_FAILURE() << "missing: " << item.name << " (" << item.facts << ")";
    EXPECT_FALSE(jxtest::RegKeyExists(settingsRoot, kMakerKey)) << "the last product takes the maker's key";

    // The user's own files are there as they were.
    for (const std::string& file : userFiles) EXPECT_EQ(ReadTextFile(file), "the user's own " + file);
}

}  // namespace
