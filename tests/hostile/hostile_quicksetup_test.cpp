// The Veded installer on hostile machines: the real JXViruvSetup.exe with JXStats1.dll beside it,
// started from a Veded source folder, on machines with damaged Veded settings, odd environments,
// locked or missing start-up folders and a running Excel. Dode is installed and active: its
// add-in and the common add-in must survive the install. The robot says Yes to the questions
// (No after it was asked too often). Every case then checks the promise of hostile_world.h.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog.h"
#include "double_control.h"
#include "hostile_world.h"
#include "quicksetup_world.h"

namespace {

using namespace hostile;

constexpr DWORD kRunTimeoutMs = 60000;
const char* const kVededKey = "Software\\VORN\\JXViruv";
// clang-format off
const std::vector<std::string> kTexts = {
    "Excel is open - close Excel and click 'Yes' to Install!", "Unable to Identify valid Excel Version",
    "Not able to Install in the designated folder", "Folder * can not be used",
    "Visit Web Site for Information on Using VORN Add-ins with Excel 2007"};
// clang-format on

class HostileQuicksetup;
// One row of the table. The name becomes the suffix of the Google Test name, so it must be unique
// and hold only letters, digits and underscores. The arrange step runs inside the test body, after
// SetUp and before the installer starts.
struct Case {
    std::string name;
    std::function<void(HostileQuicksetup&)> arrange;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each row gets a fresh fixture: SetUp builds the healthy machine with Dode on it, the row's
// arrange step damages it, and TearDown must undo that damage whatever the row did. The members
// that arrange steps set are therefore plain state, read by the test body only after arrange has
// returned.
class HostileQuicksetup : public jxtest::VededWorld, public testing::WithParamInterface<Case> {
public:
    // The table: built here, so that its rows may arrange the world's protected parts.
    static std::vector<Case> AllCases();
    // Veded installed before, its folder recorded as given.
    void VededFolderRaw(DWORD type, const std::string& bytes) {
        // Type and bytes are passed separately so that they may disagree, as when REG_SZ is given
        // a path without its closing zero.
        RegSetRaw(HKEY_LOCAL_MACHINE, kVededKey, "Installfolder", type, bytes);
    }
    void VededFolder(const std::string& text) { VededFolderRaw(REG_SZ, WithZero(text)); }
    std::string Excel12Startup() const { return excel12 + "\\XLStart"; }
    std::string DodeFolder() const { return Path("Family\\VORN\\Dode"); }

    Env environment;
    std::unique_ptr<exceldouble::RunningExcel> runningExcel;
    // Belongs to the fixture once set: TearDown closes it before removing the source folder, since
    // an open handle can keep a file from being deleted.
    HANDLE lockedSwitch = nullptr;
    bool twoCopies = false;

protected:
    void SetUp() override {
        VededWorld::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // steps below would run on a half-made world.
        if (HasFatalFailure()) return;
        robot::ReportToGoogleTest();
        for (const char* file : {"JXViruvSetup.exe", "JXStats1.dll"})
            ASSERT_TRUE(
                CopyFileA((jxtest::DeliverablesFolder() + "\\" + file).c_str(), (source + "\\" + file).c_str(), FALSE))
                << file;
        const jx::Product& dode = jx::kProducts[jx::kDode];
        jxtest::MakeFolders(DodeFolder());
        jxtest::MakeFolders(userXLStart);
        jxtest::RegSet(HKEY_LOCAL_MACHINE, std::string("Software\\VORN\\") + dode.key, "Installfolder", DodeFolder());
        // Two files in three folders make six, each holding its own name as text.
        for (const std::string& file : {std::string(dode.addin), std::string(jx::kCommonAddin)}) {
            jxtest::WriteTextFile(DodeFolder() + "\\" + file, file);
            jxtest::WriteTextFile(Excel12Startup() + "\\" + file, file);
            jxtest::WriteTextFile(userXLStart + "\\" + file, file);
        }
    }
    // The order matters: programs end first, then handles close, then attributes are reset, and
    // only then are folders removed. A running program or a read-only file would otherwise block
    // the deletion.
    void TearDown() override {
        app.Kill();
        second.Kill();
        runningExcel.reset();
        if (lockedSwitch) CloseHandle(lockedSwitch);
        for (const std::string& folder : {Excel12Startup(), userXLStart}) {
            // Undoes the rows that set read-only. For the row that removed the start-up folder
            // this call just fails, which does no harm.
            SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
            for (const auto& name : AddinsIn({folder}))
                SetFileAttributesA((folder + "\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        // Windows does not remove a folder that is some process's current one, so the test program
        // steps out of the source folder first.
        SetCurrentDirectoryA(jxtest::ProgramFolder().c_str());
        // Wine may let a finished program's working folder go a moment after its end.
        robot::Poll(
            [&] {
                // With an error code, a failed removal does not throw; the folder's absence
                // decides whether to try again, for up to 10 seconds.
                std::error_code ec;
                std::filesystem::remove_all(source, ec);
                return !jxtest::Exists(source);
            },
            10000);
        VededWorld::TearDown();
    }

    RootLeftovers rootLeftovers;  // made before SetUp, gone after TearDown
    robot::Process app, second;
};

TEST_P(HostileQuicksetup, KeepsThePromise) {
    GetParam().arrange(*this);
    if (HasFatalFailure()) return;
    Sentinels sentinels;
    sentinels.PlaceEverywhere({userProfile, source});
    const std::vector<std::string> addinFolders = {Excel12Startup(), userXLStart, DodeFolder(), source};
    // Taken after arrange, so add-ins that a row deleted itself are not counted as lost by the
    // installer.
    const std::set<std::string> addinsBefore = AddinsIn(addinFolders);
    if (runningExcel) {
        ASSERT_TRUE(runningExcel->ready()) << runningExcel->error();
    }

    Player player;
    const std::string program = source + "\\JXViruvSetup.exe";
    const std::vector<robot::Process*> copies = Copies(app, second, twoCopies);
    ASSERT_NO_FATAL_FAILURE(StartCopies(copies, program, source, environment));
    PlayToCleanEnd(copies, player, kTexts, kRunTimeoutMs);
    runningExcel.reset();

    const std::set<std::string> addinsAfter = AddinsIn(addinFolders);
    // Compared in one direction only: the installer may add add-ins, but each one present before
    // must still be there.
    for (const auto& addin : addinsBefore) EXPECT_TRUE(addinsAfter.count(addin)) << "add-in lost: " << addin;
    sentinels.ExpectUntouched();
}

using H = HostileQuicksetup;

std::vector<Case> H::AllCases() {
    std::vector<Case> cases = {
        {"InstallfolderAsNumber", [](H& h) { h.VededFolderRaw(REG_DWORD, Dword(42)); }},
        {"InstallfolderAsTextList", [](H& h) { h.VededFolderRaw(REG_MULTI_SZ, MultiText({h.installFolder})); }},
        {"InstallfolderAsBinary", [](H& h) { h.VededFolderRaw(REG_BINARY, h.installFolder); }},
        {"ExcelFolderAsNumber",
         [](H&) { RegSetRaw(HKEY_LOCAL_MACHINE, kVededKey, "ExcelFolder", REG_DWORD, Dword(12)); }},
        {"TextWithoutItsZero", [](H& h) { h.VededFolderRaw(REG_SZ, h.installFolder); }},
        {"Text64KiB", [](H& h) { h.VededFolder(std::string(64 * 1024, 'a')); }},
        {"InstallfolderDriveRoot", [](H& h) { h.VededFolder("C:\\"); }},
        {"InstallfolderAndInstallfolder1BothSet",
         [](H& h) {
             h.VededFolder(h.installFolder);
             jxtest::RegSet(HKEY_LOCAL_MACHINE, kVededKey, "Installfolder1", h.installFolder);
         }},
        {"OnlyInstalledMarked", [](H&) { jxtest::RegSet(HKEY_LOCAL_MACHINE, kVededKey, "Installed", "03/14/2024"); }},
        {"ProductKeyWithNoValues", [](H&) { EmptyKey(kVededKey); }},
        {"ExcelStartupReadOnly", [](H& h) { MakeReadOnly(h.Excel12Startup()); }},
        {"ExcelStartupMissing",
         [](H& h) {
             // RemoveDirectoryA takes only an empty folder, and SetUp has put Dode's two files
             // here.
             for (const auto& name : AddinsIn({h.Excel12Startup()}))
                 DeleteFileA((h.Excel12Startup() + "\\" + name).c_str());
             RemoveDirectoryA(h.Excel12Startup().c_str());
         }},
        {"AddinsReadOnlyInStartup",
         [](H& h) {
             for (const auto& folder : {h.Excel12Startup(), h.userXLStart}) {
                 // Written before the loop below lists the folder, so that this older add-in can
                 // become read-only along with Dode's files.
                 jxtest::WriteTextFile(folder + "\\JXViruv.xla", "an older Veded add-in");
                 for (const auto& name : AddinsIn({folder})) MakeReadOnly(folder + "\\" + name);
             }
         }},
        {"ExcelRunning", [](H& h) { h.runningExcel = std::make_unique<exceldouble::RunningExcel>(); }},
        {"TwoCopiesAtOnce", [](H& h) { h.twoCopies = true; }},
    };
    // The shared damage rows are templates over the fixture, so each is told through a small
    // function which folder to work in: scratch here, the installer's source folder for the switch
    // rows.
    for (auto& [name, arrange] : EnvironmentDamage<H>([](H& h) { return h.scratch; })) cases.push_back({name, arrange});
    for (auto& [name, arrange] : SwitchDamage<H>([](H& h) { return h.source; })) cases.push_back({name, arrange});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(JXViruvSetup, HostileQuicksetup, testing::ValuesIn(H::AllCases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The constructor of the global object makes the report during static initialization, before main
// runs any test.
struct ReportInstaller {
    ReportInstaller() { InstallReport("JXViruvSetup"); }
} g_report;

}  // namespace
