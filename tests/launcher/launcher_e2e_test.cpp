// The uninstall launcher end to end: the real JXDelete.exe, copied under each file name a user can
// meet, started in this prefix with the world's folders, its question answered by the robot.
// Every product's uninstaller is a stand-in that leaves a mark with its command line beside itself
// when it runs, each made unique by a trailer naming its product (a program ignores bytes after
// its image), so the copy in the profile folder tells which uninstaller was chosen. The package
// manager in the shared data folder is a stand-in too. A case is judged by the marks (what was
// started) and by what lies in the profile folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog.h"
#include "child_processes.h"
#include "unchangeable.h"
#include "unix_programs.h"
#include "robot_gtest.h"
#include "start_process.h"
#include "world.h"

namespace {

using jx::kProducts;
using jx::Product;

constexpr DWORD kRunTimeoutMs = robot::kProgramTimeoutMs;
const char* const kQuestion = "Are you sure?";
const char* const kCopyName = "JXDelete.exe";
const char* const kMarkExtension = ".started";
constexpr int kNoProduct = -1;
// The launcher's exit codes: Windows Installer's for a declined and a failed uninstall.
constexpr DWORD kDone = 0, kDeclined = 1602, kFailed = 1603;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}

// A stand-in's mark: where it lies, and the command line it holds (without the line break).
struct Mark {
    std::string path;
    std::string commandLine;
};

// A command line's program, its first token unquoted; the rest goes to rest.
std::string ProgramOf(const std::string& commandLine, std::string* rest) {
    std::string program;
    size_t end;
    if (!commandLine.empty() && commandLine[0] == '"') {
        end = commandLine.find('"', 1);
        program = commandLine.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        end = end == std::string::npos ? commandLine.size() : end + 1;
    } else {
        end = commandLine.find(' ');
        if (end == std::string::npos) end = commandLine.size();
        program = commandLine.substr(0, end);
    }
    *rest = commandLine.substr(end);
    return program;
}

// The test program runs in a job of its own, which every process it starts, and every process
// those start, joins: the job's count of processes ever created tells whether the launcher
// started anything, wherever that program lies. Null when the job cannot be made.
HANDLE OwnJob() {
    static const HANDLE job = [] {
        // The system starts the desktop's own process for the first program that needs the
        // desktop; under Wine that would be counted as started by the first launcher.
        GetDesktopWindow();
        HANDLE j = CreateJobObjectA(nullptr, nullptr);
        if (j && !AssignProcessToJobObject(j, GetCurrentProcess())) {
            CloseHandle(j);
            j = nullptr;
        }
        return j;
    }();
    return job;
}

DWORD ProcessesCreated() {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!QueryInformationJobObject(OwnJob(), JobObjectBasicAccountingInformation, &info, sizeof info, nullptr))
        return 0;
    return info.TotalProcesses;
}

class LauncherEndToEnd : public jxtest::CleanWorld {
protected:
    void SetUp() override {
        CleanWorld::SetUp();
        robot::ReportToGoogleTest();
        ASSERT_TRUE(OwnJob()) << "the test cannot count the processes it starts, error " << GetLastError();
        standin_ = jxtest::ReadTextFile(jxtest::ToolsFolder() + "\\standin.exe");
        ASSERT_FALSE(standin_.empty()) << "the stand-in program is missing";
        // Where the installer puts the package manager: the shared data folder of an all-users
        // profile without "ProgramData" in its name is its "Application Data" folder.
        sharedData = allUsers + "\\Application Data";
        jxtest::MakeFolders(sharedData);
        packageManager = sharedData + "\\" + jx::kPackageManagerExe;
        jxtest::WriteTextFile(packageManager, standin_);
        copy = userProfile + "\\" + kCopyName;
    }

    void TearDown() override {
        app.Kill();
        CleanWorld::TearDown();
    }

    // A stand-in program made unique by a trailer.
    std::string Program(const std::string& trailer) const { return standin_ + std::string(1, '\0') + trailer; }
    std::string UninstallerOf(const Product& p) const { return Program(std::string("uninstaller of ") + p.name); }

    std::string Folder(const Product& p) const { return Path(std::string("Products\\VORN\\") + p.name); }
    static std::string ProductKey(const Product& p) { return std::string("Software\\VORN\\") + p.key; }

    // A product as its installer leaves it: the folder with the uninstaller under the name the
    // launcher knows it by, and the folder in "Installfolder" (active) or "Installfolder1" (paused).
    void Install(const Product& p, bool active = true) {
        jxtest::MakeFolders(Folder(p));
        jxtest::WriteTextFile(Folder(p) + "\\" + p.launcherUninstaller, UninstallerOf(p));
        // The Veded installer keeps the package manager it placed in the shared data folder in
        // Veded's install folder too.
        if (&p == &kProducts[jx::kVeded]) jxtest::WriteTextFile(Folder(p) + "\\" + jx::kPackageManagerExe, standin_);
        jxtest::RegSet(HKEY_LOCAL_MACHINE, ProductKey(p), active ? "Installfolder" : "Installfolder1", Folder(p));
    }
    void InstallAllBut(int row) {
        for (size_t r = 0; r < kProducts.size(); ++r)
            if (static_cast<int>(r) != row) Install(kProducts[r]);
    }
    void InstallAll() { InstallAllBut(kNoProduct); }

    // The real launcher, copied under this file name into the world's start menu folder (exe).
    void PlaceLauncher(const std::string& fileName, std::string& exe) {
        const std::string folder = Path("Start Menu");
        jxtest::MakeFolders(folder);
        exe = folder + "\\" + fileName;
        ASSERT_TRUE(CopyFileA((jxtest::DeliverablesFolder() + "\\JXDelete.exe").c_str(), exe.c_str(), FALSE))
            << "the launcher cannot be copied to " << exe;
        createdBefore_ = ProcessesCreated();
        failedBefore_ = jxtools::FailedStarts();
    }
    // The world's folders, and these variables besides.
    std::vector<std::pair<std::string, std::string>> Variables(
        const std::string& profile, const std::vector<std::pair<std::string, std::string>>& environment) const {
        std::vector<std::pair<std::string, std::string>> variables = {
            {"USERPROFILE", profile}, {"ALLUSERSPROFILE", allUsers}, {"APPDATA", appData}};
        variables.insert(variables.end(), environment.begin(), environment.end());
        return variables;
    }

    // Copies the real launcher under this file name and starts it with the world's folders.
    void Launch(const std::string& fileName, const std::string& profile, const std::string& arguments = {},
                const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        std::string exe;
        ASSERT_NO_FATAL_FAILURE(PlaceLauncher(fileName, exe));
        ASSERT_TRUE(app.Start(exe, scratch, arguments, Variables(profile, environment)));
    }
    void Launch(const std::string& fileName) { Launch(fileName, userProfile); }

    // Waits for the question and checks it, with what the process shows around it: only the box;
    // its dialog exists, top-most, but is never shown.
    robot::Box Question(const Product& expected) {
        robot::Box box = robot::WaitBox(app.id(), kQuestion, kRunTimeoutMs);
        if (!box) return box;
        EXPECT_EQ(box.caption, expected.confirmCaption);
        HWND no = robot::Control(box.window, IDNO);
        EXPECT_TRUE(robot::Control(box.window, IDYES) && no) << "a Yes/No box";
        EXPECT_FALSE(robot::Control(box.window, IDOK));
        if (no) {
            EXPECT_EQ(GetWindowLongA(no, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON) << "No is the default";
        }
        const std::vector<HWND> shown = robot::Dialogs(app.id());
        EXPECT_EQ(shown, std::vector<HWND>{box.window}) << robot::Describe(app.id());

        HWND dialog = nullptr;
        for (HWND w : robot::AllDialogs(app.id()))
            if (robot::Text(w) == "JXDelete") dialog = w;
        EXPECT_TRUE(dialog) << "the launcher's dialog";
        if (dialog) {
            EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
            EXPECT_FALSE(IsWindowVisible(dialog));
            EXPECT_EQ(robot::ControlText(dialog, IDOK), "OK");
            EXPECT_EQ(robot::ControlText(dialog, IDCANCEL), "Cancel");
        }
        return box;
    }
    void AnswerQuestion(const Product& expected, int answer) {
        robot::Box box = Question(expected);
        ASSERT_TRUE(box);
        ASSERT_TRUE(robot::Answer(box, answer));
    }

    // Runs the launcher unattended under this file name, recording every window any program shows
    // meanwhile (none may be missed: the recorder runs before the start); its exit code.
    DWORD LaunchQuietly(const std::string& fileName,
                        const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        std::string exe;
        PlaceLauncher(fileName, exe);
        if (HasFatalFailure()) return 0xFFFFFFFF;
        return robot::RunRecordingWindows(app, exe, scratch, "/quiet", Variables(userProfile, environment),
                                          kRunTimeoutMs, shown);
    }

    // Waits for the launcher to end by itself (a box still waiting would keep it) and for what
    // it started to have run: a program it started either still runs or has left its mark.
    void Finish(DWORD expectedCode = kDone) {
        DWORD code = 1;
        ASSERT_TRUE(app.WaitExit(kRunTimeoutMs, &code));
        EXPECT_EQ(code, expectedCode);
        ASSERT_TRUE(robot::WaitFor([&] { return !jxtest::ChildRunning(app.id()); }, kRunTimeoutMs,
                                   "the programs the launcher started to end"));
    }

    // Every mark in the scratch folder: the programs that ran.
    std::vector<Mark> Marks() const {
        std::vector<Mark> marks;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(scratch, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            const std::string path = it->path().string();
            if (path.size() > 8 && Lower(path.substr(path.size() - 8)) == kMarkExtension) {
                std::string line = jxtest::ReadTextFile(path);
                while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
                marks.push_back({path, line});
            }
        }
        return marks;
    }

    // Exactly one program ran, this one, without arguments.
    void ExpectOnlyStarted(const std::string& program) {
        const std::vector<Mark> marks = Marks();
        ASSERT_EQ(marks.size(), 1u) << Describe(marks);
        std::string rest;
        EXPECT_EQ(Lower(ProgramOf(marks[0].commandLine, &rest)), Lower(program)) << marks[0].commandLine;
        EXPECT_EQ(rest.find_first_not_of(' '), std::string::npos) << "arguments: " << rest;
    }
    // No mark, and no process created since the launcher but the launcher itself.
    void ExpectNothingStarted() {
        EXPECT_TRUE(Marks().empty()) << Describe(Marks());
        // A start of the launcher that Wine failed, and the test made again, made a process too.
        const unsigned long failedStarts = jxtools::FailedStarts() - failedBefore_;
        EXPECT_EQ(ProcessesCreated() - createdBefore_ - failedStarts, 1u)
            << "processes created with the launcher (" << failedStarts << " failed starts of it not counted)";
    }
    static std::string Describe(const std::vector<Mark>& marks) {
        std::string text = "started:";
        for (const Mark& m : marks) text += "\n  " + m.commandLine + " (mark " + m.path + ")";
        return text;
    }

    // The files of a folder, by name.
    static std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(folder, ec); it != std::filesystem::directory_iterator();
             it.increment(ec)) {
            if (ec) break;
            names.push_back(it->path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string sharedData, packageManager, copy;
    robot::Process app;
    std::vector<std::string> shown;

private:
    std::string standin_;
    DWORD createdBefore_ = 0;
    unsigned long failedBefore_ = 0;
};

// ---- Installed products: the question ----------------------------------------------------------

struct QuestionCase {
    const char* name;
    const char* fileName;  // the launcher's file name
    int row;               // the product it must serve
    int answer;            // IDYES or IDNO
};

void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }

class LauncherConfirmation : public LauncherEndToEnd, public testing::WithParamInterface<QuestionCase> {};

// Every product is installed, so the question's caption and the copied uninstaller show which
// product the file name chose.
TEST_P(LauncherConfirmation, AsksForTheProductOfItsNameAndStartsItsUninstallerOnlyOnYes) {
    const QuestionCase& c = GetParam();
    const Product& p = kProducts[c.row];
    InstallAll();
    ASSERT_NO_FATAL_FAILURE(Launch(c.fileName));
    ASSERT_NO_FATAL_FAILURE(AnswerQuestion(p, c.answer));
    ASSERT_NO_FATAL_FAILURE(Finish(c.answer == IDYES ? kDone : kDeclined));

    if (c.answer == IDYES) {
        EXPECT_TRUE(jxtest::ReadTextFile(copy) == UninstallerOf(p))
            << "the profile's copy is not " << p.name << "'s uninstaller";
        ExpectOnlyStarted(copy);
    } else {
        EXPECT_FALSE(jxtest::Exists(copy));
        ExpectNothingStarted();
    }
    // The uninstallers stay where they are, and the settings are the uninstaller's business.
    for (const Product& q : kProducts)
        EXPECT_TRUE(jxtest::ReadTextFile(Folder(q) + "\\" + q.launcherUninstaller) == UninstallerOf(q)) << q.name;
    EXPECT_EQ(jxtest::RegGet(HKEY_LOCAL_MACHINE, ProductKey(p), "Installfolder"), Folder(p));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Names, LauncherConfirmation,
    testing::Values(
        QuestionCase{"ZadavoYes", "JXFormatDelete.exe", jx::kZadavo, IDYES},
        QuestionCase{"ZadavoNo", "JXFormatDelete.exe", jx::kZadavo, IDNO},
        QuestionCase{"DodeYes", "JXCalcDelete.exe", jx::kDode, IDYES},
        QuestionCase{"DodeNo", "JXCalcDelete.exe", jx::kDode, IDNO},
        QuestionCase{"VurevYes", "JXChartDelete.exe", jx::kVurev, IDYES},
        QuestionCase{"VurevNo", "JXChartDelete.exe", jx::kVurev, IDNO},
        QuestionCase{"DovedYes", "JXPivotDelete.exe", jx::kDoved, IDYES},
        QuestionCase{"DovedNo", "JXPivotDelete.exe", jx::kDoved, IDNO},
        QuestionCase{"DidaYes", "JXZeviDelete.exe", jx::kDida, IDYES},
        QuestionCase{"DidaNo", "JXZeviDelete.exe", jx::kDida, IDNO},
        QuestionCase{"VededYes", "JXViruvDelete.exe", jx::kVeded, IDYES},
        QuestionCase{"VededNo", "JXViruvDelete.exe", jx::kVeded, IDNO},
        // Any other name serves Turbolizer: a foreign name, the plain name, and names that differ
        // from a launcher name in case only.
        QuestionCase{"ForeignNameServesTurbolizerYes", "Uninstall Turbolizer.exe", jx::kTurbolizer, IDYES},
        QuestionCase{"ForeignNameServesTurbolizerNo", "Uninstall Turbolizer.exe", jx::kTurbolizer, IDNO},
        QuestionCase{"PlainNameServesTurbolizer", "JXDelete.exe", jx::kTurbolizer, IDYES},
        QuestionCase{"VededNameInLowerCaseServesTurbolizer", "jxviruvdelete.exe", jx::kTurbolizer, IDYES},
        QuestionCase{"ExtensionInUpperCaseServesTurbolizer", "JXCalcDelete.EXE", jx::kTurbolizer, IDYES}),
    [](const testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(LauncherEndToEnd, YesReplacesAnOlderCopyInTheProfileFolder) {
    const Product& dode = kProducts[jx::kDode];
    InstallAll();
    jxtest::WriteTextFile(copy, Program("an earlier uninstall's copy"));
    ASSERT_NO_FATAL_FAILURE(Launch(dode.launcherName));
    ASSERT_NO_FATAL_FAILURE(AnswerQuestion(dode, IDYES));
    ASSERT_NO_FATAL_FAILURE(Finish());

    EXPECT_TRUE(jxtest::ReadTextFile(copy) == UninstallerOf(dode)) << "the older copy was not replaced";
    ExpectOnlyStarted(copy);
}

// The log goes on to the uninstaller, by its full path; the launcher logs its question, the answer
// and its code.
TEST_F(LauncherEndToEnd, TheLogIsPassedOnToTheUninstaller) {
    const Product& veded = kProducts[jx::kVeded];
    InstallAll();
    ASSERT_NO_FATAL_FAILURE(Launch(veded.launcherName, userProfile, "/log launcher.log"));
    ASSERT_NO_FATAL_FAILURE(AnswerQuestion(veded, IDYES));
    ASSERT_NO_FATAL_FAILURE(Finish());

    const std::vector<Mark> marks = Marks();
    ASSERT_EQ(marks.size(), 1u) << Describe(marks);
    std::string rest;
    EXPECT_EQ(Lower(ProgramOf(marks[0].commandLine, &rest)), Lower(copy));
    EXPECT_EQ(rest, " /log \"" + scratch + "\\launcher.log\"");
    EXPECT_EQ(jxtest::ReadTextFile(scratch + "\\launcher.log"),
              std::string("JXDelete: box \"") + veded.confirmCaption + "\": Are you sure? -> Yes\r\nJXDelete: exit code 0\r\n");
}

// ---- Unattended ("/quiet") ------------------------------------------------------------------------

// The switch is the confirmation: no question. The uninstaller's copy runs unattended too, with
// the channel to hand its code back; a stand-in hands none back and ends (as an uninstaller that
// fails early or crashes does), so the launcher waits for it and its exit code is the launcher's.
TEST_F(LauncherEndToEnd, QuietlyTheUninstallerRunsQuietlyAndItsCodeIsPassedOn) {
    const Product& veded = kProducts[jx::kVeded];
    InstallAll();
    const std::string mark = userProfile + "\\JXDelete" + kMarkExtension;
    for (const DWORD chosen : {0ul, 1618ul, 1603ul}) {
        SCOPED_TRACE("the uninstaller ends with " + std::to_string(chosen));
        DeleteFileA(mark.c_str());
        EXPECT_EQ(LaunchQuietly(veded.launcherName, {{"JX_STANDIN_EXIT_CODE", std::to_string(chosen)}}), chosen);
        EXPECT_TRUE(shown.empty()) << testing::PrintToString(shown);
        EXPECT_TRUE(jxtest::ReadTextFile(copy) == UninstallerOf(veded));
        const std::vector<Mark> marks = Marks();
        ASSERT_EQ(marks.size(), 1u) << "the launcher ended before its uninstaller; " << Describe(marks);
        std::string rest;
        EXPECT_EQ(Lower(ProgramOf(marks[0].commandLine, &rest)), Lower(copy));
        EXPECT_EQ(rest.rfind(" /quiet /handback ", 0), 0u) << rest;
    }
}

// The copy is made, but Windows cannot start it: the run failed, and nothing ran.
TEST_F(LauncherEndToEnd, QuietlyAnUninstallerThatCannotBeStartedFails) {
    const Product& veded = kProducts[jx::kVeded];
    InstallAll();
    jxtest::WriteTextFile(Folder(veded) + "\\" + veded.launcherUninstaller, "no program at all");
    EXPECT_EQ(LaunchQuietly(veded.launcherName), kFailed);
    EXPECT_TRUE(shown.empty()) << testing::PrintToString(shown);
    ExpectNothingStarted();
}

// A paused product is uninstalled from the package manager, where a user chooses: unattended,
// nothing starts, and the code says it was not done.
TEST_F(LauncherEndToEnd, QuietlyAPausedProductIsNotUninstalled) {
    const Product& veded = kProducts[jx::kVeded];
    InstallAllBut(jx::kVeded);
    Install(veded, false);
    EXPECT_EQ(LaunchQuietly(veded.launcherName), kFailed);
    EXPECT_TRUE(shown.empty()) << testing::PrintToString(shown);
    ExpectNothingStarted();
}

// ---- Products that are not installed: the package manager --------------------------------------

struct ManagerCase {
    const char* name;
    const char* fileName;
    int row;      // the product the name serves
    bool paused;  // paused rather than not installed at all
    bool othersInstalled;
    bool anotherUsers;  // the shared data folder's package manager was given to another user
    // Whether the shared data folder's package manager is the family's (this user's here) and,
    // where Veded keeps its copy, the same as that copy; without Veded its owner alone decides.
    bool opens;
};

void PrintTo(const ManagerCase& c, std::ostream* os) { *os << c.name; }

class LauncherPackageManager : public LauncherEndToEnd, public testing::WithParamInterface<ManagerCase> {};

TEST_P(LauncherPackageManager, OpensWithoutAQuestion) {
    const ManagerCase& c = GetParam();
    const Product& p = kProducts[c.row];
    if (c.othersInstalled) InstallAllBut(c.row);
    if (c.paused) Install(p, false);
    if (c.anotherUsers) {
        ASSERT_TRUE(jxtest::GiveToAnotherUser(packageManager));
    }
    ASSERT_NO_FATAL_FAILURE(Launch(c.fileName));
    ASSERT_NO_FATAL_FAILURE(Finish(c.opens ? kDone : kFailed));  // a question would keep it waiting

    if (c.opens) ExpectOnlyStarted(packageManager);
    else ExpectNothingStarted();
    EXPECT_FALSE(jxtest::Exists(copy));
    if (c.paused) {
        EXPECT_EQ(jxtest::RegGet(HKEY_LOCAL_MACHINE, ProductKey(p), "Installfolder1"), Folder(p));
        EXPECT_EQ(jxtest::RegGet(HKEY_LOCAL_MACHINE, ProductKey(p), "Installfolder"), "<missing>");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    States, LauncherPackageManager,
    testing::Values(ManagerCase{"PausedDode", "JXCalcDelete.exe", jx::kDode, true, true, false, true},
                    ManagerCase{"PausedTurbolizerUnderAForeignName", "Uninstall Turbolizer.exe", jx::kTurbolizer,
                                true, true, false, true},
                    ManagerCase{"DidaNotInstalled", "JXZeviDelete.exe", jx::kDida, false, true, false, true},
                    ManagerCase{"PausedVeded", "JXViruvDelete.exe", jx::kVeded, true, true, false, true},
                    ManagerCase{"AnotherUsersBesidePausedDode", "JXCalcDelete.exe", jx::kDode, true, true, true, false},
                    ManagerCase{"VededNotInstalledBesideTheOthers", "JXViruvDelete.exe", jx::kVeded, false, true,
                                false, true},
                    ManagerCase{"NothingInstalled", "JXViruvDelete.exe", jx::kVeded, false, false, false, true},
                    ManagerCase{"NothingInstalledAnotherUsers", "JXViruvDelete.exe", jx::kVeded, false, false, true,
                                false}),
    [](const testing::TestParamInfo<ManagerCase>& info) { return std::string(info.param.name); });
// clang-format on

// Any user may create files in the shared data folder: a program of the package manager's name
// there that is not the one the installer placed (unchangeable, so this user could not have
// replaced it either) is never started.
TEST_F(LauncherEndToEnd, AnotherUsersProgramInThePackageManagersPlaceIsNotStarted) {
    const Product& dida = kProducts[jx::kDida];
    InstallAllBut(jx::kDida);
    jxtest::WriteTextFile(packageManager, Program("another user's program"));
    jxtest::UnchangeableFile unchangeable(packageManager);
    ASSERT_TRUE(unchangeable.made());
    ASSERT_NO_FATAL_FAILURE(Launch(dida.launcherName));
    ASSERT_NO_FATAL_FAILURE(Finish(kFailed));

    ExpectNothingStarted();
    EXPECT_FALSE(jxtest::Exists(copy));
}

// ---- Not the family's uninstaller ------------------------------------------------------------------

// Whose the install folder's uninstaller, or a folder holding it, is: another user's, who may
// create files and folders in the shared data folder and replace anything in one they made.
enum class Foreign { Uninstaller, InstallFolder, MakerFolder };

struct ForeignCase {
    const char* name;
    Foreign whose;
    bool quiet;
};

void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

class LauncherForeignUninstaller : public LauncherEndToEnd, public testing::WithParamInterface<ForeignCase> {};

// A program planted under the uninstaller's name is neither copied nor started, with the switch
// or after Yes: the run failed, and the profile's older copy stays as it was.
TEST_P(LauncherForeignUninstaller, IsNeitherCopiedNorStarted) {
    const ForeignCase& c = GetParam();
    const Product& veded = kProducts[jx::kVeded];
    InstallAll();
    const std::string older = Program("an earlier uninstall's copy");
    jxtest::WriteTextFile(copy, older);
    const std::string planted = Folder(veded) + "\\" + veded.launcherUninstaller;
    jxtest::WriteTextFile(planted, Program("another user's program"));
    const std::string given = c.whose == Foreign::Uninstaller     ? planted
                              : c.whose == Foreign::InstallFolder ? Folder(veded)
                                                                  : Path("Products\\VORN");
    ASSERT_TRUE(jxtest::GiveToAnotherUser(given)) << given;

    if (c.quiet) {
        EXPECT_EQ(LaunchQuietly(veded.launcherName), kFailed);
        EXPECT_TRUE(shown.empty()) << testing::PrintToString(shown);
    } else {
        ASSERT_NO_FATAL_FAILURE(Launch(veded.launcherName));
        ASSERT_NO_FATAL_FAILURE(AnswerQuestion(veded, IDYES));
        ASSERT_NO_FATAL_FAILURE(Finish(kFailed));
    }
    ExpectNothingStarted();
    EXPECT_TRUE(jxtest::ReadTextFile(copy) == older) << "the profile's copy was written from the planted program";
    EXPECT_TRUE(jxtest::ReadTextFile(planted) == Program("another user's program"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Owners, LauncherForeignUninstaller,
    testing::Values(ForeignCase{"AnotherUsersUninstaller", Foreign::Uninstaller, false},
                    ForeignCase{"AnotherUsersUninstallerQuietly", Foreign::Uninstaller, true},
                    ForeignCase{"InTheInstallFolderOfAnotherUser", Foreign::InstallFolder, false},
                    ForeignCase{"InTheInstallFolderOfAnotherUserQuietly", Foreign::InstallFolder, true},
                    ForeignCase{"InTheMakerFolderOfAnotherUser", Foreign::MakerFolder, false},
                    ForeignCase{"InTheMakerFolderOfAnotherUserQuietly", Foreign::MakerFolder, true}),
    [](const testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---- Confirmed, but the copy cannot be made ------------------------------------------------------

// A folder path of exactly this length below the base folder, in components Windows accepts.
std::string FolderOfLength(const std::string& base, size_t length) {
    std::string folder = base;
    while (folder.size() + 1 < length) {
        const size_t room = length - folder.size() - 1;  // after the separator
        // Leave either nothing or room for one more separator and name.
        folder.push_back('\\');
        folder.append(room <= 100 ? room : (room == 101 ? 99 : 100), 'x');
    }
    EXPECT_EQ(folder.size(), length);
    return folder;
}

// A file at a path of any length, through the wide functions' long-path form ("\\?\").
std::wstring LongForm(const std::string& path) {
    std::wstring wide = L"\\\\?\\";
    for (char c : path) wide.push_back(static_cast<unsigned char>(c));
    return wide;
}
void WriteAnyLength(const std::string& path, const std::string& content) {
    HANDLE file = CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}
bool ExistsAnyLength(const std::string& path) {
    return GetFileAttributesW(LongForm(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

enum class Fault {
    UninstallerMissing,  // the install folder lacks the uninstaller
    FolderMissing,       // "Installfolder" names a folder that does not exist
    FolderTooLong,       // the uninstaller's path would not fit a Windows path
    ProfileTooLong,      // the copy's path would not fit a Windows path
    ProfileEmpty,        // USERPROFILE is set but empty
};

struct FaultCase {
    const char* name;
    Fault fault;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class LauncherFailedCopy : public LauncherEndToEnd, public testing::WithParamInterface<FaultCase> {};

// The user said Yes, but there is nothing to copy or nowhere to copy it to: nothing is started
// (neither an older copy nor a file whose path is a cut of the intended one), nothing is shown,
// and the profile folder keeps what it had.
TEST_P(LauncherFailedCopy, StartsNothingAndShowsNothing) {
    const FaultCase& c = GetParam();
    const Product& veded = kProducts[jx::kVeded];
    InstallAllBut(jx::kVeded);
    const std::string older = Program("an earlier uninstall's copy");
    jxtest::WriteTextFile(copy, older);
    std::string profile = userProfile;
    std::string folder = Folder(veded);
    std::vector<std::string> cutPaths;  // what a path cut at 255 or 259 characters would name

    switch (c.fault) {
    case Fault::UninstallerMissing:
        jxtest::MakeFolders(folder);
        break;
    case Fault::FolderMissing:
        folder = Path("Products\\VORN\\gone");
        break;
    case Fault::FolderTooLong: {
        // The folder exists and fits; only the uninstaller's name no longer does. Programs lie
        // where a cut path would point.
        folder = FolderOfLength(Path("Long"), MAX_PATH - 10);
        jxtest::MakeFolders(folder);
        const std::string full = folder + "\\" + veded.launcherUninstaller;
        for (size_t cut : {size_t{255}, size_t{MAX_PATH - 1}}) {
            cutPaths.push_back(full.substr(0, cut));
            jxtest::WriteTextFile(cutPaths.back(), Program("a cut path"));
        }
        break;
    }
    case Fault::ProfileTooLong:
        profile = FolderOfLength(Path("LongProfile"), MAX_PATH - 8);
        jxtest::MakeFolders(profile);
        break;
    case Fault::ProfileEmpty:
        profile.clear();
        break;
    }
    const bool uninstallerThere = c.fault != Fault::FolderMissing && c.fault != Fault::UninstallerMissing;
    // The uninstaller of the over-long folder is written through the long-path form, as a program
    // that knows such paths would have put it there.
    const std::string uninstaller = folder + "\\" + veded.launcherUninstaller;
    if (uninstallerThere) {
        jxtest::MakeFolders(folder);
        WriteAnyLength(uninstaller, UninstallerOf(veded));
    }
    // The world is as the case says: only the fault keeps the copy from being made.
    ASSERT_EQ(ExistsAnyLength(uninstaller), uninstallerThere);
    if (!profile.empty()) {
        ASSERT_TRUE(jxtest::Exists(profile)) << profile;
    }
    for (const std::string& cut : cutPaths) ASSERT_TRUE(jxtest::Exists(cut)) << cut;
    jxtest::RegSet(HKEY_LOCAL_MACHINE, ProductKey(veded), "Installfolder", folder);
    const std::string driveRootCopy = scratch.substr(0, 2) + "\\" + kCopyName;
    ASSERT_FALSE(jxtest::Exists(driveRootCopy)) << "left over from elsewhere";

    ASSERT_NO_FATAL_FAILURE(Launch(veded.launcherName, profile));
    ASSERT_NO_FATAL_FAILURE(AnswerQuestion(veded, IDYES));
    ASSERT_NO_FATAL_FAILURE(Finish(kFailed));  // a further box would keep it waiting

    ExpectNothingStarted();
    EXPECT_TRUE(jxtest::ReadTextFile(copy) == older) << "the older copy was replaced";
    if (profile != userProfile) {
        EXPECT_FALSE(jxtest::Exists(driveRootCopy)) << "an empty profile folder is not the drive's root";
        // A launcher that got it wrong must not spoil the next case.
        DeleteFileA(driveRootCopy.c_str());
        DeleteFileA((scratch.substr(0, 2) + "\\JXDelete" + kMarkExtension).c_str());
        if (!profile.empty()) {
            EXPECT_TRUE(FilesIn(profile).empty()) << testing::PrintToString(FilesIn(profile));
        }
    }
    for (const std::string& cut : cutPaths) EXPECT_TRUE(jxtest::ReadTextFile(cut) == Program("a cut path")) << cut;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Faults, LauncherFailedCopy,
    testing::Values(FaultCase{"UninstallerMissing", Fault::UninstallerMissing},
                    FaultCase{"InstallFolderMissing", Fault::FolderMissing},
                    FaultCase{"InstallFolderTooLong", Fault::FolderTooLong},
                    FaultCase{"ProfileFolderTooLong", Fault::ProfileTooLong},
                    FaultCase{"ProfileFolderEmpty", Fault::ProfileEmpty}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
