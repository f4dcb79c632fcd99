// The uninstall launcher on hostile machines: the real JXDelete.exe under Dode's launcher name,
// started from a start-menu folder, on machines with damaged settings, odd environments and a
// damaged diagnostics switch file. The robot says Yes to the question; the uninstaller and the
// package manager are stand-ins. Every case then checks the promise of hostile_world.h.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "catalog.h"
#include "child_processes.h"
#include "hostile_world.h"

namespace {

using jx::kProducts;
using jx::Product;
using namespace hostile;

constexpr DWORD kRunTimeoutMs = robot::kProgramTimeoutMs;
const std::vector<std::string> kTexts = {"Are you sure?"};

// Declared ahead because Case and the fixture need each other: the arrange function takes the
// fixture by reference, and the fixture is parameterised with Case.
class HostileLauncher;
struct Case {
    // Becomes the last part of the test's name, so it must be unique in the whole table and hold
    // only letters, digits and underscores.
    std::string name;
    std::function<void(HostileLauncher&)> arrange;
};
// GoogleTest finds this by argument lookup and shows the case's name in its messages; without it a
// Case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// SetUp builds an undamaged Dode installation and a start-menu folder with the launcher in it. The
// case's arrange function then spoils one part of that through the public members, and the test
// body reads those members back when it starts the launcher and compares folders. A row that
// changes only the environment therefore still runs against a good Installfolder.
class HostileLauncher : public jxtest::CleanWorld, public testing::WithParamInterface<Case> {
public:
    // The table: built here, so that its rows may arrange the world's protected parts.
    static std::vector<Case> AllCases();
    const Product& dode = kProducts[jx::kDode];
    std::string Folder() const { return Path("Products\\VORN\\Dode"); }
    std::string DodeKey() const { return std::string("Software\\VORN\\") + dode.key; }
    // Type and bytes are passed separately so that a row can make them disagree, such as a
    // folder's text stored as REG_BINARY.
    void DodeFolderRaw(DWORD type, const std::string& bytes) {
        RegSetRaw(HKEY_LOCAL_MACHINE, DodeKey(), "Installfolder", type, bytes);
    }
    void DodeFolder(const std::string& text) { DodeFolderRaw(REG_SZ, WithZero(text)); }
    // Also registers the parent folder, whose listing the test takes after arranging and compares
    // after the run, so a file written to a shortened path shows up there.
    std::string Overlong() {
        const std::string parent = Path("Long");
        jxtest::MakeFolders(parent);
        untouchedFolders.push_back(parent);
        return jxtest::OverlongPath(parent);
    }

    Env environment;
    std::vector<std::string> untouchedFolders;
    // Belongs to the fixture once a row sets it: it stays open during the run and TearDown closes
    // it. Null means nothing is held.
    HANDLE lockedSwitch = nullptr;
    bool twoCopies = false;

protected:
    void SetUp() override {
        CleanWorld::SetUp();
        robot::ReportToGoogleTest();
        // The system starts the desktop's own process for the first program that needs the
        // desktop; under Wine that process would be counted as started by the first launcher.
        GetDesktopWindow();
        const std::string standin = jxtest::ToolsFolder() + "\\standin.exe";
        const std::string sharedData = allUsers + "\\Application Data";
        jxtest::MakeFolders(sharedData);
        ASSERT_TRUE(CopyFileA(standin.c_str(), (sharedData + "\\" + jx::kPackageManagerExe).c_str(), FALSE));
        jxtest::MakeFolders(Folder());
        ASSERT_TRUE(CopyFileA(standin.c_str(), (Folder() + "\\" + dode.launcherUninstaller).c_str(), FALSE));
        jxtest::WriteTextFile(Folder() + "\\" + dode.addin, dode.addin);
        // The good value comes first; rows overwrite it, delete it or leave it alone.
        jxtest::RegSet(HKEY_LOCAL_MACHINE, DodeKey(), "Installfolder", Folder());
        programFolder = Path("Start Menu");
        jxtest::MakeFolders(programFolder);
        program = programFolder + "\\" + dode.launcherName;
        ASSERT_TRUE(CopyFileA((jxtest::DeliverablesFolder() + "\\JXDelete.exe").c_str(), program.c_str(), FALSE));
    }
    void TearDown() override {
        // Both launchers are stopped first, so that neither can start another program while the
        // wait below runs.
        app.Kill();
        second.Kill();
        if (lockedSwitch) CloseHandle(lockedSwitch);
        // What the launcher started ends before the scratch folder goes.
        robot::Poll([&] { return ChildrenEnded(); }, kRunTimeoutMs);
        CleanWorld::TearDown();
    }

    // Every program the launchers started has ended.
    bool ChildrenEnded() const {
        // A process that was never started has id 0 and is skipped, which is the case for the
        // second one unless a row asks for two copies.
        for (const robot::Process* p : {&app, &second})
            if (p->id() && jxtest::ChildRunning(p->id())) return false;
        return true;
    }

    RootLeftovers rootLeftovers;  // made before SetUp, gone after TearDown
    robot::Process app, second;
    std::string programFolder, program;
};

TEST_P(HostileLauncher, KeepsThePromise) {
    GetParam().arrange(*this);
    // A fatal failure inside arrange returns only from the function it happened in, so the test
    // has to stop here itself.
    if (HasFatalFailure()) return;
    Sentinels sentinels;
    sentinels.PlaceEverywhere({userProfile, programFolder});
    // Taken after arranging, so that only what the launcher does counts as a change.
    const std::set<std::string> addinsBefore = AddinsIn({Folder()});
    std::map<std::string, std::set<std::string>> listings;
    for (const auto& folder : untouchedFolders) listings[folder] = jxtest::Listing(folder);

    Player player;
    const std::vector<robot::Process*> copies = Copies(app, second, twoCopies);
    ASSERT_NO_FATAL_FAILURE(StartCopies(copies, program, scratch, environment));
    PlayToCleanEnd(copies, player, kTexts, kRunTimeoutMs);
    EXPECT_TRUE(robot::Poll([&] { return ChildrenEnded(); }, kRunTimeoutMs)) << "what the launcher started still runs";

    const std::set<std::string> addinsAfter = AddinsIn({Folder()});
    // Checked in one direction: a missing add-in fails the case, an additional one does not.
    for (const auto& addin : addinsBefore) EXPECT_TRUE(addinsAfter.count(addin)) << "add-in lost: " << addin;
    sentinels.ExpectUntouched();
    for (const auto& [folder, listing] : listings)
        EXPECT_EQ(jxtest::Listing(folder), listing) << "something appeared where an over-long path was cut: " << folder;
}

using H = HostileLauncher;

// The rows are built before any fixture exists, so each path is worked out inside its lambda, when
// the test calls it with a world already set up.
std::vector<Case> H::AllCases() {
    std::vector<Case> cases = {
        {"InstallfolderAsNumber", [](H& h) { h.DodeFolderRaw(REG_DWORD, Dword(42)); }},
        {"InstallfolderAsTextList",
         [](H& h) {
             // The list's first entry is the correct folder and its second is a drive root.
             h.DodeFolderRaw(REG_MULTI_SZ, MultiText({h.Folder(), "C:\\"}));
         }},
        {"InstallfolderAsBinary", [](H& h) { h.DodeFolderRaw(REG_BINARY, h.Folder()); }},
        {"TextWithoutItsZero", [](H& h) { h.DodeFolderRaw(REG_SZ, h.Folder()); }},
        {"Text64KiB", [](H& h) { h.DodeFolder(std::string(64 * 1024, 'a')); }},
        {"InstallfolderRelative", [](H& h) { h.DodeFolder("Products\\VORN\\Dode"); }},
        {"InstallfolderDriveRoot", [](H& h) { h.DodeFolder("C:\\"); }},
        {"InstallfolderBackslashOnly", [](H& h) { h.DodeFolder("\\"); }},
        {"InstallfolderForwardSlashes",
         [](H& h) {
             std::string folder = h.Folder();
             for (char& ch : folder)
                 if (ch == '\\') ch = '/';
             h.DodeFolder(folder);
         }},
        {"InstallfolderTrailingBackslash", [](H& h) { h.DodeFolder(h.Folder() + "\\"); }},
        {"InstallfolderUncToNoServer", [](H& h) { h.DodeFolder("\\\\noserver-jx\\share\\VORN\\Dode"); }},
        {"InstallfolderOverlong", [](H& h) { h.DodeFolder(h.Overlong()); }},
        {"InstallfolderNamesAFile", [](H& h) { h.DodeFolder(h.Folder() + "\\" + h.dode.launcherUninstaller); }},
        {"InstallfolderAndInstallfolder1BothSet",
         [](H& h) { jxtest::RegSet(HKEY_LOCAL_MACHINE, h.DodeKey(), "Installfolder1", h.Folder()); }},
        {"OnlyInstalledMarked",
         [](H& h) {
             // Removes the value SetUp wrote, leaving the product marked as installed with no
             // folder to go with it.
             DeleteValue(h.DodeKey(), "Installfolder");
             jxtest::RegSet(HKEY_LOCAL_MACHINE, h.DodeKey(), "Installed", "03/14/2024");
         }},
        {"ProductKeyWithNoValues",
         [](H& h) {
             // Deleting the tree takes the key along with its values, so the key has to be made
             // again, empty.
             jxtest::DeleteRegTree(HKEY_LOCAL_MACHINE, h.DodeKey());
             EmptyKey(h.DodeKey());
         }},
        {"TwoCopiesAtOnce", [](H& h) { h.twoCopies = true; }},
    };
    // The scratch folder is handed over as a function because its path is known only once a test's
    // world exists.
    for (auto& [name, arrange] : EnvironmentDamage<H>([](H& h) { return h.scratch; })) cases.push_back({name, arrange});
    for (auto& [name, arrange] : SwitchDamage<H>([](H& h) { return h.scratch; })) cases.push_back({name, arrange});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(JXDelete, HostileLauncher, testing::ValuesIn(H::AllCases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The constructor of this global object runs during static initialisation, so the report is
// installed before the first test starts.
struct ReportInstaller {
    ReportInstaller() { InstallReport("JXDelete"); }
} g_report;

}  // namespace
