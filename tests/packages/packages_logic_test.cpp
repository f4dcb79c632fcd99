// The package manager's steps against the real registry and real files: the status scan, the
// activate/pause switch with its add-in moves, the toolbar table, the automatic pass and Back to
// Excel. The window is a recording stand-in that keeps check boxes apart from check values, as
// the real window does.
#include "excel_world.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "account.h"
#include "activate.h"
#include "catalog.h"
#include "commands.h"
#include "files.h"
#include "main_view.h"
#include "messages.h"
#include "placed_files.h"
#include "resource.h"
#include "scan.h"
#include "startup.h"
#include "state.h"
#include "text.h"
#include "toolbars.h"
#include "trace.h"
#include "unchangeable.h"
#include "unix_programs.h"
#include "waits.h"

using namespace jxtest;
using jx::kProducts;

namespace {

const char* const kVorn = "Software\\VORN";
std::string KeyOf(int row) { return std::string(kVorn) + "\\" + kProducts[row].key; }

// The main window as the steps see it: boxes and values separate, controls recorded.
class FakeView : public packages::MainView {
public:
    std::map<int, int> boxes;
    std::map<int, bool> enabled;
    std::map<int, std::string> captions;
    std::vector<std::string> opened;
    int closes = 0;

    void ReadControls() override {
        for (size_t row = 0; row < kProducts.size(); ++row) values.active[row] = boxes[kProducts[row].checkId];
        values.jxgp = boxes[IDC_JX_GP];
        values.xlstart = boxes[IDC_XLSTART];
    }
    void ShowValues() override {
        for (size_t row = 0; row < kProducts.size(); ++row) boxes[kProducts[row].checkId] = values.active[row];
        boxes[IDC_JX_GP] = values.jxgp;
        boxes[IDC_XLSTART] = values.xlstart;
    }
    void EnableControl(int id, bool enable) override { enabled[id] = enable; }
    void SetCaption(int id, const std::string& text) override { captions[id] = text; }
    void Open(const std::string& target, int) override { opened.push_back(target); }
    void Close() override { ++closes; }

    bool Enabled(int id) const {
        auto it = enabled.find(id);
        return it != enabled.end() && it->second;
    }
    int Box(int row) { return boxes[kProducts[row].checkId]; }
    // A user's click: the box toggles, then its command runs.
    void Click(int row) {
        int& box = boxes[kProducts[row].checkId];
        box = 1 - box;
        packages::ActiveCheckBoxCommand(*this, row);
    }
};

// The one box of a refused pause, and the row as it was: the box back, the demo enabled.
void ExpectRefusedAsActiveForEveryUser(FakeView& view, int row) {
    const jx::Product& product = kProducts[row];
    ASSERT_EQ(Boxes().shown().size(), 1u);
    EXPECT_EQ(Boxes().shown()[0].text, std::string(product.displayName) +
                                           " is active for every user of this computer. Only an administrator "
                                           "can pause it.");
    EXPECT_EQ(Boxes().shown()[0].caption, jx::ProgramTitle());
    EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_OK);
    EXPECT_EQ(view.Box(row), 1) << "the box goes back";
    EXPECT_TRUE(view.Enabled(product.demoId));
}


class PackagesLogic : public OfficeWorld {
protected:
    void SetUp() override {
        OfficeWorld::SetUp();
        // The waits are behaviour: recorded here, never slept.
        jx::SetWaitRecorder([this](int ms) { waits.push_back(ms); });
        RegSet(HKEY_LOCAL_MACHINE, kVorn, "ExcelFolder", excelFolder);
        packages::State().excelFolder = excelFolder;
        // The toolbar adjustment then only waits: no hidden Excel in these tests.
        packages::State().automaticMode = 1;
    }
    void TearDown() override {
        jx::SetWaitRecorder(nullptr);
        packages::ResetState();
        OfficeWorld::TearDown();
    }

    std::string Folder(int row) const { return Path(std::string("VORN\\") + kProducts[row].name); }
    std::string InFolder(int row, const std::string& file) const { return Folder(row) + "\\" + file; }
    std::string InXLStart(const std::string& file) const { return InExcelStart(file); }
    std::string InUserXLStart(const std::string& file) const { return InUserStart(file); }
    // Where this machine's user keeps the settings and which start-up folder the switches manage:
    // the machine root and Excel's folder here; a standard user's fixture names its own.
    virtual HKEY SettingsRoot() const { return HKEY_LOCAL_MACHINE; }
    virtual std::string InManaged(const std::string& file) const { return InXLStart(file); }
    // The window after start-up, as this machine's user gets it.
    virtual void OpenWindow(FakeView& view) { StartUpScan(view); }
    // A folder value as the settings read it: missing is empty.
    std::string Reg(int row, const char* name) const {
        const std::string value = RegGet(SettingsRoot(), KeyOf(row), name);
        return value == "<missing>" ? "" : value;
    }

    // A product folder holding these files ("folder" inside). Active: registered in
    // "Installfolder" and its add-ins also in Excel's XLStart ("excel" inside); paused: in
    // "Installfolder1".
    void Install(int row, bool active, std::vector<std::string> files = {}) {
        files.insert(files.begin(), kProducts[row].addin);
        MakeFolders(Folder(row));
        for (const std::string& f : files) {
            WriteTextFile(InFolder(row, f), "folder");
            if (active) WriteTextFile(InXLStart(f), "excel");
        }
        RegSet(HKEY_LOCAL_MACHINE, KeyOf(row), active ? "Installfolder" : "Installfolder1", Folder(row));
    }
    // The window after start-up, without its waits.
    void StartUpScan(FakeView& view) {
        packages::ScanInstalled(view);
        packages::ReadActiveFlags(view);
        packages::ApplyRowStates(view);
    }

    std::vector<int> waits;  // every wait of the steps, in milliseconds, in order
};

// --- Status scan ------------------------------------------------------------------------------

struct RowCase {
    const char* name;
    const char* installFolder;  // nullptr: value missing
    const char* pausedFolder;
    int checkEnabled, checked, demoEnabled, lastEnabled;
    const char* lastCaption;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class RowStates : public PackagesLogic, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowStates, EveryRowShowsItsState) {
    const RowCase& c = GetParam();
    for (size_t row = 0; row < kProducts.size(); ++row) {
        DeleteWorldKeys();
        packages::ResetState();
        if (c.installFolder) RegSet(HKEY_LOCAL_MACHINE, KeyOf(row), "Installfolder", c.installFolder);
        if (c.pausedFolder) RegSet(HKEY_LOCAL_MACHINE, KeyOf(row), "Installfolder1", c.pausedFolder);
        FakeView view;
        StartUpScan(view);
        const jx::Product& p = kProducts[row];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(view.Enabled(p.checkId), c.checkEnabled == 1);
        EXPECT_EQ(view.Box(row), c.checked);
        EXPECT_EQ(view.Enabled(p.demoId), c.demoEnabled == 1);
        EXPECT_EQ(view.Enabled(p.uninstallId), c.lastEnabled == 1);
        EXPECT_EQ(view.captions[p.uninstallId], c.lastCaption);
        EXPECT_EQ(packages::State().installed[row], c.checkEnabled);
        // The other rows are not installed.
        const jx::Product& other = kProducts[(row + 1) % kProducts.size()];
        EXPECT_FALSE(view.Enabled(other.checkId));
        EXPECT_EQ(view.captions[other.uninstallId], "Download");
    }
}

INSTANTIATE_TEST_SUITE_P(Scan, RowStates,
                         ::testing::Values(RowCase{"Active", "C:\\P", nullptr, 1, 1, 1, 1, "Uninstall"},
                                           RowCase{"ActiveWithBothValues", "C:\\P", "C:\\Q", 1, 1, 1, 1, "Uninstall"},
                                           RowCase{"Paused", "", "C:\\P", 1, 0, 0, 0, "Uninstall"},
                                           RowCase{"PausedNoEmptyValue", nullptr, "C:\\P", 1, 0, 0, 0, "Uninstall"},
                                           RowCase{"NotInstalled", "", "", 0, 0, 0, 1, "Download"},
                                           RowCase{"NoKey", nullptr, nullptr, 0, 0, 0, 1, "Download"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackagesLogic, ZadavoRegisteredOnlyUnderTheLegacyKeyOffersDownload) {
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\Sumora", "Installfolder", Path("old"));
    FakeView view;
    StartUpScan(view);
    const jx::Product& z = kProducts[jx::kZadavo];
    EXPECT_TRUE(view.Enabled(z.checkId));
    EXPECT_EQ(view.Box(jx::kZadavo), 0);
    EXPECT_FALSE(view.Enabled(z.demoId));
    EXPECT_EQ(view.captions[z.uninstallId], "Download");
    EXPECT_TRUE(view.Enabled(z.uninstallId));
    // The legacy key still needs the common add-in.
    EXPECT_EQ(packages::State().commonAddinNeeded, 1);
}

TEST_F(PackagesLogic, ScanKeepsTheCommonAddinFlagAndTheTurbolizerCopy) {
    RegSet(HKEY_LOCAL_MACHINE, KeyOf(jx::kTurbolizer), "Installfolder", Path("t"));
    RegSet(HKEY_LOCAL_MACHINE, KeyOf(jx::kDida), "Installfolder", Path("d"));
    FakeView view;
    StartUpScan(view);
    EXPECT_EQ(packages::State().commonAddinNeeded, 0);
    EXPECT_EQ(packages::State().turbolizerActiveCopy, 1);
    RegSet(HKEY_LOCAL_MACHINE, KeyOf(jx::kDoved), "Installfolder", Path("p"));
    StartUpScan(view);
    EXPECT_EQ(packages::State().commonAddinNeeded, 1);
}

TEST_F(PackagesLogic, RefreshShowsChangesMadeOutsideTheWindow) {
    Install(jx::kDode, true);
    FakeView view;
    StartUpScan(view);
    ASSERT_EQ(view.Box(jx::kDode), 1);
    // Another program pauses Dode; a box clicked without its command is put back too.
    RegSet(HKEY_LOCAL_MACHINE, KeyOf(jx::kDode), "Installfolder", "");
    RegSet(HKEY_LOCAL_MACHINE, KeyOf(jx::kDode), "Installfolder1", Folder(jx::kDode));
    view.boxes[kProducts[jx::kVeded].checkId] = 1;
    EXPECT_EQ(view.Box(jx::kDode), 1);
    packages::Refresh(view);
    EXPECT_EQ(view.Box(jx::kDode), 0);
    EXPECT_EQ(view.Box(jx::kVeded), 0);
    EXPECT_FALSE(view.Enabled(kProducts[jx::kDode].demoId));
    EXPECT_FALSE(view.Enabled(kProducts[jx::kDode].uninstallId));
}

// --- Excel's folder ---------------------------------------------------------------------------

struct ExcelCase {
    const char* name;
    std::vector<int> versions;  // registered, each with folder "C:\Office<v>\"
    const char* folder;         // FindExcelFolder's folder, and the stored "Excelfolder" afterwards
};

void PrintTo(const ExcelCase& c, std::ostream* os) { *os << c.name; }

class ExcelFolders : public CleanWorld, public ::testing::WithParamInterface<ExcelCase> {};

TEST_P(ExcelFolders, NewestVersionWinsAndIsStored) {
    const ExcelCase& c = GetParam();
    packages::ResetState();
    for (int v : c.versions) RegisterOffice(v, "C:\\Office" + std::to_string(v) + "\\");
    EXPECT_EQ(packages::FindExcelFolder(), 1);
    EXPECT_EQ(packages::State().excelFolder, c.folder);
    packages::StoreExcelFolderSetting();
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, kVorn, "Excelfolder"), c.folder);
    EXPECT_TRUE(Boxes().shown().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scan, ExcelFolders,
    ::testing::Values(ExcelCase{"Only16", {16}, "C:\\Office16\\"},
                      ExcelCase{"SixteenAndTwelve", {12, 16}, "C:\\Office16\\"},
                      ExcelCase{"Thirteen", {13}, "C:\\Office13\\"},
                      ExcelCase{"FifteenAndEleven", {15, 11}, "C:\\Office15\\"},
                      ExcelCase{"TwelveAndNine", {9, 12}, "C:\\Office12\\"},
                      ExcelCase{"Eight", {8}, "C:\\Office8\\"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(PackagesLogic, NoExcelVersionIsReportedAndLeavesTheFolderEmpty) {
    DeleteWorldKeys();
    RegisterOffice(7, "C:\\Office7\\");
    RegisterOffice(17, "C:\\Office17\\", kView64);
    RegSet(HKEY_LOCAL_MACHINE, kVorn, "Excelfolder", "C:\\Earlier\\");
    Boxes().Answer(IDOK);
    EXPECT_EQ(packages::FindExcelFolder(), 0);
    EXPECT_EQ(packages::State().excelFolder, "");
    ASSERT_EQ(Boxes().shown().size(), 1u);
    EXPECT_EQ(Boxes().shown()[0].text, "Unable to Identify valid Excel Version");
    EXPECT_EQ(Boxes().shown()[0].caption, jx::ProgramTitle());
    EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_OK);
    // Nothing found: the setting keeps what an earlier run stored.
    packages::StoreExcelFolderSetting();
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, kVorn, "Excelfolder"), "C:\\Earlier\\");
}

// --- Activate and pause -----------------------------------------------------------------------

TEST_F(PackagesLogic, PausingZadavoHandsItsAddinBackAndDisablesTheRow) {
    Install(jx::kZadavo, true);
    WriteTextFile(InUserXLStart("JXFormat.xla"), "user");
    FakeView view;
    StartUpScan(view);
    view.Click(jx::kZadavo);
    EXPECT_EQ(Reg(jx::kZadavo, "Installfolder"), "");
    EXPECT_EQ(Reg(jx::kZadavo, "Installfolder1"), Folder(jx::kZadavo));
    EXPECT_EQ(ReadTextFile(InFolder(jx::kZadavo, "jxformat.xla")), "excel");
    EXPECT_FALSE(Exists(InXLStart("jxformat.xla")));
    EXPECT_FALSE(Exists(InUserXLStart("JXFormat.xla")));
    EXPECT_EQ(view.Box(jx::kZadavo), 0);
    EXPECT_FALSE(view.Enabled(kProducts[jx::kZadavo].demoId));
    EXPECT_FALSE(view.Enabled(kProducts[jx::kZadavo].uninstallId));
    EXPECT_EQ(packages::State().commonAddinNeeded, 0);
    EXPECT_TRUE(Boxes().shown().empty());
}

TEST_F(PackagesLogic, CheckingZadavoAgainBringsItsAddinBack) {
    Install(jx::kZadavo, false);
    FakeView view;
    StartUpScan(view);
    view.Click(jx::kZadavo);
    EXPECT_EQ(Reg(jx::kZadavo, "Installfolder"), Folder(jx::kZadavo));
    EXPECT_EQ(Reg(jx::kZadavo, "Installfolder1"), "");
    EXPECT_EQ(ReadTextFile(InXLStart("jxformat.xla")), "folder");
    // Mirrored into the user's folder under the key's name.
    EXPECT_EQ(ReadTextFile(InUserXLStart("JXFormat.xla")), "folder");
    EXPECT_EQ(view.Box(jx::kZadavo), 1);
    EXPECT_TRUE(view.Enabled(kProducts[jx::kZadavo].demoId));
    EXPECT_TRUE(view.Enabled(kProducts[jx::kZadavo].uninstallId));
    EXPECT_EQ(packages::State().commonAddinNeeded, 1);
}

// As the system account (a deployment tool running the package manager) the user's XLSTART
// folder is the system account's own, from which no user's Excel loads: the switches move the
// add-in between the product folder and Excel's folder only, and leave that folder as it was.
TEST_F(PackagesLogic, AsTheSystemAccountTheUsersFolderIsNeitherFilledNorEmptied) {
    jx::SetTokenFactsOverride(jx::TokenFacts{true, false});
    Install(jx::kZadavo, false);
    WriteTextFile(InUserXLStart("JXCommon.xla"), "an earlier release's common add-in");
    FakeView view;
    StartUpScan(view);
    view.Click(jx::kZadavo);
    EXPECT_EQ(ReadTextFile(InXLStart("jxformat.xla")), "folder");
    EXPECT_FALSE(Exists(InUserXLStart("JXFormat.xla")));
    WriteTextFile(InUserXLStart("JXFormat.xla"), "an earlier release's copy");
    view.Click(jx::kZadavo);
    EXPECT_EQ(Reg(jx::kZadavo, "Installfolder1"), Folder(jx::kZadavo));
    EXPECT_FALSE(Exists(InXLStart("jxformat.xla")));
    EXPECT_EQ(ReadTextFile(InUserXLStart("JXFormat.xla")), "an earlier release's copy");
    EXPECT_EQ(ReadTextFile(InUserXLStart("JXCommon.xla")), "an earlier release's common add-in");
    EXPECT_TRUE(Boxes().shown().empty());
}

TEST_F(PackagesLogic, EveryRowPausesAndActivatesItsOwnAddin) {
    for (size_t row = 0; row < kProducts.size(); ++row) Install(static_cast<int>(row), true);
    FakeView view;
    StartUpScan(view);
    for (size_t row = 0; row < kProducts.size(); ++row) {
        const jx::Product& p = kProducts[row];
        SCOPED_TRACE(p.name);
        view.Click(static_cast<int>(row));
        EXPECT_EQ(Reg(static_cast<int>(row), "Installfolder"), "");
        EXPECT_EQ(Reg(static_cast<int>(row), "Installfolder1"), Folder(static_cast<int>(row)));
        EXPECT_FALSE(Exists(InXLStart(p.addin)));
        EXPECT_EQ(ReadTextFile(InFolder(static_cast<int>(row), p.addin)), "excel");
        EXPECT_EQ(view.Box(static_cast<int>(row)), 0);
        EXPECT_FALSE(view.Enabled(p.demoId));
        view.Click(static_cast<int>(row));
        EXPECT_EQ(Reg(static_cast<int>(row), "Installfolder"), Folder(static_cast<int>(row)));
        EXPECT_EQ(Reg(static_cast<int>(row), "Installfolder1"), "");
        EXPECT_TRUE(Exists(InXLStart(p.addin)));
        EXPECT_EQ(view.Box(static_cast<int>(row)), 1);
        EXPECT_TRUE(view.Enabled(p.demoId));
        EXPECT_TRUE(view.Enabled(p.uninstallId));
    }
}

TEST_F(PackagesLogic, PausingTheLastUserHandsTheCommonAddinBack) {
    Install(jx::kZadavo, true, {"JXCommon.xla"});
    Install(jx::kDode, true);
    FakeView view;
    StartUpScan(view);
    // Dode still needs the common add-in.
    view.Click(jx::kZadavo);
    EXPECT_EQ(ReadTextFile(InXLStart("JXCommon.xla")), "excel");
    // Dode was the last user: its own folder receives Excel's copy.
    view.Click(jx::kDode);
    EXPECT_FALSE(Exists(InXLStart("JXCommon.xla")));
    EXPECT_EQ(ReadTextFile(InFolder(jx::kDode, "JXCommon.xla")), "excel");
    EXPECT_EQ(packages::State().commonAddinNeeded, 0);
    // Activating Zadavo takes the common add-in from Zadavo's own folder.
    view.Click(jx::kZadavo);
    EXPECT_EQ(ReadTextFile(InXLStart("JXCommon.xla")), "folder");
    EXPECT_EQ(packages::State().commonAddinNeeded, 1);
}

TEST_F(PackagesLogic, TheLegacyZadavoKeyKeepsTheCommonAddin) {
    Install(jx::kDode, true, {"JXCommon.xla"});
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\Sumora", "Installfolder", Path("old"));
    FakeView view;
    StartUpScan(view);
    view.Click(jx::kDode);
    EXPECT_EQ(ReadTextFile(InXLStart("JXCommon.xla")), "excel");
}

TEST_F(PackagesLogic, PausingTurbolizerTakesPivotOutAndLeavesSplit) {
    Install(jx::kTurbolizer, true, {"jxpivot.xla", "jxsplit.xla", "JXPivot2.xla"});
    FakeView view;
    StartUpScan(view);
    view.Click(jx::kTurbolizer);
    EXPECT_EQ(ReadTextFile(InFolder(jx::kTurbolizer, "jxpivot.xla")), "excel");
    EXPECT_FALSE(Exists(InXLStart("jxpivot.xla")));
    EXPECT_EQ(ReadTextFile(InFolder(jx::kTurbolizer, "jxsplit.xla")), "excel");
    EXPECT_TRUE(Exists(InXLStart("jxsplit.xla")));
    EXPECT_FALSE(Exists(InXLStart("vornconvert.xla")));
    // Doved is not active either: the shared pivot add-in leaves.
    EXPECT_FALSE(Exists(InXLStart("JXPivot2.xla")));
}

TEST_F(PackagesLogic, ActivatingTurbolizerBringsItsAddinsAndTheSharedPivot) {
    Install(jx::kTurbolizer, false, {"jxpivot.xla", "jxsplit.xla", "JXPivot2.xla"});
    FakeView view;
    StartUpScan(view);
    view.Click(jx::kTurbolizer);
    for (const char* f : {"vornconvert.xla", "jxpivot.xla", "jxsplit.xla", "JXPivot2.xla"})
        EXPECT_EQ(ReadTextFile(InXLStart(f)), "folder") << f;
    EXPECT_EQ(packages::State().turbolizerActiveCopy, 0);  // kept by the scan, not by the switch
}

// Doved's own "jxpivot2.xla" is, to Windows, the file Turbolizer shares as "JXPivot2.xla". Through
// a pause of Doved, its activation again and a pause of Turbolizer, Excel loads Turbolizer's copy
// while Turbolizer is active and Doved's own afterwards, and each folder keeps its own version.
TEST_F(PackagesLogic, PausingDovedWhileTurbolizerIsActiveKeepsTurbolizersSharedPivotLoadingAndDovedsOwn) {
    Install(jx::kDoved, true, {"jxpivot1.xla"});
    Install(jx::kTurbolizer, true, {"JXPivot2.xla"});
    WriteTextFile(InFolder(jx::kDoved, "jxpivot2.xla"), "Doved's");
    WriteTextFile(InFolder(jx::kTurbolizer, "JXPivot2.xla"), "Turbolizer's");
    WriteTextFile(InXLStart("JXPivot2.xla"), "Turbolizer's");
    FakeView view;
    StartUpScan(view);

    view.Click(jx::kDoved);
    EXPECT_EQ(Reg(jx::kDoved, "Installfolder1"), Folder(jx::kDoved));
    EXPECT_EQ(ReadTextFile(InXLStart("JXPivot2.xla")), "Turbolizer's");
    EXPECT_FALSE(Exists(InXLStart("jxpivot1.xla")));
    EXPECT_EQ(ReadTextFile(InFolder(jx::kDoved, "jxpivot2.xla")), "Doved's");
    // Doved's folder kept its own first pivot add-in; nothing was handed back to it.
    EXPECT_EQ(ReadTextFile(InFolder(jx::kDoved, "jxpivot1.xla")), "folder");

    view.Click(jx::kDoved);
    EXPECT_EQ(Reg(jx::kDoved, "Installfolder"), Folder(jx::kDoved));
    EXPECT_EQ(ReadTextFile(InXLStart("JXPivot2.xla")), "Turbolizer's");
    EXPECT_EQ(ReadTextFile(InXLStart("jxpivot1.xla")), "folder");

    view.Click(jx::kTurbolizer);
    EXPECT_EQ(Reg(jx::kTurbolizer, "Installfolder1"), Folder(jx::kTurbolizer));
    EXPECT_EQ(ReadTextFile(InXLStart("jxpivot2.xla")), "Doved's");
    EXPECT_EQ(ReadTextFile(InFolder(jx::kTurbolizer, "JXPivot2.xla")), "Turbolizer's");
    EXPECT_EQ(ReadTextFile(InFolder(jx::kDoved, "jxpivot2.xla")), "Doved's");
    EXPECT_EQ(Reg(jx::kDoved, "Installfolder"), Folder(jx::kDoved));
    EXPECT_TRUE(Boxes().shown().empty());
}

TEST_F(PackagesLogic, ActivatingDovedBringsBothPivotAddins) {
    Install(jx::kDoved, false, {"jxpivot1.xla"});
    Install(jx::kTurbolizer, false, {"JXPivot2.xla"});
    FakeView view;
    StartUpScan(view);
    view.Click(jx::kDoved);
    EXPECT_EQ(ReadTextFile(InXLStart("jxpivot1.xla")), "folder");
    EXPECT_EQ(ReadTextFile(InXLStart("jxpivot2.xla")), "folder");
    EXPECT_EQ(ReadTextFile(InUserXLStart("jxpivot1.xla")), "folder");
    EXPECT_EQ(ReadTextFile(InUserXLStart("jxpivot2.xla")), "folder");
}

TEST_F(PackagesLogic, VurevTakesItsRangeAddinBothWays) {
    Install(jx::kVurev, true, {"jxchartrange.xla"});
    FakeView view;
    StartUpScan(view);
    view.Click(jx::kVurev);
    EXPECT_FALSE(Exists(InXLStart("jxchartrange.xla")));
    EXPECT_EQ(ReadTextFile(InFolder(jx::kVurev, "jxchartrange.xla")), "excel");
    view.Click(jx::kVurev);
    EXPECT_EQ(ReadTextFile(InXLStart("jxchartrange.xla")), "excel");
    EXPECT_EQ(ReadTextFile(InUserXLStart("jxchartrange.xla")), "excel");
}

TEST_F(PackagesLogic, DidaAndVededReReadTheWholeWindow) {
    for (int row : {jx::kDida, jx::kVeded}) {
        SCOPED_TRACE(kProducts[row].name);
        DeleteWorldKeys();
        RegSet(HKEY_LOCAL_MACHINE, kVorn, "ExcelFolder", excelFolder);
        Install(row, true);
        Install(jx::kDode, true);
        FakeView view;
        StartUpScan(view);
        // Changed outside the window: the Dida and Veded commands show it, the others would not.
        RegSet(HKEY_LOCAL_MACHINE, KeyOf(jx::kDode), "Installfolder", "");
        RegSet(HKEY_LOCAL_MACHINE, KeyOf(jx::kDode), "Installfolder1", Folder(jx::kDode));
        view.Click(row);
        EXPECT_EQ(view.Box(row), 0);
        EXPECT_EQ(view.captions[kProducts[row].uninstallId], "Uninstall");
        EXPECT_EQ(view.Box(jx::kDode), 0);
        EXPECT_FALSE(view.Enabled(kProducts[jx::kDode].demoId));
    }
}

TEST_F(PackagesLogic, OtherCommandsUpdateOnlyTheirOwnRow) {
    Install(jx::kZadavo, true);
    Install(jx::kDode, true);
    FakeView view;
    StartUpScan(view);
    RegSet(HKEY_LOCAL_MACHINE, KeyOf(jx::kDode), "Installfolder", "");
    RegSet(HKEY_LOCAL_MACHINE, KeyOf(jx::kDode), "Installfolder1", Folder(jx::kDode));
    view.Click(jx::kZadavo);
    EXPECT_EQ(view.Box(jx::kDode), 1);
    EXPECT_TRUE(view.Enabled(kProducts[jx::kDode].demoId));
}

TEST_F(PackagesLogic, AProductThatIsNotInstalledTakesThePauseBranch) {
    EXPECT_EQ(packages::SetProductActive("JXCalc", 1, "jxcalc.xla"), 1);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXCalc", "Installfolder"), "");
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, "Software\\VORN\\JXCalc", "Installfolder1"), "");
    EXPECT_FALSE(Exists(InXLStart("jxcalc.xla")));
}

// --- A product folder that is not the family's ------------------------------------------------------

// An add-in is a program, and Excel's start-up folder loads it for every user: an activation takes
// none from a folder another user owns, nor from one holding an add-in another user put there. It
// is refused before anything changes, with a box naming the folder; the row's own step then runs
// for the paused state, as after any refusal, and hands nothing back into that folder either.
struct ForeignFolderCase {
    const char* name;
    int row;
    std::vector<std::string> files;             // the product folder's files besides its add-in
    std::vector<std::string> leftInExcelStart;  // by an earlier activation: a pause would hand them back
    const char* anotherUsers;                   // a file of the folder given to another user; "": the folder
};

void PrintTo(const ForeignFolderCase& c, std::ostream* os) { *os << c.name; }

class ForeignProductFolder : public PackagesLogic, public ::testing::WithParamInterface<ForeignFolderCase> {};

TEST_P(ForeignProductFolder, RefusesTheActivationWithTheBoxAndCopiesNothing) {
    const ForeignFolderCase& c = GetParam();
    const jx::Product& p = kProducts[c.row];
    Install(c.row, false, c.files);
    for (const std::string& f : c.leftInExcelStart) WriteTextFile(InXLStart(f), "excel");
    ASSERT_TRUE(GiveToAnotherUser(*c.anotherUsers ? InFolder(c.row, c.anotherUsers) : Folder(c.row)));
    const std::set<std::string> excelsBefore = Listing(excelStartUp), usersBefore = Listing(userXLStart);
    FakeView view;
    StartUpScan(view);
    Boxes().Answer(IDOK);
    view.Click(c.row);

    ASSERT_EQ(Boxes().shown().size(), 1u);
    EXPECT_EQ(Boxes().shown()[0].text, std::string(p.displayName) + " cannot be activated: its folder " +
                                           Folder(c.row) + " belongs to another user.");
    EXPECT_EQ(Boxes().shown()[0].caption, jx::ProgramTitle());
    EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_OK);
    EXPECT_EQ(view.Box(c.row), 0) << "the box goes back";
    EXPECT_FALSE(view.Enabled(p.demoId));
    EXPECT_EQ(Reg(c.row, "Installfolder"), "");
    EXPECT_EQ(Reg(c.row, "Installfolder1"), Folder(c.row));
    // Nothing came into either start-up folder, and nothing went back into the product folder.
    for (const std::string& f : Listing(excelStartUp)) EXPECT_TRUE(excelsBefore.count(f)) << f;
    for (const std::string& f : Listing(userXLStart)) EXPECT_TRUE(usersBefore.count(f)) << f;
    EXPECT_EQ(ReadTextFile(InFolder(c.row, p.addin)), "folder");
    for (const std::string& f : c.files) EXPECT_EQ(ReadTextFile(InFolder(c.row, f)), "folder") << f;
    EXPECT_EQ(packages::State().commonAddinNeeded, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, ForeignProductFolder,
    ::testing::Values(
        ForeignFolderCase{"ZadavoFromAnotherUsersFolder", jx::kZadavo, {"JXCommon.xla"}, {}, ""},
        ForeignFolderCase{"ZadavoWithAnotherUsersAddin", jx::kZadavo, {"JXCommon.xla"}, {}, "jxformat.xla"},
        ForeignFolderCase{"ZadavoWithAnotherUsersCommonAddin", jx::kZadavo, {"JXCommon.xla"}, {}, "JXCommon.xla"},
        // Vurev's own step hands its range add-in back on the paused state.
        ForeignFolderCase{"VurevFromAnotherUsersFolder", jx::kVurev, {"jxchartrange.xla"}, {"jxchartrange.xla"}, ""},
        ForeignFolderCase{"VurevWithAnotherUsersRangeAddin", jx::kVurev, {"jxchartrange.xla"}, {"jxchartrange.xla"},
                          "jxchartrange.xla"},
        ForeignFolderCase{"DovedWithAnotherUsersFirstPivot", jx::kDoved, {"jxpivot1.xla"}, {}, "jxpivot1.xla"},
        ForeignFolderCase{"TurbolizerFromAnotherUsersFolder", jx::kTurbolizer,
                          {"jxpivot.xla", "jxsplit.xla", "JXPivot2.xla"}, {}, ""},
        ForeignFolderCase{"VededWithAnotherUsersEarlierAddin", jx::kVeded, {"jxquick.xla"}, {}, "jxquick.xla"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A refusal names the product first and the folder second.
TEST(MessageText, FormatInOrderFillsEachPlaceWithTheNextValue) {
    EXPECT_EQ(jx::FormatInOrder("%s cannot be activated: its folder %s belongs to another user.",
                                {"JX-Dode", "C:\\ProgramData\\VORN\\JxCalc"}),
              "JX-Dode cannot be activated: its folder C:\\ProgramData\\VORN\\JxCalc belongs to another user.");
    EXPECT_EQ(jx::FormatInOrder("%s and %s", {"%s", "b"}), "%s and b") << "a value is not searched again";
    EXPECT_EQ(jx::FormatInOrder("%s and %s", {"a"}), "a and %s") << "a place beyond the values stays";
    EXPECT_EQ(jx::FormatInOrder("none", {"a"}), "none");
    EXPECT_EQ(jx::FormatInOrder("%s%s.", {"", "b"}), "b.");
    EXPECT_EQ(jx::FormatInOrder("", {}), "");
}

// --- Veded's two generations ----------------------------------------------------------------------

// An earlier Veded release installed "jxquick.xla" (in a folder "vorn\jxquick", which a reinstall
// keeps); the current one installs "JXViruv.xla". A pause takes either out of both start-up
// folders; an activation brings the earlier one only into a folder without the current one.
struct GenerationCase {
    const char* name;
    std::vector<std::string> inFolder;   // the product folder's add-ins
    std::vector<std::string> loaded;     // in both start-up folders while active
    std::vector<std::string> activated;  // in both start-up folders after a pause and an activation
};

void PrintTo(const GenerationCase& c, std::ostream* os) { *os << c.name; }

class VededGenerations : public PackagesLogic, public ::testing::WithParamInterface<GenerationCase> {};

TEST_P(VededGenerations, APauseTakesEveryGenerationOutAndActivationBringsOnlyOne) {
    const GenerationCase& c = GetParam();
    const std::string folder = Path("vorn\\jxquick");
    MakeFolders(folder);
    for (const std::string& f : c.inFolder) WriteTextFile(folder + "\\" + f, "folder");
    for (const std::string& f : c.loaded) {
        WriteTextFile(InXLStart(f), "excel");
        WriteTextFile(InUserXLStart(f), "excel");
    }
    RegSet(HKEY_LOCAL_MACHINE, KeyOf(jx::kVeded), "Installfolder", folder);
    FakeView view;
    StartUpScan(view);

    view.Click(jx::kVeded);
    ASSERT_EQ(Reg(jx::kVeded, "Installfolder1"), folder);
    for (const char* f : {"JXViruv.xla", "jxquick.xla"}) {
        EXPECT_FALSE(Exists(InXLStart(f))) << f;
        EXPECT_FALSE(Exists(InUserXLStart(f))) << f;
    }
    // Handed back as Excel last had it.
    for (const std::string& f : c.loaded) EXPECT_EQ(ReadTextFile(folder + "\\" + f), "excel") << f;

    view.Click(jx::kVeded);
    ASSERT_EQ(Reg(jx::kVeded, "Installfolder"), folder);
    for (const char* f : {"JXViruv.xla", "jxquick.xla"}) {
        const bool expected = std::find(c.activated.begin(), c.activated.end(), f) != c.activated.end();
        EXPECT_EQ(Exists(InXLStart(f)), expected) << f;
        EXPECT_EQ(Exists(InUserXLStart(f)), expected) << f;
    }
    EXPECT_EQ(view.Box(jx::kVeded), 1);
    EXPECT_TRUE(view.Enabled(kProducts[jx::kVeded].uninstallId));
    EXPECT_TRUE(Boxes().shown().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Veded, VededGenerations,
    ::testing::Values(GenerationCase{"Earlier", {"jxquick.xla"}, {"jxquick.xla"}, {"jxquick.xla"}},
                      GenerationCase{"Current", {"JXViruv.xla"}, {"JXViruv.xla"}, {"JXViruv.xla"}},
                      // A stale earlier add-in beside the current one never comes back.
                      GenerationCase{"Mixed", {"JXViruv.xla", "jxquick.xla"}, {"JXViruv.xla", "jxquick.xla"},
                                     {"JXViruv.xla"}},
                      // Paused with no add-in of either generation in Excel's folders.
                      GenerationCase{"EarlierNotLoaded", {"jxquick.xla"}, {}, {"jxquick.xla"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- Mended: Excel's copy is never the one that is lost ----------------------------------------

struct LostFolderCase {
    const char* name;
    int row;
    std::vector<std::string> extras;  // besides the product's add-in
    std::vector<std::string> kept;    // must still be in Excel's XLStart after the pause
};

void PrintTo(const LostFolderCase& c, std::ostream* os) { *os << c.name; }

class LostFolder : public PackagesLogic, public ::testing::WithParamInterface<LostFolderCase> {};

TEST_P(LostFolder, PausingKeepsExcelsCopyWhenTheFolderCannotTakeItBack) {
    const LostFolderCase& c = GetParam();
    Install(c.row, true, c.extras);
    FakeView view;
    StartUpScan(view);
    // The product folder was removed by hand.
    std::error_code ec;
    std::filesystem::remove_all(Folder(c.row), ec);
    ASSERT_FALSE(Exists(Folder(c.row)));
    view.Click(c.row);
    for (const std::string& f : c.kept) EXPECT_EQ(ReadTextFile(InXLStart(f)), "excel") << f;
    // The rest of the pause went on.
    EXPECT_EQ(Reg(c.row, "Installfolder"), "");
    EXPECT_EQ(Reg(c.row, "Installfolder1"), Folder(c.row));
    EXPECT_EQ(view.Box(c.row), 0);
    EXPECT_FALSE(view.Enabled(kProducts[c.row].demoId));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pause, LostFolder,
    ::testing::Values(LostFolderCase{"Zadavo", jx::kZadavo, {"JXCommon.xla"}, {"jxformat.xla", "JXCommon.xla"}},
                      LostFolderCase{"Vurev", jx::kVurev, {"jxchartrange.xla"}, {"jxchart.xla", "jxchartrange.xla"}},
                      LostFolderCase{"Doved", jx::kDoved, {"jxpivot1.xla"}, {"jxpivot2.xla", "jxpivot1.xla"}},
                      LostFolderCase{"Turbolizer", jx::kTurbolizer, {"jxpivot.xla", "jxsplit.xla"},
                                     {"vornconvert.xla", "jxpivot.xla", "jxsplit.xla"}},
                      LostFolderCase{"Dida", jx::kDida, {}, {"jxstat.xla"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(PackagesLogic, PausedDovedKeepsItsFirstPivotWhenTheFolderHasNone) {
    Install(jx::kDoved, true, {"jxpivot1.xla"});
    DeleteFileA(InFolder(jx::kDoved, "jxpivot1.xla").c_str());
    FakeView view;
    StartUpScan(view);
    view.Click(jx::kDoved);
    EXPECT_EQ(ReadTextFile(InXLStart("jxpivot1.xla")), "excel");
    // The second one went back to the folder as usual and left.
    EXPECT_FALSE(Exists(InXLStart("jxpivot2.xla")));
    EXPECT_EQ(ReadTextFile(InFolder(jx::kDoved, "jxpivot2.xla")), "excel");
}

// --- A user without administrator rights ------------------------------------------------------

// Today's machine: Office 16 in Program Files, whose start-up folder this user may read and not
// change (an unchangeable folder plays it, holding a workbook of the administrator's), and the
// settings at the user root, as the "CurrentUserSecurity" switch gives them. The package manager
// then manages the user's own XLSTART folder.
class PackagesStandardUser : public PackagesLogic {
protected:
    OfficeInstall Office() const override { return kMicrosoft365; }
    void SetUp() override {
        PackagesLogic::SetUp();
        RegSet(HKEY_LOCAL_MACHINE, "Software\\Test", "CurrentUserSecurity", "1");
        RegSet(HKEY_CURRENT_USER, kVorn, "ExcelFolder", excelFolder);
        WriteTextFile(InXLStart("Personal.xlsb"), "administrator");
    }
    // Makes Excel's folder unchangeable as it now is and decides the managed folder, as start-up does.
    void StartUp(FakeView& view) {
        unchangeable = std::make_unique<UnchangeableFolder>(excelStartUp);
        ASSERT_TRUE(unchangeable->made());
        packages::State().startup = jx::DecideManagedStartup(excelFolder);
        ASSERT_TRUE(packages::State().startup.usersOwn);
        StartUpScan(view);
    }
    void TearDown() override {
        unchangeable.reset();
        PackagesLogic::TearDown();
    }
    HKEY SettingsRoot() const override { return HKEY_CURRENT_USER; }
    std::string InManaged(const std::string& file) const override { return InUserXLStart(file); }
    void OpenWindow(FakeView& view) override { StartUp(view); }
    // A product folder holding its add-in and these files, at the user root; active: its add-ins
    // ("loaded") in the user's XLSTART folder, where this user's install or activation put them.
    void InstallForTheUser(int row, const std::vector<std::string>& files, const std::vector<std::string>& loaded) {
        MakeFolders(Folder(row));
        WriteTextFile(InFolder(row, kProducts[row].addin), "folder");
        for (const std::string& f : files) WriteTextFile(InFolder(row, f), "folder");
        for (const std::string& f : loaded) WriteTextFile(InUserXLStart(f), "user");
        RegSet(HKEY_CURRENT_USER, KeyOf(row), "Installfolder", Folder(row));
    }
    std::string UserReg(int row, const char* name) const {
        const std::string value = RegGet(HKEY_CURRENT_USER, KeyOf(row), name);
        return value == "<missing>" ? "" : value;
    }
    void ExpectExcelsFolderAsItWas() {
        EXPECT_EQ(Listing(excelStartUp), std::set<std::string>{"Personal.xlsb"});
        for (const jx::Product& p : kProducts)
            EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kVorn) + "\\" + p.key))
                << p.name << ": nothing written at the machine root";
    }

    std::unique_ptr<UnchangeableFolder> unchangeable;
};

// Each product's add-ins as its activation brings them, and what its pause leaves.
struct UsersFolderCase {
    const char* name;
    int row;
    std::vector<std::string> files;   // the product folder's files besides its add-in
    std::vector<std::string> loaded;  // in the user's XLSTART folder while active, the add-in first
    std::vector<std::string> stays;   // of those, what the pause leaves there by the family's rules
};

void PrintTo(const UsersFolderCase& c, std::ostream* os) { *os << c.name; }

class UsersOwnFolder : public PackagesStandardUser, public ::testing::WithParamInterface<UsersFolderCase> {};

TEST_P(UsersOwnFolder, PauseKeepsEveryAddinInTheProductFolderAndActivationBringsThemBack) {
    const UsersFolderCase& c = GetParam();
    InstallForTheUser(c.row, c.files, c.loaded);
    FakeView view;
    ASSERT_NO_FATAL_FAILURE(StartUp(view));

    view.Click(c.row);
    EXPECT_EQ(UserReg(c.row, "Installfolder"), "");
    EXPECT_EQ(UserReg(c.row, "Installfolder1"), Folder(c.row));
    EXPECT_EQ(view.Box(c.row), 0);
    // Handed back as this user's Excel last had it.
    EXPECT_EQ(ReadTextFile(InFolder(c.row, kProducts[c.row].addin)), "user");
    for (const std::string& f : c.files) EXPECT_TRUE(Exists(InFolder(c.row, f))) << f;
    for (const std::string& f : c.loaded) {
        const bool stays = std::find(c.stays.begin(), c.stays.end(), f) != c.stays.end();
        EXPECT_EQ(Exists(InUserXLStart(f)), stays) << f;
    }

    view.Click(c.row);
    EXPECT_EQ(UserReg(c.row, "Installfolder"), Folder(c.row));
    EXPECT_EQ(UserReg(c.row, "Installfolder1"), "");
    EXPECT_EQ(view.Box(c.row), 1);
    EXPECT_TRUE(view.Enabled(kProducts[c.row].uninstallId));
    for (const std::string& f : c.loaded) EXPECT_TRUE(Exists(InUserXLStart(f))) << f;
    EXPECT_EQ(ReadTextFile(InUserXLStart(kProducts[c.row].addin)), "user");
    for (const std::string& f : c.files) EXPECT_TRUE(Exists(InFolder(c.row, f))) << f;
    ExpectExcelsFolderAsItWas();
    EXPECT_TRUE(Boxes().shown().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, UsersOwnFolder,
    ::testing::Values(
        UsersFolderCase{"Zadavo", jx::kZadavo, {"JXCommon.xla"}, {"jxformat.xla", "JXCommon.xla"}, {}},
        UsersFolderCase{"Dode", jx::kDode, {"JXCommon.xla"}, {"jxcalc.xla", "JXCommon.xla"}, {}},
        UsersFolderCase{"Vurev", jx::kVurev, {"JXCommon.xla", "jxchartrange.xla"},
                        {"jxchart.xla", "jxchartrange.xla", "JXCommon.xla"}, {}},
        UsersFolderCase{"Doved", jx::kDoved, {"JXCommon.xla", "jxpivot1.xla"},
                        {"jxpivot2.xla", "jxpivot1.xla", "JXCommon.xla"}, {}},
        // The split add-in is handed back but stays: other tools of the family use it.
        UsersFolderCase{"Turbolizer", jx::kTurbolizer, {"jxpivot.xla", "jxsplit.xla", "JXPivot2.xla"},
                        {"vornconvert.xla", "jxpivot.xla", "jxsplit.xla", "JXPivot2.xla"}, {"jxsplit.xla"}},
        // Dida's add-in is not named after its key, nor Doved's main one above.
        UsersFolderCase{"Dida", jx::kDida, {}, {"jxstat.xla"}, {}},
        UsersFolderCase{"Veded", jx::kVeded, {}, {"JXViruv.xla"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The common add-in, handed back to the product folder on the pause, is the only copy there was.
TEST_F(PackagesStandardUser, TheCommonAddinComesBackFromTheFolderThatReceivedIt) {
    InstallForTheUser(jx::kZadavo, {}, {"jxformat.xla", "JXCommon.xla"});
    FakeView view;
    ASSERT_NO_FATAL_FAILURE(StartUp(view));
    view.Click(jx::kZadavo);
    EXPECT_EQ(ReadTextFile(InFolder(jx::kZadavo, "JXCommon.xla")), "user");
    EXPECT_FALSE(Exists(InUserXLStart("JXCommon.xla")));
    view.Click(jx::kZadavo);
    EXPECT_EQ(ReadTextFile(InUserXLStart("JXCommon.xla")), "user");
    EXPECT_EQ(packages::State().commonAddinNeeded, 1);
    ExpectExcelsFolderAsItWas();
}

// An administrator made the product active for everyone: its add-in (of either generation) lies in
// Excel's own folder, which this user cannot change. The pause is refused with a box and nothing
// changes, as when Excel runs.
struct EveryUserCase {
    const char* name;
    int row;
    const char* inExcelsFolder;
};

void PrintTo(const EveryUserCase& c, std::ostream* os) { *os << c.name; }

class ActiveForEveryUser : public PackagesStandardUser, public ::testing::WithParamInterface<EveryUserCase> {};

TEST_P(ActiveForEveryUser, APauseIsRefusedWithTheBoxAndNothingChanges) {
    const EveryUserCase& c = GetParam();
    const jx::Product& product = kProducts[c.row];
    InstallForTheUser(c.row, {}, {product.addin});
    WriteTextFile(InXLStart(c.inExcelsFolder), "administrator");
    FakeView view;
    ASSERT_NO_FATAL_FAILURE(StartUp(view));
    Boxes().Answer(IDOK);
    view.Click(c.row);

    ASSERT_NO_FATAL_FAILURE(ExpectRefusedAsActiveForEveryUser(view, c.row));
    EXPECT_EQ(UserReg(c.row, "Installfolder"), Folder(c.row));
    EXPECT_EQ(UserReg(c.row, "Installfolder1"), "");
    // Still loaded for this user (Doved's own step brings its pivot add-ins in again, as after any
    // refusal), and the product folder's copy as it was.
    EXPECT_TRUE(Exists(InUserXLStart(product.addin)));
    EXPECT_EQ(ReadTextFile(InFolder(c.row, product.addin)), "folder");
    EXPECT_EQ(ReadTextFile(InXLStart(c.inExcelsFolder)), "administrator");
    EXPECT_TRUE(waits.empty()) << "no toolbar adjustment";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, ActiveForEveryUser,
    ::testing::Values(EveryUserCase{"Zadavo", jx::kZadavo, "jxformat.xla"},
                      EveryUserCase{"Doved", jx::kDoved, "jxpivot2.xla"},
                      EveryUserCase{"Turbolizer", jx::kTurbolizer, "vornconvert.xla"},
                      EveryUserCase{"Dida", jx::kDida, "jxstat.xla"},
                      EveryUserCase{"Veded", jx::kVeded, "JXViruv.xla"},
                      EveryUserCase{"VededsEarlierGeneration", jx::kVeded, "jxquick.xla"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The automatic pass meets the same refusal and still consumes its request.
TEST_F(PackagesStandardUser, TheAutomaticPassShowsTheRefusalAndConsumesTheRequest) {
    InstallForTheUser(jx::kDode, {}, {"jxcalc.xla"});
    WriteTextFile(InXLStart("jxcalc.xla"), "administrator");
    RegSet(HKEY_CURRENT_USER, kVorn, "AutoPause", "1");
    RegSet(HKEY_CURRENT_USER, kVorn, "AutoPackage", "JXCalc");
    FakeView view;
    ASSERT_NO_FATAL_FAILURE(StartUp(view));
    packages::ReadActiveFlags(view);
    Boxes().Answer(IDOK);
    packages::RunAutomaticPass(view);
    ASSERT_EQ(Boxes().shown().size(), 1u);
    EXPECT_EQ(Boxes().shown()[0].text,
              "JX-Dode is active for every user of this computer. Only an administrator can pause it.");
    EXPECT_EQ(UserReg(jx::kDode, "Installfolder"), Folder(jx::kDode));
    EXPECT_EQ(RegGet(HKEY_CURRENT_USER, kVorn, "AutoPause"), "0");
    EXPECT_EQ(ReadTextFile(InUserXLStart("jxcalc.xla")), "user");
    EXPECT_GE(view.closes, 1);
}

// The common add-in and the products' extra add-ins never refuse a pause: one an administrator put
// into Excel's folder stays there, told to support, and the pause goes on.
TEST_F(PackagesStandardUser, AnAdministratorsExtraAddinStaysWithATraceAndThePauseGoesOn) {
    InstallForTheUser(jx::kVurev, {"JXCommon.xla", "jxchartrange.xla"}, {"jxchart.xla", "jxchartrange.xla"});
    for (const char* f : {"JXCommon.xla", "jxchartrange.xla"}) WriteTextFile(InXLStart(f), "administrator");
    std::vector<std::string> traces;
    jx::SetTraceSink([&](const std::string& line) { traces.push_back(line); });
    FakeView view;
    ASSERT_NO_FATAL_FAILURE(StartUp(view));
    view.Click(jx::kVurev);
    jx::SetTraceSink(nullptr);
    EXPECT_EQ(UserReg(jx::kVurev, "Installfolder1"), Folder(jx::kVurev));
    EXPECT_FALSE(Exists(InUserXLStart("jxchart.xla")));
    EXPECT_FALSE(Exists(InUserXLStart("jxchartrange.xla")));
    for (const char* f : {"JXCommon.xla", "jxchartrange.xla"}) {
        EXPECT_EQ(ReadTextFile(InXLStart(f)), "administrator") << f;
        const bool traced = std::any_of(traces.begin(), traces.end(), [&](const std::string& line) {
            return line.find("Excel's start-up folder") != std::string::npos && line.find(f) != std::string::npos;
        });
        EXPECT_TRUE(traced) << f;
    }
    EXPECT_TRUE(Boxes().shown().empty());
}

// A pause never deletes the only copy of an add-in: what the product folder cannot take back (it
// lost the add-in and may not be changed, or Doved's first pivot add-in, which a pause does not
// hand back) stays where this user's Excel loads it.
struct OnlyCopyCase {
    const char* name;
    int row;
    std::vector<std::string> loaded;  // in the user's XLSTART folder while active
    std::vector<std::string> lost;    // of those, what the product folder no longer holds
    bool folderUnchangeable;          // whether the product folder may be changed
};

void PrintTo(const OnlyCopyCase& c, std::ostream* os) { *os << c.name; }

class OnlyCopy : public PackagesStandardUser, public ::testing::WithParamInterface<OnlyCopyCase> {};

TEST_P(OnlyCopy, StaysInTheUsersFolderAfterThePause) {
    const OnlyCopyCase& c = GetParam();
    InstallForTheUser(c.row, {}, c.loaded);
    for (const std::string& f : c.lost) DeleteFileA(InFolder(c.row, f).c_str());
    std::unique_ptr<UnchangeableFolder> productFolder;
    if (c.folderUnchangeable) {
        productFolder = std::make_unique<UnchangeableFolder>(Folder(c.row));
        ASSERT_TRUE(productFolder->made());
    }
    FakeView view;
    ASSERT_NO_FATAL_FAILURE(StartUp(view));
    view.Click(c.row);
    for (const std::string& f : c.lost) EXPECT_EQ(ReadTextFile(InUserXLStart(f)), "user") << f;
    ExpectExcelsFolderAsItWas();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, OnlyCopy,
    ::testing::Values(
        OnlyCopyCase{"ZadavoFromAnUnchangeableFolder", jx::kZadavo, {"jxformat.xla", "JXCommon.xla"},
                     {"jxformat.xla", "JXCommon.xla"}, true},
        OnlyCopyCase{"VededFromAnUnchangeableFolder", jx::kVeded, {"JXViruv.xla"}, {"JXViruv.xla"}, true},
        OnlyCopyCase{"DovedsFirstPivot", jx::kDoved, {"jxpivot2.xla", "jxpivot1.xla"}, {"jxpivot1.xla"}, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Doved's key names Turbolizer's pivot add-in: pausing Doved leaves it loading for Turbolizer.
TEST_F(PackagesStandardUser, PausingDovedLeavesTurbolizersPivotAddin) {
    InstallForTheUser(jx::kTurbolizer, {"jxpivot.xla", "jxsplit.xla", "JXPivot2.xla"},
                      {"vornconvert.xla", "jxpivot.xla", "jxsplit.xla", "JXPivot2.xla"});
    InstallForTheUser(jx::kDoved, {"JXCommon.xla", "jxpivot1.xla"}, {"jxpivot1.xla", "JXCommon.xla"});
    FakeView view;
    ASSERT_NO_FATAL_FAILURE(StartUp(view));
    view.Click(jx::kDoved);
    EXPECT_EQ(UserReg(jx::kDoved, "Installfolder1"), Folder(jx::kDoved));
    EXPECT_EQ(ReadTextFile(InUserXLStart("jxpivot.xla")), "user");
    EXPECT_TRUE(Exists(InUserXLStart("vornconvert.xla")));
    EXPECT_FALSE(Exists(InUserXLStart("jxpivot1.xla")));
    ExpectExcelsFolderAsItWas();
}

// --- Doved's own pivot add-in and the one Turbolizer shares ------------------------------------

// Doved's own add-in "jxpivot2.xla" and Turbolizer's shared pivot add-in "JXPivot2.xla" are one file
// to Windows. While Turbolizer is active the managed folder holds Turbolizer's copy, whatever Doved's
// switch does; Turbolizer's pause puts an active Doved's own copy there; with neither active it
// leaves. Each product folder keeps its own version. Each copy says whose it is.
const char* const kDovedsPivot = "Doved's pivot";
const char* const kTurbolizersPivot = "Turbolizer's pivot";

struct SharedPivotCase {
    const char* name;
    bool dovedActive, turbolizerActive;  // before the click
    int clicked;                         // the row whose box the user clicks
    const char* managedBefore;           // the managed folder's copy before the click
    const char* managedAfter;            // and after it; nullptr: none
};

void PrintTo(const SharedPivotCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const SharedPivotCase kSharedPivotCases[] = {
    {"DovedPausedWhileTurbolizerIsActive", true, true, jx::kDoved, kTurbolizersPivot, kTurbolizersPivot},
    {"DovedActivatedWhileTurbolizerIsActive", false, true, jx::kDoved, kTurbolizersPivot, kTurbolizersPivot},
    {"TurbolizerPausedWhileDovedIsActive", true, true, jx::kTurbolizer, kTurbolizersPivot, kDovedsPivot},
    {"TurbolizerActivatedWhileDovedIsActive", true, false, jx::kTurbolizer, kDovedsPivot, kTurbolizersPivot},
    // With neither active afterwards, as before: Doved's own copy is handed back, Turbolizer's is not.
    {"DovedPausedWhileTurbolizerIsPaused", true, false, jx::kDoved, kDovedsPivot, nullptr},
    {"TurbolizerPausedWhileDovedIsPaused", false, true, jx::kTurbolizer, kTurbolizersPivot, nullptr},
};
// clang-format on

template <class World>
class SharedPivot : public World, public ::testing::WithParamInterface<SharedPivotCase> {
protected:
    // A product folder with these add-ins, registered at this user's settings root; active: the
    // add-ins besides the shared pivot also in the managed folder.
    void Place(int row, bool active, const std::vector<std::pair<std::string, std::string>>& files) {
        MakeFolders(this->Folder(row));
        for (const auto& [file, content] : files) {
            WriteTextFile(this->InFolder(row, file), content);
            if (active && !jx::SamePath(file, "JXPivot2.xla")) WriteTextFile(this->InManaged(file), content);
        }
        RegSet(this->SettingsRoot(), KeyOf(row), active ? "Installfolder" : "Installfolder1", this->Folder(row));
    }
    void ExpectRegistered(int row, bool active) {
        EXPECT_EQ(this->Reg(row, "Installfolder"), active ? this->Folder(row) : "") << kProducts[row].name;
        EXPECT_EQ(this->Reg(row, "Installfolder1"), active ? "" : this->Folder(row)) << kProducts[row].name;
    }

    void SwitchAndCheck() {
        const SharedPivotCase& c = this->GetParam();
        Place(jx::kDoved, c.dovedActive, {{"jxpivot2.xla", kDovedsPivot}, {"jxpivot1.xla", "Doved's first"}});
        Place(jx::kTurbolizer, c.turbolizerActive,
              {{"vornconvert.xla", "Turbolizer's convert"}, {"JXPivot2.xla", kTurbolizersPivot}});
        WriteTextFile(this->InManaged("JXPivot2.xla"), c.managedBefore);
        FakeView view;
        ASSERT_NO_FATAL_FAILURE(this->OpenWindow(view));
        view.Click(c.clicked);

        const bool doved = c.dovedActive != (c.clicked == jx::kDoved);
        const bool turbolizer = c.turbolizerActive != (c.clicked == jx::kTurbolizer);
        ExpectRegistered(jx::kDoved, doved);
        ExpectRegistered(jx::kTurbolizer, turbolizer);
        EXPECT_EQ(view.Box(c.clicked), c.clicked == jx::kDoved ? doved : turbolizer);
        EXPECT_EQ(ReadTextFile(this->InManaged("jxpivot2.xla")), c.managedAfter ? c.managedAfter : "");
        EXPECT_EQ(ReadTextFile(this->InFolder(jx::kDoved, "jxpivot2.xla")), kDovedsPivot);
        EXPECT_EQ(ReadTextFile(this->InFolder(jx::kTurbolizer, "JXPivot2.xla")), kTurbolizersPivot);
        EXPECT_EQ(ReadTextFile(this->InManaged("jxpivot1.xla")), doved ? "Doved's first" : "");
        EXPECT_EQ(ReadTextFile(this->InManaged("vornconvert.xla")), turbolizer ? "Turbolizer's convert" : "");
        EXPECT_TRUE(Boxes().shown().empty());
        if constexpr (std::is_base_of_v<PackagesStandardUser, World>) this->ExpectExcelsFolderAsItWas();
    }
};

using SharedPivotInExcelsFolder = SharedPivot<PackagesLogic>;
using SharedPivotInUsersFolder = SharedPivot<PackagesStandardUser>;

TEST_P(SharedPivotInExcelsFolder, TurbolizersCopyLoadsWhileItIsActiveAndEachFolderKeepsItsOwn) { SwitchAndCheck(); }
TEST_P(SharedPivotInUsersFolder, TurbolizersCopyLoadsWhileItIsActiveAndEachFolderKeepsItsOwn) { SwitchAndCheck(); }

INSTANTIATE_TEST_SUITE_P(Switches, SharedPivotInExcelsFolder, ::testing::ValuesIn(kSharedPivotCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Switches, SharedPivotInUsersFolder, ::testing::ValuesIn(kSharedPivotCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- An administrator's add-in in a start-up folder this user may change --------------------------

// Excel's start-up folder may be changed, so it is the managed one, but the product's own add-in
// there (of either generation) is a file only an administrator may remove: its delete leaves it (on
// Windows the delete is refused; under Wine it even reports success), so Excel goes on loading it.
// A look after the delete finds it, and the pause is refused as when an administrator's add-in lies
// in an unchangeable folder: the settings as they were, the box, the check box back. What was
// handed back to the product folder stays there.
struct AdministratorsAddinCase {
    const char* name;
    int row;
    std::vector<std::string> files;  // besides the product's add-in, in its folder and loaded
    const char* administrators;      // the loaded add-in only an administrator may remove
    std::vector<std::string> gone;   // of the loaded ones, what the refused pause had taken out
};

void PrintTo(const AdministratorsAddinCase& c, std::ostream* os) { *os << c.name; }

class AdministratorsAddin : public PackagesLogic, public ::testing::WithParamInterface<AdministratorsAddinCase> {};

TEST_P(AdministratorsAddin, APauseThatLeavesItLoadingIsRefusedWithTheBox) {
    const AdministratorsAddinCase& c = GetParam();
    const jx::Product& product = kProducts[c.row];
    Install(c.row, true, c.files);
    WriteTextFile(InXLStart(c.administrators), "administrator");
    UnchangeableFile administrators(InXLStart(c.administrators));
    ASSERT_TRUE(administrators.made());
    FakeView view;
    StartUpScan(view);
    Boxes().Answer(IDOK);
    view.Click(c.row);

    ASSERT_NO_FATAL_FAILURE(ExpectRefusedAsActiveForEveryUser(view, c.row));
    EXPECT_TRUE(view.Enabled(product.uninstallId));
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, KeyOf(c.row), "Installfolder"), Folder(c.row));
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, KeyOf(c.row), "Installfolder1"), "<missing>") << "never written";
    EXPECT_EQ(ReadTextFile(InXLStart(c.administrators)), "administrator");
    EXPECT_EQ(ReadTextFile(InFolder(c.row, c.administrators)), "administrator") << "handed back, and harmless";
    std::vector<std::string> loaded = c.files;
    loaded.push_back(product.addin);
    for (const std::string& f : loaded) {
        if (f == c.administrators) continue;
        const bool gone = std::find(c.gone.begin(), c.gone.end(), f) != c.gone.end();
        EXPECT_EQ(ReadTextFile(InXLStart(f)), gone ? "" : "excel") << f;
        EXPECT_EQ(ReadTextFile(InFolder(c.row, f)), gone ? "excel" : "folder") << f;
    }
    EXPECT_TRUE(waits.empty()) << "no toolbar adjustment";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, AdministratorsAddin,
    ::testing::Values(
        AdministratorsAddinCase{"Zadavo", jx::kZadavo, {"JXCommon.xla"}, "jxformat.xla", {}},
        AdministratorsAddinCase{"Doved", jx::kDoved, {}, "jxpivot2.xla", {}},
        AdministratorsAddinCase{"Turbolizer", jx::kTurbolizer, {"jxpivot.xla", "jxsplit.xla"}, "vornconvert.xla", {}},
        AdministratorsAddinCase{"Veded", jx::kVeded, {}, "JXViruv.xla", {}},
        // The earlier generation leaves first: when it stays, the current one is not touched ...
        AdministratorsAddinCase{"VededsEarlierGeneration", jx::kVeded, {"jxquick.xla"}, "jxquick.xla", {}},
        // ... and when the current one stays, Excel loads what an activation would bring.
        AdministratorsAddinCase{"VededsCurrentBesideTheEarlier", jx::kVeded, {"jxquick.xla"}, "JXViruv.xla",
                                {"jxquick.xla"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- Toolbars ---------------------------------------------------------------------------------

struct BarsCase {
    const char* name;
    packages::ToolbarInputs in;
    std::vector<std::string> hidden;
};

void PrintTo(const BarsCase& c, std::ostream* os) { *os << c.name; }

class Toolbars : public ::testing::TestWithParam<BarsCase> {};

TEST_P(Toolbars, HiddenBarsFollowWhatStaysActive) { EXPECT_EQ(packages::BarsToHide(GetParam().in), GetParam().hidden); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Adjust, Toolbars,
    ::testing::Values(
        BarsCase{"CommonAddinStillNeeded", {1, 0, false, false}, {"JX Doved", "JX-Vurev", "Doved Tool", "Turbolizer"}},
        BarsCase{"LastUserPausedTurbolizerActive",
                 {0, 1, false, false},
                 {"JX-Excel", "JX Doved", "JX-Vurev", "JX-ChartRange", "Doved Tool", "Turbolizer"}},
        BarsCase{"NothingActive",
                 {0, 0, true, true},
                 {"JX-Excel", "JX-Dida", "JX-Veded", "JX Doved", "JX-Vurev", "JX-ChartRange", "JX-Split",
                  "Doved Tool", "Turbolizer"}},
        BarsCase{"DidaPaused", {1, 0, true, false}, {"JX-Dida", "JX Doved", "JX-Vurev", "Doved Tool", "Turbolizer"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(PackagesLogic, AutomaticModeOnlyWaitsInsteadOfAdjusting) {
    FakeView view;
    view.values.active[jx::kDode] = 1;
    packages::AdjustToolbars(view);
    EXPECT_EQ(waits, std::vector<int>{500});
    // No hidden Excel ran, so the values were not shown again either.
    EXPECT_EQ(view.Box(jx::kDode), 0);
}

// --- Automatic pass ---------------------------------------------------------------------------

TEST_F(PackagesLogic, PauseAllWithNothingActiveResetsTheRequestAndCloses) {
    RegSet(HKEY_LOCAL_MACHINE, kVorn, "AutoPause", "2");
    RegSet(HKEY_LOCAL_MACHINE, kVorn, "AutoPackage", "JXCalc");
    RegSet(HKEY_LOCAL_MACHINE, kVorn, "ReturnFile", Path("book.xls"));
    Install(jx::kDode, false);
    FakeView view;
    packages::State().automaticMode = 2;
    packages::ScanInstalled(view);
    packages::ReadActiveFlags(view);
    packages::ReadAutomaticRequest();
    packages::ToggleRequestedProducts(view);
    packages::FinishAutomaticPass(view);
    EXPECT_EQ(Reg(jx::kDode, "Installfolder1"), Folder(jx::kDode));
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, kVorn, "AutoPause"), "0");
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, kVorn, "ReturnFile"), "");
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, kVorn, "AutoPackage"), "JXCalc");
    EXPECT_GE(view.closes, 1);
}

TEST_F(PackagesLogic, PauseAllAndActivateAll) {
    for (int row : {jx::kZadavo, jx::kDode, jx::kTurbolizer}) Install(row, true);
    Install(jx::kDida, false);
    FakeView view;
    packages::ScanInstalled(view);
    packages::ReadActiveFlags(view);
    packages::State().automaticMode = 2;
    packages::ToggleRequestedProducts(view);
    for (int row : {jx::kZadavo, jx::kDode, jx::kTurbolizer, jx::kDida}) {
        EXPECT_EQ(Reg(row, "Installfolder"), "") << kProducts[row].name;
        EXPECT_EQ(view.Box(row), 0) << kProducts[row].name;
    }
    packages::State().automaticMode = 3;
    packages::ToggleRequestedProducts(view);
    for (int row : {jx::kZadavo, jx::kDode, jx::kTurbolizer, jx::kDida}) {
        EXPECT_EQ(Reg(row, "Installfolder"), Folder(row)) << kProducts[row].name;
        EXPECT_EQ(view.Box(row), 1) << kProducts[row].name;
    }
    // Products that are not installed take the pause branch and stay as they were.
    EXPECT_EQ(Reg(jx::kVurev, "Installfolder"), "");
    EXPECT_EQ(Reg(jx::kVurev, "Installfolder1"), "");
}

struct ToggleCase {
    const char* name;
    int mode;
    const char* package;
    std::vector<int> toggled;  // rows that change
};

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class AutomaticToggle : public PackagesLogic, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(AutomaticToggle, OnlyTheNamedProductOrEveryProductToggles) {
    const ToggleCase& c = GetParam();
    for (size_t row = 0; row < kProducts.size(); ++row) Install(static_cast<int>(row), row % 2 == 0);
    RegSet(HKEY_LOCAL_MACHINE, kVorn, "AutoPackage", c.package);
    FakeView view;
    packages::ScanInstalled(view);
    packages::ReadActiveFlags(view);
    packages::State().automaticMode = c.mode;
    packages::ReadAutomaticRequest();
    packages::ToggleRequestedProducts(view);
    for (size_t row = 0; row < kProducts.size(); ++row) {
        const bool toggled = std::find(c.toggled.begin(), c.toggled.end(), (int)row) != c.toggled.end();
        const bool activeNow = (row % 2 == 0) != toggled;
        EXPECT_EQ(Reg(static_cast<int>(row), "Installfolder"), activeNow ? Folder(static_cast<int>(row)) : "")
            << kProducts[row].name;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Automatic, AutomaticToggle,
    ::testing::Values(ToggleCase{"Dode", 1, "JXCalc", {jx::kDode}},
                      ToggleCase{"TurbolizerByItsName", 1, "Turbolizer", {jx::kTurbolizer}},
                      ToggleCase{"TurbolizerByItsKey", 1, "Lattiform", {}},
                      ToggleCase{"CaseCounts", 1, "jxcalc", {}},
                      ToggleCase{"Veded", 1, "JXViruv", {jx::kVeded}},
                      ToggleCase{"NegativeModeTogglesOnlyTheNamed", -1, "JXCalc", {jx::kDode}},
                      ToggleCase{"ModeFourTogglesAll", 4, "", {0, 1, 2, 3, 4, 5, 6}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(AutomaticMode, SettingTextsGiveTheirSignedIntegerValue) {
    const std::pair<const char*, int> cases[] = {{"", 0},   {"abc", 0}, {"2", 2},  {"-1", -1},
                                                 {"+3", 3}, {"-", 0},   {"4x", 4}, {"-2x", -2}};
    for (const auto& [text, value] : cases) EXPECT_EQ(packages::IntegerValue(text), value) << text;
}

TEST_F(PackagesLogic, ANegativeAutoPauseIsAnAutomaticMode) {
    RegSet(HKEY_LOCAL_MACHINE, kVorn, "AutoPause", "-1");
    FakeView view;
    packages::StartUp(view);
    EXPECT_EQ(packages::State().automaticMode, -1);
    EXPECT_EQ(waits, std::vector<int>{1000}) << "start-up waits a second before it looks at anything";
}

TEST_F(PackagesLogic, AutomaticPassWaitsTwoSecondsThenHalfASecondForTheToolbarsOfEachPause) {
    Install(jx::kDode, true);
    Install(jx::kVurev, true);
    RegSet(HKEY_LOCAL_MACHINE, kVorn, "AutoPackage", "JXCalc");
    FakeView view;
    packages::ScanInstalled(view);
    packages::ReadActiveFlags(view);
    packages::State().automaticMode = 1;
    packages::RunAutomaticPass(view);
    EXPECT_EQ(Reg(jx::kDode, "Installfolder"), "");
    EXPECT_EQ(waits, (std::vector<int>{2000, 500}));
    EXPECT_EQ(view.closes, 1);
}

// A user whose profile folder is outside the ANSI code page ("C:\users\Łukasz"): the automatic
// pass takes Dode's add-in out of that user's XLSTART folder, and activating brings it back there.
class PackagesForAUserOutsideTheCodePage : public PackagesLogic {
protected:
    PackagesForAUserOutsideTheCodePage() { userName = kUserOutsideCodePage; }
};

TEST_F(PackagesForAUserOutsideTheCodePage, TheAddinLeavesAndReentersTheUsersXLStartFolder) {
    ASSERT_NE(userXLStart.find(kUserOutsideCodePage), std::string::npos);
    const jx::Product& dode = kProducts[jx::kDode];
    const std::string userCopy = InUserXLStart(std::string(dode.key) + ".xla");
    Install(jx::kDode, true);
    WriteTextFile(userCopy, "user");
    RegSet(HKEY_LOCAL_MACHINE, kVorn, "AutoPackage", dode.key);
    FakeView view;
    packages::ScanInstalled(view);
    packages::ReadActiveFlags(view);
    packages::RunAutomaticPass(view);
    EXPECT_EQ(Reg(jx::kDode, "Installfolder"), "");
    EXPECT_FALSE(Exists(userCopy)) << "Excel would keep loading a paused product";
    EXPECT_FALSE(Exists(InXLStart(dode.addin)));

    FakeView again;
    StartUpScan(again);
    again.Click(jx::kDode);
    EXPECT_EQ(Reg(jx::kDode, "Installfolder"), Folder(jx::kDode));
    EXPECT_EQ(ReadTextFile(InXLStart(dode.addin)), "excel");
    EXPECT_EQ(ReadTextFile(userCopy), "excel");
    EXPECT_TRUE(Boxes().shown().empty());
}

TEST(ReturnFile, ADemoWorkbookIsNotReopened) {
    EXPECT_EQ(packages::ReturnFileToReopen("C:\\Books\\Sales.XLS"), "c:\\books\\sales.xls");
    EXPECT_EQ(packages::ReturnFileToReopen("C:\\VORN\\JX-Dode.xls"), "");
    EXPECT_EQ(packages::ReturnFileToReopen("D:\\any\\ZIVADIRUVI.xls"), "");
    EXPECT_EQ(packages::ReturnFileToReopen("C:\\jx-files\\book.xls"), "");
    EXPECT_EQ(packages::ReturnFileToReopen(""), "");
}

// --- Back to Excel ----------------------------------------------------------------------------

TEST_F(PackagesLogic, BackToExcelReopensTheReturnFile) {
    WriteTextFile(Path("Book.xls"), "book");
    WriteTextFile(excelFolder + "Excel.exe", "exe");
    packages::State().returnFile = packages::ReturnFileToReopen(Path("Book.xls"));
    FakeView view;
    packages::BackToExcel(view);
    ASSERT_EQ(view.opened.size(), 1u);
    EXPECT_EQ(view.opened[0], jx::ToLower(Path("Book.xls")));
    EXPECT_EQ(view.closes, 1);
}

TEST_F(PackagesLogic, BackToExcelStartsExcelOfTheNewestVersionSixteenDownToEight) {
    const std::pair<int, REGSAM> offices[] = {{16, kView64}, {14, kView32}, {8, kView32}};
    for (const auto& [newest, _] : offices) {
        SCOPED_TRACE(newest);
        DeleteWorldKeys();
        for (const auto& [version, view] : offices) {
            if (version > newest) continue;
            const std::string folder = Path("Office" + std::to_string(version));
            MakeFolders(folder);
            WriteTextFile(folder + "\\Excel.exe", "exe");
            RegisterOffice(version, folder, view);
        }
        packages::State().returnFile = Path("missing.xls");
        FakeView view;
        packages::BackToExcel(view);
        ASSERT_EQ(view.opened.size(), 1u);
        EXPECT_EQ(view.opened[0], Path("Office" + std::to_string(newest)) + "\\Excel.exe");
        EXPECT_EQ(view.closes, 1);
    }
}

TEST_F(PackagesLogic, BackToExcelOutsideSixteenToEightDoesNothing) {
    DeleteWorldKeys();
    for (int version : {17, 7}) {
        const std::string folder = Path("Office" + std::to_string(version));
        MakeFolders(folder);
        WriteTextFile(folder + "\\Excel.exe", "exe");
        RegisterOffice(version, folder);
    }
    FakeView view;
    packages::BackToExcel(view);
    EXPECT_TRUE(view.opened.empty());
    EXPECT_EQ(view.closes, 0);
    EXPECT_TRUE(Boxes().shown().empty());
}

// --- Desktop shortcut caption -----------------------------------------------------------------

TEST_F(PackagesLogic, ShortcutExistsOnlyWhenTheDesktopFileIsThere) {
    EXPECT_EQ(packages::DesktopPauseShortcutExists(), 0);
    MakeFolders(userProfile + "\\Desktop");
    WriteTextFile(userProfile + "\\Desktop\\ZI-Vuvoridi Pause.lnk", "lnk");
    EXPECT_EQ(packages::DesktopPauseShortcutExists(), 1);
}

// --- With the Excel double: a running Excel, and the hidden Excel of the toolbar adjustment ------

// The Excel double's state and call log come with the Excel world every package manager test has.
using PackagesWithExcel = PackagesLogic;

TEST_F(PackagesWithExcel, ARunningExcelRefusesEverySwitchAndChangesNothing) {
    Install(jx::kZadavo, true, {"JXCommon.xla"});
    Install(jx::kDode, false);
    FakeView view;
    StartUpScan(view);
    exceldouble::RunningExcel excel;
    ASSERT_TRUE(excel.ready()) << excel.error();
    Boxes().Answer(IDOK);
    Boxes().Answer(IDOK);
    view.Click(jx::kZadavo);
    view.Click(jx::kDode);
    ASSERT_EQ(Boxes().shown().size(), 2u);
    for (const ShownBox& box : Boxes().shown()) {
        EXPECT_EQ(box.text, "Close Excel First");
        EXPECT_EQ(box.caption, jx::ProgramTitle());
        EXPECT_EQ(box.buttons(), (UINT)MB_OK);
    }
    // Boxes back where they were, settings and files untouched.
    EXPECT_EQ(view.Box(jx::kZadavo), 1);
    EXPECT_EQ(view.Box(jx::kDode), 0);
    EXPECT_TRUE(view.Enabled(kProducts[jx::kZadavo].demoId));
    EXPECT_TRUE(view.Enabled(kProducts[jx::kZadavo].uninstallId));
    EXPECT_FALSE(view.Enabled(kProducts[jx::kDode].demoId));
    EXPECT_EQ(Reg(jx::kZadavo, "Installfolder"), Folder(jx::kZadavo));
    EXPECT_EQ(Reg(jx::kZadavo, "Installfolder1"), "");
    EXPECT_EQ(Reg(jx::kDode, "Installfolder"), "");
    EXPECT_EQ(Reg(jx::kDode, "Installfolder1"), Folder(jx::kDode));
    EXPECT_EQ(ReadTextFile(InXLStart("jxformat.xla")), "excel");
    EXPECT_EQ(ReadTextFile(InXLStart("JXCommon.xla")), "excel");
    EXPECT_EQ(ReadTextFile(InFolder(jx::kZadavo, "jxformat.xla")), "folder");
    EXPECT_FALSE(Exists(InXLStart("jxcalc.xla")));
}

TEST_F(PackagesWithExcel, VurevStillBringsItsRangeAddinAfterARefusal) {
    Install(jx::kVurev, true, {"jxchartrange.xla"});
    FakeView view;
    StartUpScan(view);
    exceldouble::RunningExcel excel;
    ASSERT_TRUE(excel.ready()) << excel.error();
    Boxes().Answer(IDOK);
    view.Click(jx::kVurev);
    EXPECT_EQ(view.Box(jx::kVurev), 1);
    EXPECT_EQ(Reg(jx::kVurev, "Installfolder"), Folder(jx::kVurev));
    // The extra step ran for the unchanged, active state.
    EXPECT_EQ(ReadTextFile(InXLStart("jxchartrange.xla")), "folder");
    EXPECT_EQ(ReadTextFile(InXLStart("jxchart.xla")), "excel");
}

TEST_F(PackagesWithExcel, BackToExcelWhileExcelRunsSpeaksOnlyInteractively) {
    WriteTextFile(excelFolder + "Excel.exe", "exe");
    exceldouble::RunningExcel excel;
    ASSERT_TRUE(excel.ready()) << excel.error();
    FakeView view;
    packages::State().automaticMode = 0;
    Boxes().Answer(IDOK);
    packages::BackToExcel(view);
    ASSERT_EQ(Boxes().shown().size(), 1u);
    EXPECT_EQ(Boxes().shown()[0].text, "Excel already Open");
    EXPECT_EQ(Boxes().shown()[0].caption, "Pause JX Products");
    EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_OK);
    packages::State().automaticMode = 1;
    packages::BackToExcel(view);
    EXPECT_EQ(Boxes().shown().size(), 1u);
    EXPECT_TRUE(view.opened.empty());
    EXPECT_EQ(view.closes, 0);
}

TEST_F(PackagesWithExcel, ToolbarAdjustmentHidesWhatNoActiveProductNeeds) {
    std::vector<exceldouble::Bar> bars;
    for (const char* name : {"JX-Excel", "JX-Dida", "JX-Veded", "JX-Vurev", "JX-ChartRange", "JX-Split", "Doved Tool",
                             "Turbolizer", "File", "Standard"})
        bars.push_back(exceldouble::Bar::Named(name));
    // "JX Doved" was never installed here: its row changes nothing.
    exceldouble::SeedState(bars);
    RegSet(HKEY_LOCAL_MACHINE, KeyOf(jx::kDida), "Installfolder", Folder(jx::kDida));
    packages::State().automaticMode = 0;
    packages::State().commonAddinNeeded = 1;
    packages::State().turbolizerActiveCopy = 0;
    FakeView view;
    view.values.active[jx::kDida] = 1;
    packages::AdjustToolbars(view);
    const exceldouble::State state = exceldouble::ReadState();
    for (const char* visible : {"JX-Excel", "JX-Dida", "JX-ChartRange", "JX-Split"}) {
        ASSERT_NE(state.Find(visible), nullptr) << visible;
        EXPECT_TRUE(state.Find(visible)->visible) << visible;
    }
    for (const char* hidden : {"JX-Veded", "JX-Vurev", "Doved Tool", "Turbolizer"}) {
        ASSERT_NE(state.Find(hidden), nullptr) << hidden;
        EXPECT_FALSE(state.Find(hidden)->visible) << hidden;
    }
    EXPECT_EQ(state.Find("JX Doved"), nullptr);
    EXPECT_EQ(state.Find("File")->resets, 1);
    EXPECT_EQ(state.Find("Standard")->resets, 1);
    // Excel was told to quit, and the window shows its values again.
    const std::vector<exceldouble::Call> calls = exceldouble::ReadCallLog();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().member, "Quit");
    EXPECT_EQ(view.Box(jx::kDida), 1);
}
}  // namespace
