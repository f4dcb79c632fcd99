// The Veded uninstaller on hostile machines: the real JXViruvDel.exe, run as the launcher runs it
// (a copy named JXDelete.exe in the profile folder), on machines with damaged Veded settings, odd
// environments, locked or missing folders and an unfriendly Excel. Dode is installed and active
// beside Veded: its add-ins, the common add-in and the pause add-in it needs must all survive
// Veded's removal. The robot says Yes to the questions (No after it was asked too often).
// Every case then checks the promise of hostile_world.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog.h"
#include "hostile_world.h"
#include "quickdel_world.h"

namespace {

using namespace hostile;

constexpr DWORD kRunTimeoutMs = 60000;
const std::vector<std::string> kTexts = {"Exit Excel to Uninstall JX-Veded", "JX-Veded has been uninstalled",
                                         "JX-Veded cannot be uninstalled: * cannot be removed.", "Failed Autowrap",
                                         "CoCreateInstance() for \"Excel.Application\" failed. Err=*"};
// Two copies at once on a machine where this user may remove everything: neither may take the
// other's probes for a folder it cannot change, so "cannot be uninstalled" naming the install
// folder or its samples is no box of theirs. One copy's in-use test of Excel's start-up copy (parked,
// deleted, looked for, put back) can still meet the other's: it then finds the copy the other put
// back and names that add-in, which is the one such box allowed here.
const std::vector<std::string> kTwoCopiesTexts = {
    "Exit Excel to Uninstall JX-Veded", "JX-Veded has been uninstalled",
    "JX-Veded cannot be uninstalled: *\\XLStart\\JXViruv.xla cannot be removed.", "Failed Autowrap",
    "CoCreateInstance() for \"Excel.Application\" failed. Err=*"};

class HostileQuickdel;
struct Case {
    std::string name;
    std::function<void(HostileQuickdel&)> arrange;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HostileQuickdel : public jxtest::VededWorld, public testing::WithParamInterface<Case> {
public:
    // The table: built here, so that its rows may arrange the world's protected parts.
    static std::vector<Case> AllCases();
    void VededFolderRaw(DWORD type, const std::string& bytes) {
        RegSetRaw(HKEY_LOCAL_MACHINE, jxtest::kVededKey, "Installfolder", type, bytes);
    }
    void VededFolder(const std::string& text) { VededFolderRaw(REG_SZ, WithZero(text)); }
    // A folder the settings name that is not Veded's: it keeps all it holds.
    void KeepFolder(const std::string& folder) {
        jxtest::MakeFolders(folder + "\\Samples");
        keptFiles.push_back(folder + "\\user's book.xls");
        keptFiles.push_back(folder + "\\Samples\\user's sample.xls");
        for (const auto& f : keptFiles) jxtest::WriteTextFile(f, "the user's");
    }
    std::string Overlong() {
        const std::string parent = Path("Long");
        jxtest::MakeFolders(parent);
        untouchedFolders.push_back(parent);
        return jxtest::OverlongPath(parent);
    }
    std::string DodeFolder() const { return Path("Family\\VORN\\Dode"); }

    Env environment;
    std::vector<std::string> untouchedFolders, keptFiles, heldFiles;
    std::unique_ptr<exceldouble::RunningExcel> runningExcel;
    HANDLE lockedSwitch = nullptr;
    bool twoCopies = false;
    const std::vector<std::string>* texts = &kTexts;  // the boxes the run may show

protected:
    void SetUp() override {
        VededWorld::SetUp();
        if (HasFatalFailure()) return;
        robot::ReportToGoogleTest();
        InstallVeded();
        // Dode, active: its add-in in its folder and both start-up folders, with the common add-in.
        const jx::Product& dode = jx::kProducts[jx::kDode];
        jxtest::MakeFolders(DodeFolder());
        SetProductValue(dode.key, "Installfolder", DodeFolder());
        for (const std::string& file : {std::string(dode.addin), std::string(jx::kCommonAddin)}) {
            jxtest::WriteTextFile(DodeFolder() + "\\" + file, file);
            jxtest::WriteTextFile(excelStartup + "\\" + file, file);
            jxtest::WriteTextFile(userStartup + "\\" + file, file);
        }
        program = userProfile + "\\JXDelete.exe";
        ASSERT_TRUE(CopyFileA((jxtest::DeliverablesFolder() + "\\JXViruvDel.exe").c_str(), program.c_str(), FALSE));
    }
    void TearDown() override {
        app.Kill();
        second.Kill();
        runningExcel.reset();
        if (lockedSwitch) CloseHandle(lockedSwitch);
        for (const std::string& folder : {excelStartup, userStartup, installFolder}) {
            SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
            for (const auto& name : AddinsIn({folder}))
                SetFileAttributesA((folder + "\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        SetCurrentDirectoryA(jxtest::ProgramFolder().c_str());
        VededWorld::TearDown();
    }

    RootLeftovers rootLeftovers;  // made before SetUp, gone after TearDown
    robot::Process app, second;
    std::string program;
};

TEST_P(HostileQuickdel, KeepsThePromise) {
    GetParam().arrange(*this);
    if (HasFatalFailure()) return;
    Sentinels sentinels;
    sentinels.PlaceEverywhere({userProfile});
    // Veded's own add-in goes by design; every other add-in stays somewhere.
    const std::vector<std::string> addinFolders = {excelStartup, userStartup, DodeFolder(), installFolder};
    std::set<std::string> addinsBefore = AddinsIn(addinFolders);
    addinsBefore.erase("jxviruv.xla");
    std::map<std::string, std::set<std::string>> listings;
    for (const auto& folder : untouchedFolders) listings[folder] = jxtest::Listing(folder);
    if (!heldFiles.empty() || runningExcel) {
        if (!runningExcel) runningExcel = std::make_unique<exceldouble::RunningExcel>(heldFiles);
        ASSERT_TRUE(runningExcel->ready()) << runningExcel->error();
    }

    Player player;
    const std::vector<robot::Process*> copies = Copies(app, second, twoCopies);
    ASSERT_NO_FATAL_FAILURE(StartCopies(copies, program, scratch, environment));
    PlayToCleanEnd(copies, player, *texts, kRunTimeoutMs);
    runningExcel.reset();

    const std::set<std::string> addinsAfter = AddinsIn(addinFolders);
    for (const auto& addin : addinsBefore) EXPECT_TRUE(addinsAfter.count(addin)) << "add-in lost: " << addin;
    for (const auto& file : keptFiles) EXPECT_EQ(jxtest::ReadTextFile(file), "the user's") << file;
    sentinels.ExpectUntouched();
    for (const auto& [folder, listing] : listings)
        EXPECT_EQ(jxtest::Listing(folder), listing) << "something appeared where an over-long path was cut: " << folder;
}

using H = HostileQuickdel;

std::vector<Case> H::AllCases() {
    std::vector<Case> cases = {
        // Settings of the wrong type.
        {"InstallfolderAsNumber", [](H& h) { h.VededFolderRaw(REG_DWORD, Dword(42)); }},
        {"InstallfolderAsTextList",
         [](H& h) {
             h.VededFolderRaw(REG_MULTI_SZ, MultiText({h.installFolder, h.Path("Other\\VORN\\X")}));
         }},
        {"InstallfolderAsBinary", [](H& h) { h.VededFolderRaw(REG_BINARY, h.installFolder); }},
        {"ExcelFolderAsNumber",
         [](H&) { RegSetRaw(HKEY_LOCAL_MACHINE, jxtest::kVededKey, "ExcelFolder", REG_DWORD, Dword(12)); }},
        {"StartUpExcelAsNumber",
         [](H&) { RegSetRaw(HKEY_LOCAL_MACHINE, jxtest::kMakerKey, "StartUpExcel", REG_DWORD, Dword(12)); }},
        // Settings of the wrong shape.
        {"TextWithoutItsZero", [](H& h) { h.VededFolderRaw(REG_SZ, h.installFolder); }},
        {"Text64KiB", [](H& h) { h.VededFolder(std::string(64 * 1024, 'a')); }},
        {"InstallfolderRelative",
         [](H& h) {
             // The program's working folder is the scratch folder.
             h.KeepFolder(h.Path("VORN\\JxViruv"));
             h.VededFolder("VORN\\JxViruv");
         }},
        {"InstallfolderDriveRoot", [](H& h) { h.VededFolder("C:\\"); }},
        {"InstallfolderBackslashOnly", [](H& h) { h.VededFolder("\\"); }},
        {"InstallfolderForwardSlashes",
         [](H& h) {
             std::string folder = h.installFolder;
             for (char& ch : folder)
                 if (ch == '\\') ch = '/';
             h.VededFolder(folder);
         }},
        {"InstallfolderTrailingBackslash", [](H& h) { h.VededFolder(h.installFolder + "\\"); }},
        {"InstallfolderUncToNoServer", [](H& h) { h.VededFolder("\\\\noserver-jx\\share\\VORN\\JxViruv"); }},
        {"InstallfolderOverlong", [](H& h) { h.VededFolder(h.Overlong()); }},
        {"InstallfolderNamesAFile",
         [](H& h) {
             jxtest::MakeFolders(h.Path("Files\\VORN"));
             jxtest::WriteTextFile(h.Path("Files\\VORN\\JxViruv"), "the user's");
             h.keptFiles.push_back(h.Path("Files\\VORN\\JxViruv"));
             h.VededFolder(h.Path("Files\\VORN\\JxViruv"));
         }},
        {"InstallfolderIsTheUsersFolder",
         [](H& h) {
             h.KeepFolder(h.Path("Documents"));
             h.VededFolder(h.Path("Documents"));
         }},
        {"InstallfolderAndInstallfolder1BothSet",
         [](H& h) {
             h.KeepFolder(h.Path("Other\\Place"));
             jxtest::RegSet(HKEY_LOCAL_MACHINE, jxtest::kVededKey, "Installfolder1", h.Path("Other\\Place"));
         }},
        {"OnlyInstalledMarked", [](H&) { DeleteValue(jxtest::kVededKey, "Installfolder"); }},
        {"ProductKeyWithNoValues",
         [](H&) {
             jxtest::DeleteRegTree(HKEY_LOCAL_MACHINE, jxtest::kVededKey);
             EmptyKey(jxtest::kVededKey);
         }},
        {"AllUserFolderIsTheDriveRoot",
         [](H&) { jxtest::RegSet(HKEY_LOCAL_MACHINE, jxtest::kVededKey, "AllUserFolder", "C:\\"); }},
        // Folders.
        {"ExcelStartupReadOnly", [](H& h) { MakeReadOnly(h.excelStartup); }},
        {"ExcelStartupMissing",
         [](H& h) {
             for (const auto& name : AddinsIn({h.excelStartup})) DeleteFileA((h.excelStartup + "\\" + name).c_str());
             RemoveDirectoryA(h.excelStartup.c_str());
         }},
        {"ProductFolderMissing",
         [](H& h) {
             std::error_code ec;
             std::filesystem::remove_all(h.installFolder, ec);
         }},
        {"ProductFolderReadOnly", [](H& h) { MakeReadOnly(h.installFolder); }},
        {"AddinsReadOnlyInStartup",
         [](H& h) {
             for (const auto& folder : {h.excelStartup, h.userStartup})
                 for (const auto& name : AddinsIn({folder})) MakeReadOnly(folder + "\\" + name);
         }},
        // Excel.
        {"ExcelRefusesCreation", [](H&) { SetEnvironmentVariableA("JX_EXCEL_DOUBLE_REFUSE", "80080005"); }},
        {"ExcelDoesNotKnowAMember", [](H&) { SetEnvironmentVariableA("JX_EXCEL_DOUBLE_UNKNOWN", "Delete"); }},
        {"ExcelRunning", [](H& h) { h.runningExcel = std::make_unique<exceldouble::RunningExcel>(); }},
        {"ExcelHoldsTheAddin",
         [](H& h) {
             h.heldFiles = {h.excelStartup + "\\JXViruv.xla", h.userStartup + "\\JXViruv.xla"};
         }},
    };
    // Two copies at once meet each other's probes only by chance: the case runs several times.
    for (const char* run : {"", "Again2", "Again3", "Again4", "Again5"})
        cases.push_back({std::string("TwoCopiesAtOnce") + run, [](H& h) {
                             h.twoCopies = true;
                             h.texts = &kTwoCopiesTexts;
                         }});
    for (auto& [name, arrange] : EnvironmentDamage<H>([](H& h) { return h.scratch; })) cases.push_back({name, arrange});
    for (auto& [name, arrange] : SwitchDamage<H>([](H& h) { return h.scratch; })) cases.push_back({name, arrange});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(JXViruvDel, HostileQuickdel, testing::ValuesIn(H::AllCases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

struct ReportInstaller {
    ReportInstaller() { InstallReport("JXViruvDel"); }
} g_report;

}  // namespace
