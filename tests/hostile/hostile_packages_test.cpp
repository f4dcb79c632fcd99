// The package manager on hostile machines: the real JXPackages.exe, started as a user starts it
// (or by a caller of the automatic pass), on machines with damaged settings, odd environments,
// locked or missing folders and an unfriendly Excel. Interactively the robot pauses and
// re-activates the damaged product, asks to go back to Excel and closes the window as a person
// does; unattended the pass must end by itself. Every case then checks the promise of
// hostile_world.h.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog.h"
#include "double_control.h"
#include "excel_world.h"
#include "hostile_world.h"

namespace {

using jx::kProducts;
using jx::Product;
using namespace hostile;

constexpr DWORD kWindowTimeoutMs = robot::kProgramTimeoutMs;
constexpr DWORD kRunTimeoutMs = 45000;
constexpr DWORD kQuietMs = 1200;  // how long the window must stay idle before the next click
constexpr DWORD kPassMs = 12000;  // an automatic pass ends well within this

// clang-format off
const std::vector<std::string> kTexts = {
    "Close Excel First", "Excel already Open", "Unable to Identify valid Excel Version", "Failed Autowrap",
    "CoCreateInstance() for \"Excel.Application\" failed. Err=*",
    "Visit Web Site for Information on Using VORN Add-ins with Excel 2007",
    // A pause whose add-in stays where Excel loads it (read-only there) is refused, not reported done.
    "* is active for every user of this computer. Only an administrator can pause it."};
// clang-format on

// Interactive: the robot plays the user. Automatic: a valid request, the pass ends by itself.
// Requested: a request the program may not take as one; then its window waits for the user, who
// closes it.
enum class Mode { Interactive, Automatic, Requested };

class HostilePackages;

struct Case {
    std::string name;
    std::function<void(HostilePackages&)> arrange;
    Mode mode = Mode::Interactive;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The damaged product is Dode ("JXCalc", "jxcalc.xla"): active, beside active Zadavo, paused
// Vurev and active Veded.
class HostilePackages : public jxtest::OfficeWorld, public testing::WithParamInterface<Case> {
public:
    // The table: built here, so that its rows may arrange the world's protected parts.
    static std::vector<Case> AllCases();
    const Product& dode = kProducts[jx::kDode];
    std::string Folder(const Product& p) const { return Path(std::string("Family\\VORN\\") + p.name); }
    std::string DodeKey() const { return std::string("Software\\VORN\\") + dode.key; }

    Env environment;                            // changes to the program's environment
    std::vector<std::string> addinPlaces;       // extra folders where an add-in may end up
    std::vector<std::string> untouchedFolders;  // folders whose listing must not change
    std::unique_ptr<exceldouble::RunningExcel> runningExcel;
    std::vector<std::string> heldFiles;  // files the running Excel holds open
    HANDLE lockedSwitch = nullptr;
    bool twoCopies = false;

    void Automatic(const std::string& mode, const std::string& package, const std::string& returnFile) {
        jxtest::RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN", "AutoPause", mode);
        jxtest::RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN", "AutoPackage", package);
        jxtest::RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN", "ReturnFile", returnFile);
    }
    void DodeFolderRaw(DWORD type, const std::string& bytes) {
        RegSetRaw(HKEY_LOCAL_MACHINE, DodeKey(), "Installfolder", type, bytes);
    }
    void DodeFolder(const std::string& text) { DodeFolderRaw(REG_SZ, WithZero(text)); }
    // An over-long folder inside a folder of its own, whose listing must stay as it was.
    std::string Overlong() {
        const std::string parent = Path("Long");
        jxtest::MakeFolders(parent);
        untouchedFolders.push_back(parent);
        return jxtest::OverlongPath(parent);
    }

protected:
    void SetUp() override {
        OfficeWorld::SetUp();
        robot::ReportToGoogleTest();
        std::vector<exceldouble::Bar> bars;
        for (const char* name : {"JX-Excel", "JX-Vurev", "JX-Veded", "File", "Standard"})
            bars.push_back(exceldouble::Bar::Named(name));
        exceldouble::SeedState(bars);
        exceldouble::ClearCallLog();
        Seed(kProducts[jx::kZadavo], true, {jx::kCommonAddin});
        Seed(dode, true, {jx::kCommonAddin});
        Seed(kProducts[jx::kVurev], false, {"jxchartrange.xla"});
        Seed(kProducts[jx::kVeded], true, {});
        jxtest::WriteTextFile(InExcelStart(jx::kCommonAddin), "common add-in");
        jxtest::WriteTextFile(InUserStart(jx::kCommonAddin), "common add-in");
        // The program runs from a folder of its own, so that files can be placed beside it.
        programFolder = Path("Program");
        jxtest::MakeFolders(programFolder);
        program = programFolder + "\\" + jx::kPackageManagerExe;
        ASSERT_TRUE(
            CopyFileA((jxtest::DeliverablesFolder() + "\\" + jx::kPackageManagerExe).c_str(), program.c_str(), FALSE));
    }

    void TearDown() override {
        app.Kill();
        second.Kill();
        runningExcel.reset();
        if (lockedSwitch) CloseHandle(lockedSwitch);
        for (const std::string& folder : {excelStartUp, userXLStart, Folder(dode)}) {
            SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
            for (const auto& name : AddinsIn({folder}))
                SetFileAttributesA((folder + "\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        OfficeWorld::TearDown();
    }

    void Seed(const Product& p, bool active, const std::vector<std::string>& extra) {
        const std::string folder = Folder(p);
        jxtest::MakeFolders(folder);
        std::vector<std::string> files = {p.addin, p.demoWorkbook};
        files.insert(files.end(), extra.begin(), extra.end());
        for (const auto& file : files) jxtest::WriteTextFile(folder + "\\" + file, file);
        jxtest::RegSet(HKEY_LOCAL_MACHINE, std::string("Software\\VORN\\") + p.key,
                       active ? "Installfolder" : "Installfolder1", folder);
        if (active) {
            jxtest::WriteTextFile(InExcelStart(p.addin), p.addin);
            jxtest::WriteTextFile(InUserStart(p.addin), p.addin);
        }
    }

    std::vector<std::string> AddinFolders() const {
        std::vector<std::string> folders = {excelStartUp, userXLStart};
        for (const auto& p : kProducts) folders.push_back(Folder(p));
        folders.insert(folders.end(), addinPlaces.begin(), addinPlaces.end());
        return folders;
    }

    // Idle: no box, no progress window, and the window's thread answers at once.
    bool Idle() const {
        if (!app.Running()) return true;
        if (!robot::Boxes(app.id()).empty() || robot::FindDialog(app.id(), "")) return false;
        DWORD_PTR result;
        return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &result) != 0;
    }
    // Plays the user until the window has stayed idle for a while (or the program ended).
    void PlayUntilIdle(Player& player) {
        DWORD idleSince = 0;
        ASSERT_TRUE(PlayUntil(
            {&app}, player,
            [&] {
                if (!app.Running()) return true;
                if (!Idle()) return (idleSince = 0), false;
                if (!idleSince) idleSince = GetTickCount();
                return GetTickCount() - idleSince >= kQuietMs;
            },
            kRunTimeoutMs))
            << robot::Describe(app.id());
    }
    void ClickIfUsable(Player& player, int id) {
        if (!app.Running() || !robot::Control(window, id) || !IsWindowEnabled(robot::Control(window, id)) ||
            !IsWindowVisible(robot::Control(window, id)))
            return;
        robot::Click(window, id);
        PlayUntilIdle(player);
    }

    RootLeftovers rootLeftovers;  // made before SetUp, gone after TearDown
    robot::Process app, second;
    HWND window = nullptr;
    std::string programFolder, program;
};

TEST_P(HostilePackages, KeepsThePromise) {
    const Case& c = GetParam();
    c.arrange(*this);
    if (HasFatalFailure()) return;
    Sentinels sentinels;
    sentinels.PlaceEverywhere({userProfile, programFolder});
    const std::set<std::string> addinsBefore = AddinsIn(AddinFolders());
    std::map<std::string, std::set<std::string>> listings;
    for (const auto& folder : untouchedFolders) listings[folder] = jxtest::Listing(folder);
    if (!heldFiles.empty() || runningExcel) {
        if (!runningExcel) runningExcel = std::make_unique<exceldouble::RunningExcel>(heldFiles);
        ASSERT_TRUE(runningExcel->ready()) << runningExcel->error();
    }

    Player player;
    const std::vector<robot::Process*> copies = Copies(app, second, twoCopies);
    ASSERT_NO_FATAL_FAILURE(StartCopies(copies, program, scratch, environment));

    if (c.mode == Mode::Automatic) {
        EXPECT_TRUE(PlayUntilAllEnded(copies, player, kRunTimeoutMs)) << robot::Describe(app.id());
    } else if (c.mode == Mode::Requested) {
        // A pass ends within seconds; a program still running after that waits for the user in its
        // window, which a busy machine may take a while longer to show.
        if (!PlayUntil(
                copies, player, [&] { return !app.Running(); }, kPassMs)) {
            ASSERT_TRUE(PlayUntil(
                copies, player,
                [&] {
                    window = robot::FindDialog(app.id(), jx::kMainWindowTitle);
                    return window != nullptr || !app.Running();
                },
                kWindowTimeoutMs))
                << robot::Describe(app.id());
            if (window) {
                ASSERT_NO_FATAL_FAILURE(PlayUntilIdle(player));
                if (app.Running()) robot::Close(window);
            }
        }
        EXPECT_TRUE(PlayUntil(
            {&app}, player, [&] { return !app.Running(); }, kRunTimeoutMs));
    } else {
        // The window of one copy; a second copy ends by itself.
        ASSERT_TRUE(PlayUntil(
            copies, player,
            [&] {
                window = robot::FindDialog(app.id(), jx::kMainWindowTitle);
                if (!window && twoCopies) window = robot::FindDialog(second.id(), jx::kMainWindowTitle);
                return window != nullptr;
            },
            kWindowTimeoutMs))
            << "no window: " << robot::Describe(app.id());
        if (twoCopies && window && robot::FindDialog(second.id(), jx::kMainWindowTitle) == window)
            std::swap(app, second);
        if (twoCopies) {
            EXPECT_TRUE(PlayUntil(
                {&second}, player, [&] { return !second.Running(); }, kRunTimeoutMs))
                << "the second copy keeps running";
        }
        ASSERT_NO_FATAL_FAILURE(PlayUntilIdle(player));
        ASSERT_NO_FATAL_FAILURE(ClickIfUsable(player, dode.checkId));
        ASSERT_NO_FATAL_FAILURE(ClickIfUsable(player, dode.checkId));
        ASSERT_NO_FATAL_FAILURE(ClickIfUsable(player, 1023));  // Back to Excel
        if (app.Running()) robot::Close(window);
        EXPECT_TRUE(PlayUntil(
            {&app}, player, [&] { return !app.Running(); }, kRunTimeoutMs));
    }
    ExpectCleanEnds(copies, player, kTexts, kRunTimeoutMs);
    runningExcel.reset();

    const std::set<std::string> addinsAfter = AddinsIn(AddinFolders());
    for (const auto& addin : addinsBefore) EXPECT_TRUE(addinsAfter.count(addin)) << "add-in lost: " << addin;
    sentinels.ExpectUntouched();
    for (const auto& [folder, listing] : listings)
        EXPECT_EQ(jxtest::Listing(folder), listing) << "something appeared where an over-long path was cut: " << folder;
}

// Cases -------------------------------------------------------------------------------------------

using H = HostilePackages;
const Mode kAuto = Mode::Automatic;

Case Interactive(std::string name, std::function<void(H&)> arrange) {
    return {name, std::move(arrange), Mode::Interactive};
}
Case Unattended(std::string name, std::function<void(H&)> arrange) { return {name, std::move(arrange), kAuto}; }
Case Requested(std::string name, std::function<void(H&)> arrange) {
    return {name, std::move(arrange), Mode::Requested};
}

// The same damage seen both interactively and by an automatic pass that toggles Dode.
std::vector<Case> Both(const std::string& name, std::function<void(H&)> arrange) {
    return {Interactive(name, arrange), Unattended(std::string(name) + "Unattended", [arrange](H& h) {
                arrange(h);
                h.Automatic("1", "JXCalc", "");
            })};
}

std::vector<Case> H::AllCases() {
    std::vector<Case> cases;
    const auto add = [&](std::vector<Case> more) { cases.insert(cases.end(), more.begin(), more.end()); };
    const auto one = [&](Case c) { cases.push_back(std::move(c)); };

    // Settings of the wrong type.
    add(Both("InstallfolderAsNumber", [](H& h) { h.DodeFolderRaw(REG_DWORD, Dword(42)); }));
    add(Both("InstallfolderAsTextList", [](H& h) {
        h.DodeFolderRaw(REG_MULTI_SZ, MultiText({h.Folder(h.dode), "C:\\"}));
    }));
    add(Both("InstallfolderAsBinary", [](H& h) { h.DodeFolderRaw(REG_BINARY, h.Folder(h.dode)); }));
    one(Requested("AutoPauseAsNumber", [](H& h) {
        h.Automatic("", "JXCalc", "");
        RegSetRaw(HKEY_LOCAL_MACHINE, "Software\\VORN", "AutoPause", REG_DWORD, Dword(1));
    }));
    one(Interactive("ExcelFolderAsNumber",
                    [](H&) { RegSetRaw(HKEY_LOCAL_MACHINE, "Software\\VORN", "ExcelFolder", REG_DWORD, Dword(12)); }));

    // Settings of the wrong shape.
    add(Both("TextWithoutItsZero", [](H& h) { h.DodeFolderRaw(REG_SZ, h.Folder(h.dode)); }));
    add(Both("Text64KiB", [](H& h) { h.DodeFolder(std::string(64 * 1024, 'a')); }));
    add(Both("InstallfolderRelative", [](H& h) {
        h.DodeFolder("Family\\VORN\\Dode");
        h.addinPlaces.push_back(h.Path("Family\\VORN\\Dode"));
    }));
    add(Both("InstallfolderDriveRoot", [](H& h) {
        h.DodeFolder("C:\\");
        h.addinPlaces.push_back("C:");
    }));
    add(Both("InstallfolderBackslashOnly", [](H& h) {
        h.DodeFolder("\\");
        h.addinPlaces.push_back("C:");
    }));
    add(Both("InstallfolderForwardSlashes", [](H& h) {
        std::string folder = h.Folder(h.dode);
        for (char& ch : folder)
            if (ch == '\\') ch = '/';
        h.DodeFolder(folder);
    }));
    add(Both("InstallfolderTrailingBackslash", [](H& h) { h.DodeFolder(h.Folder(h.dode) + "\\"); }));
    add(Both("InstallfolderUncToNoServer", [](H& h) { h.DodeFolder("\\\\noserver-jx\\share\\VORN\\Dode"); }));
    add(Both("InstallfolderOverlong", [](H& h) { h.DodeFolder(h.Overlong()); }));
    add(Both("InstallfolderNamesAFile", [](H& h) {
        const std::string file = h.Path("Family\\a file");
        jxtest::WriteTextFile(file, "not a folder");
        h.DodeFolder(file);
    }));

    // Both values, neither, an empty key.
    add(Both("InstallfolderAndInstallfolder1BothSet",
             [](H& h) { jxtest::RegSet(HKEY_LOCAL_MACHINE, h.DodeKey(), "Installfolder1", h.Folder(h.dode)); }));
    add(Both("OnlyInstalledMarked", [](H& h) {
        DeleteValue(h.DodeKey(), "Installfolder");
        jxtest::RegSet(HKEY_LOCAL_MACHINE, h.DodeKey(), "Installed", "03/14/2024");
    }));
    add(Both("ProductKeyWithNoValues", [](H& h) {
        jxtest::DeleteRegTree(HKEY_LOCAL_MACHINE, h.DodeKey());
        EmptyKey(h.DodeKey());
    }));

    // The automatic request.
    one(Requested("AutoPauseText", [](H& h) { h.Automatic("abc", "JXCalc", ""); }));
    one(Requested("AutoPauseMinusOne", [](H& h) { h.Automatic("-1", "JXCalc", ""); }));
    one(Requested("AutoPauseHuge", [](H& h) { h.Automatic("99999999999", "JXCalc", ""); }));
    one(Unattended("AutoPackageUnknown", [](H& h) { h.Automatic("1", "JXNothing", ""); }));
    one(Unattended("AutoPackageOtherCase", [](H& h) { h.Automatic("1", "jxcalc", ""); }));
    one(Unattended("ReturnFileNamesNothing", [](H& h) { h.Automatic("1", "JXCalc", h.Path("gone.xls")); }));
    one(Unattended("ReturnFileIsAFolder", [](H& h) {
        jxtest::MakeFolders(h.Path("Books"));
        h.Automatic("1", "JXCalc", h.Path("Books"));
    }));
    one(Unattended("ReturnFileOverlong", [](H& h) { h.Automatic("1", "JXCalc", h.Overlong()); }));

    // The environment.
    for (auto& [name, arrange] : EnvironmentDamage<H>([](H& h) { return h.scratch; })) add(Both(name, arrange));

    // Folders.
    add(Both("ExcelStartupReadOnly", [](H& h) { MakeReadOnly(h.excelStartUp); }));
    add(Both("ExcelStartupMissing", [](H& h) {
        for (const auto& name : AddinsIn({h.excelStartUp})) DeleteFileA((h.excelStartUp + "\\" + name).c_str());
        RemoveDirectoryA(h.excelStartUp.c_str());
    }));
    add(Both("ProductFolderMissing", [](H& h) {
        for (const auto& name : AddinsIn({h.Folder(h.dode)})) DeleteFileA((h.Folder(h.dode) + "\\" + name).c_str());
        DeleteFileA((h.Folder(h.dode) + "\\JX-Dode.xls").c_str());
        RemoveDirectoryA(h.Folder(h.dode).c_str());
    }));
    add(Both("ProductFolderReadOnly", [](H& h) {
        MakeReadOnly(h.Folder(h.dode) + "\\jxcalc.xla");
        MakeReadOnly(h.Folder(h.dode));
    }));
    add(Both("AddinsReadOnlyInStartup", [](H& h) {
        for (const auto& folder : {h.excelStartUp, h.userXLStart})
            for (const auto& name : AddinsIn({folder})) MakeReadOnly(folder + "\\" + name);
    }));

    // Excel.
    one(Interactive("ExcelRefusesCreation", [](H&) { SetEnvironmentVariableA("JX_EXCEL_DOUBLE_REFUSE", "80080005"); }));
    one(Interactive("ExcelDoesNotKnowAMember",
                    [](H&) { SetEnvironmentVariableA("JX_EXCEL_DOUBLE_UNKNOWN", "Reset"); }));
    add(Both("ExcelRunning", [](H& h) { h.runningExcel = std::make_unique<exceldouble::RunningExcel>(); }));
    add(Both("ExcelHoldsTheAddin", [](H& h) {
        h.heldFiles = {h.InExcelStart("jxcalc.xla"), h.InUserStart("jxcalc.xla")};
    }));

    // The diagnostics switch file.
    for (auto& [name, arrange] : SwitchDamage<H>([](H& h) { return h.scratch; })) one(Interactive(name, arrange));

    // Two copies at once.
    one(Interactive("TwoCopiesAtOnce", [](H& h) { h.twoCopies = true; }));
    one(Unattended("TwoCopiesAtOnceUnattended", [](H& h) {
        h.twoCopies = true;
        h.Automatic("1", "JXCalc", "");
    }));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(JXPackages, HostilePackages, testing::ValuesIn(H::AllCases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

struct ReportInstaller {
    ReportInstaller() { InstallReport("JXPackages"); }
} g_report;

}  // namespace
