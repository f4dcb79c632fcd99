// The package manager's remaining commands against the real registry and real files: the demo
// buttons, the desktop shortcut, the web site, the developer boxes, the Uninstall/Download buttons
// and the shared pivot add-in when its products are gone. The window is a recording stand-in: it
// keeps check boxes apart from check values, as the real window does, and records in order what
// the commands do to it; the uninstaller it "runs" is a callable of the test.
#include "excel_world.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "account.h"
#include "activate.h"
#include "build_config.h"
#include "catalog.h"
#include "commands.h"
#include "files.h"
#include "unchangeable.h"
#include "unix_programs.h"
#include "main_view.h"
#include "main_window.h"
#include "placed_files.h"
#include "resource.h"
#include "scan.h"
#include "state.h"
#include "text.h"
#include "uninstall.h"
#include "waits.h"

using namespace jxtest;
using jx::kProducts;

namespace {

const char* const kVorn = "Software\\VORN";
std::string KeyOf(int row) { return std::string(kVorn) + "\\" + kProducts[row].key; }

// The main window as the commands see it.
class RecordingView : public packages::MainView {
public:
    std::map<int, int> boxes;
    std::map<int, bool> enabled;
    std::map<int, std::string> captions;
    std::vector<std::string> events;  // what happened to the window, in order
    // Plays the started program while the command waits for it.
    std::function<void(const std::string& program)> onRun;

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
    void SetCaption(int id, const std::string& text) override {
        captions[id] = text;
        events.push_back("caption " + std::to_string(id) + " " + text);
    }
    void Open(const std::string& target, int showCommand) override {
        events.push_back("open " + target + " " + ShowName(showCommand));
    }
    void Close() override { events.push_back("close"); }
    void Minimize() override { events.push_back("minimize"); }
    void Restore() override { events.push_back("restore"); }
    void RunAndWait(const std::string& program, const std::string& argument0) override {
        events.push_back("run " + program + " as " + argument0);
        if (onRun) onRun(program);
    }

    static std::string ShowName(int showCommand) {
        return showCommand == SW_SHOWMINIMIZED ? "minimized" : showCommand == SW_SHOWNORMAL ? "normal" : "other";
    }
    bool Enabled(int id) const {
        auto it = enabled.find(id);
        return it != enabled.end() && it->second;
    }
    bool Saw(const std::string& prefix) const {
        return std::any_of(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    }
    // Every "open" and "run" target of the events.
    std::vector<std::string> Targets() const {
        std::vector<std::string> targets;
        for (const std::string& e : events) {
            if (e.rfind("open ", 0) == 0) targets.push_back(e.substr(5, e.rfind(' ') - 5));
            if (e.rfind("run ", 0) == 0) targets.push_back(e.substr(4, e.find(" as ") - 4));
        }
        return targets;
    }
};

class PackagesCommands : public OfficeWorld {
protected:
    void SetUp() override {
        OfficeWorld::SetUp();
        jx::SetWaitRecorder([this](int ms) { waits.push_back(ms); });
        RegSet(HKEY_LOCAL_MACHINE, kVorn, "ExcelFolder", excelFolder);
        packages::State().excelFolder = excelFolder;
        // A pause's toolbar adjustment then only waits: no hidden Excel here.
        packages::State().automaticMode = 1;
    }
    void TearDown() override {
        jx::SetWaitRecorder(nullptr);
        packages::ResetState();
        OfficeWorld::TearDown();
    }

    // The product's folder as its installer made it: the base folder, then its folder part.
    std::string Base() const { return Path("Base"); }
    std::string Folder(int row) const { return Base() + "\\" + kProducts[row].folderPart; }
    void Register(int row, const std::string& folder, bool active = true) {
        RegSet(HKEY_LOCAL_MACHINE, KeyOf(row), active ? "Installfolder" : "Installfolder1", folder);
    }
    // Installed and active, with its own uninstaller in the folder.
    void Install(int row, const std::string& folder) {
        MakeFolders(folder);
        WriteTextFile(folder + "\\" + kProducts[row].uninstaller, std::string(kProducts[row].name) + " uninstaller");
        Register(row, folder);
    }
    void Install(int row) { Install(row, Folder(row)); }
    void MarkInstalled(int row) { RegSet(HKEY_LOCAL_MACHINE, KeyOf(row), "Installed", "1/2/2021"); }
    std::string Setting(const std::string& key, const char* name) const {
        return RegGet(HKEY_LOCAL_MACHINE, key, name);
    }
    // The window after start-up, without its waits.
    void StartUpScan(RecordingView& view) {
        packages::ScanInstalled(view);
        packages::ReadActiveFlags(view);
        packages::ApplyRowStates(view);
        view.events.clear();
    }

    std::vector<int> waits;
};

// ---- Demo buttons --------------------------------------------------------------------------------

TEST_F(PackagesCommands, EveryDemoButtonOpensItsWorkbookMinimizedAndClosesTheWindow) {
    for (size_t row = 0; row < kProducts.size(); ++row) {
        const jx::Product& p = kProducts[row];
        SCOPED_TRACE(p.name);
        Install(static_cast<int>(row));
        RecordingView view;
        StartUpScan(view);
        packages::RunDemo(view, static_cast<int>(row));
        const std::string workbook = Folder(static_cast<int>(row)) + "\\" + p.demoWorkbook;
        EXPECT_EQ(view.events, (std::vector<std::string>{"minimize", "open " + workbook + " minimized", "close"}));
    }
    EXPECT_TRUE(Boxes().shown().empty());
    EXPECT_TRUE(waits.empty());
}

TEST_F(PackagesCommands, ADemoWithoutAUsableFolderOpensNothingAndStillCloses) {
    const struct {
        const char* name;
        std::string folder;
    } cases[] = {{"no folder", ""}, {"folder too long", OverlongPath(Path("Base"))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Register(jx::kDode, c.folder);
        RecordingView view;
        packages::RunDemo(view, jx::kDode);
        EXPECT_EQ(view.events, (std::vector<std::string>{"minimize", "close"}));
    }
    EXPECT_TRUE(Boxes().shown().empty());
}

// ---- Desktop shortcut ----------------------------------------------------------------------------

class PackagesShortcut : public PackagesCommands {
protected:
    void SetUp() override {
        PackagesCommands::SetUp();
        desktop = userProfile + "\\Desktop";
        shortcut = desktop + "\\ZI-Vuvoridi Pause.lnk";
        // The package manager in the shared data folder as the Veded installer placed it, with the
        // copy it keeps in Veded's install folder.
        packageManager = allUsers + "\\Application Data\\JXPackages.exe";
        MakeFolders(allUsers + "\\Application Data");
        WriteTextFile(packageManager, "package manager");
        Install(jx::kVeded);
        WriteTextFile(Folder(jx::kVeded) + "\\JXPackages.exe", "package manager");
    }
    void TearDown() override {
        SetFileAttributesA(shortcut.c_str(), FILE_ATTRIBUTE_NORMAL);
        PackagesCommands::TearDown();
    }
    std::string desktop, shortcut, packageManager;
};

TEST_F(PackagesShortcut, CreatesTheLinkToThePackageManagerWithoutWorkingFolder) {
    MakeFolders(desktop);
    RecordingView view;
    packages::DesktopShortcutCommand(view);
    EXPECT_EQ(view.events, std::vector<std::string>{"caption 4 Delete Shortcut"});
    EXPECT_TRUE(Boxes().shown().empty());
    const jxtest::LinkInfo link = jxtest::ReadLink(shortcut);
    ASSERT_TRUE(link.loaded) << shortcut;
    // The shared data folder of this world: ALLUSERSPROFILE has no "ProgramData" in it.
    EXPECT_EQ(jx::ToLower(link.target), jx::ToLower(allUsers + "\\Application Data\\JXPackages.exe"));
    EXPECT_EQ(link.description, "Pausing and Uninstalling Products");
    EXPECT_EQ(link.workingFolder, "");
}

// Any user may create files in the shared data folder: a program there that is not the one the
// installer placed gets no link, whoever put it there.
TEST_F(PackagesShortcut, NoLinkToAPackageManagerThatIsNotTheInstallersOne) {
    MakeFolders(desktop);
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "Veded paused" : "Veded active");
        if (paused) {
            RegSet(HKEY_LOCAL_MACHINE, KeyOf(jx::kVeded), "Installfolder", "");
            Register(jx::kVeded, Folder(jx::kVeded), false);
        }
        WriteTextFile(packageManager, "another user's program");
        RecordingView view;
        packages::DesktopShortcutCommand(view);
        EXPECT_TRUE(view.events.empty()) << testing::PrintToString(view.events);
        EXPECT_FALSE(Exists(shortcut));
        // The installer's own, with Veded paused too, gets its link.
        WriteTextFile(packageManager, "package manager");
        packages::DesktopShortcutCommand(view);
        EXPECT_EQ(view.captions[IDC_SHORTCUT], "Delete Shortcut");
        EXPECT_TRUE(jxtest::ReadLink(shortcut).loaded);
        DeleteFileA(shortcut.c_str());
    }
    EXPECT_TRUE(Boxes().shown().empty());
}

// With no Veded installed (only other products), no copy is kept to compare with: the package
// manager gets its link when it is the family's file, and none when another user owns it.
TEST_F(PackagesShortcut, WithoutVededTheOwnerOfThePackageManagerDecides) {
    MakeFolders(desktop);
    DeleteRegTree(HKEY_LOCAL_MACHINE, KeyOf(jx::kVeded));
    Install(jx::kDode);
    RecordingView view;
    packages::DesktopShortcutCommand(view);
    EXPECT_EQ(view.events, std::vector<std::string>{"caption 4 Delete Shortcut"});
    const jxtest::LinkInfo link = jxtest::ReadLink(shortcut);
    ASSERT_TRUE(link.loaded) << shortcut;
    EXPECT_EQ(jx::ToLower(link.target), jx::ToLower(packageManager));
    ASSERT_TRUE(DeleteFileA(shortcut.c_str()));

    ASSERT_TRUE(GiveToAnotherUser(packageManager));
    RecordingView another;
    packages::DesktopShortcutCommand(another);
    EXPECT_TRUE(another.events.empty()) << "the caption stays: " << testing::PrintToString(another.events);
    EXPECT_FALSE(Exists(shortcut));
    EXPECT_TRUE(Boxes().shown().empty());
}

TEST_F(PackagesShortcut, ALinkThatCouldNotBeSavedStillTurnsTheButtonAndIsTriedAgain) {
    // No desktop folder: the save fails.
    RecordingView view;
    packages::DesktopShortcutCommand(view);
    EXPECT_EQ(view.captions[IDC_SHORTCUT], "Delete Shortcut");
    EXPECT_FALSE(Exists(shortcut));
    // The next click finds no file, asks nothing and creates it.
    MakeFolders(desktop);
    packages::DesktopShortcutCommand(view);
    EXPECT_TRUE(jxtest::ReadLink(shortcut).loaded);
    EXPECT_TRUE(Boxes().shown().empty());
}

// A deployment tool's install runs as the system account, whose desktop nobody sees: a link made
// then goes on the public desktop, and none on the profile's.
TEST_F(PackagesShortcut, AsTheSystemAccountTheLinkGoesOnThePublicDesktop) {
    MakeFolders(desktop);
    jx::SetTokenFactsOverride(jx::TokenFacts{true, false});
    RecordingView view;
    packages::DesktopShortcutCommand(view);
    EXPECT_EQ(view.events, std::vector<std::string>{"caption 4 Delete Shortcut"});
    const jxtest::LinkInfo link = jxtest::ReadLink(publicDesktop + "\\ZI-Vuvoridi Pause.lnk");
    ASSERT_TRUE(link.loaded);
    EXPECT_EQ(jx::ToLower(link.target), jx::ToLower(packageManager));
    EXPECT_FALSE(Exists(shortcut));
    EXPECT_TRUE(Boxes().shown().empty());
}

// What lies on a desktop before the click: nothing, a link, or one this user may not delete (a
// read-only file plays it: write-protected, or on the public desktop of a user who may not change
// that).
enum class Link { None, Deletable, Undeletable };

// The public desktop's shortcut (a deployment tool's install) is the shortcut as much as this
// user's own: the button offers to delete it and never makes a second one. Yes deletes what this
// user may delete; what stays keeps the button as it was.
struct DeleteCase {
    const char* name;
    int answer;
    Link own, onPublic;
    bool ownKept, publicKept;
    std::vector<std::string> events;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class PackagesShortcutDeletion : public PackagesShortcut, public ::testing::WithParamInterface<DeleteCase> {
protected:
    void Place(const std::string& path, Link link) {
        if (link == Link::None) return;
        WriteTextFile(path, "a link");
        if (link == Link::Undeletable) {
            ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        }
    }
    void TearDown() override {
        SetFileAttributesA(publicShortcut.c_str(), FILE_ATTRIBUTE_NORMAL);
        PackagesShortcut::TearDown();
    }
    std::string publicShortcut;
};

TEST_P(PackagesShortcutDeletion, AskedFirstAndTheCaptionFollowsTheFile) {
    const DeleteCase& c = GetParam();
    MakeFolders(desktop);
    publicShortcut = publicDesktop + "\\ZI-Vuvoridi Pause.lnk";
    ASSERT_NO_FATAL_FAILURE(Place(shortcut, c.own));
    ASSERT_NO_FATAL_FAILURE(Place(publicShortcut, c.onPublic));
    EXPECT_STREQ(packages::DesktopShortcutCaption(), "Delete Shortcut");
    RecordingView view;
    Boxes().Answer(c.answer);
    packages::DesktopShortcutCommand(view);
    ASSERT_EQ(Boxes().shown().size(), 1u);
    EXPECT_EQ(Boxes().shown()[0].text, "Are you sure?");
    EXPECT_EQ(Boxes().shown()[0].caption, "Delete the Desktop Shortcut");
    EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_YESNO);
    EXPECT_EQ(Boxes().shown()[0].defaultButton(), (UINT)MB_DEFBUTTON1);
    EXPECT_EQ(Exists(shortcut), c.ownKept);
    EXPECT_EQ(Exists(publicShortcut), c.publicKept);
    EXPECT_EQ(view.events, c.events);
    EXPECT_EQ(packages::DesktopPauseShortcutExists(), c.ownKept || c.publicKept ? 1 : 0);
}

const std::vector<std::string> kTurnsToCreate{"caption 4 Create Shortcut"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Packages, PackagesShortcutDeletion,
    ::testing::Values(DeleteCase{"Yes", IDYES, Link::Deletable, Link::None, false, false, kTurnsToCreate},
                      DeleteCase{"No", IDNO, Link::Deletable, Link::None, true, false, {}},
                      // The delete fails: the button still offers the deletion.
                      DeleteCase{"YesButWriteProtected", IDYES, Link::Undeletable, Link::None, true, false, {}},
                      DeleteCase{"OnlyThePublicOne", IDYES, Link::None, Link::Deletable, false, false, kTurnsToCreate},
                      DeleteCase{"NoKeepsThePublicOne", IDNO, Link::None, Link::Deletable, false, true, {}},
                      DeleteCase{"BothDesktops", IDYES, Link::Deletable, Link::Deletable, false, false, kTurnsToCreate},
                      DeleteCase{"APublicOneThisUserMayNotDelete", IDYES, Link::None, Link::Undeletable, false, true, {}},
                      DeleteCase{"BothButThePublicOneStays", IDYES, Link::Deletable, Link::Undeletable, false, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- Web Site ------------------------------------------------------------------------------------

TEST_F(PackagesCommands, WebSiteOpensTheVendorsHostAndTheWindowStays) {
    RecordingView view;
    packages::OpenWebSite(view);
    EXPECT_EQ(view.events, std::vector<std::string>{std::string("open ") + JX_VENDOR_HOST + " normal"});
    // A bare host name: no scheme, no path.
    EXPECT_EQ(std::string(JX_VENDOR_HOST).find_first_of(":/"), std::string::npos);
}

// ---- Developer boxes -----------------------------------------------------------------------------

struct GpCase {
    const char* name;
    int box;
    const char* written;
    const char* copied;                 // the variant "lfcore1.exe" holds afterwards; nullptr: unchanged
    std::vector<std::string> variants;  // present in Turbolizer's folder
};

void PrintTo(const GpCase& c, std::ostream* os) { *os << c.name; }

class PackagesJXGPBox : public PackagesCommands, public ::testing::WithParamInterface<GpCase> {};

TEST_P(PackagesJXGPBox, RecordsTheChoiceAndCopiesTheVariant) {
    const GpCase& c = GetParam();
    const std::string folder = Folder(jx::kTurbolizer);
    MakeFolders(folder);
    for (const std::string& v : c.variants) WriteTextFile(folder + "\\" + v, v);
    WriteTextFile(folder + "\\lfcore1.exe", "in use");
    Register(jx::kTurbolizer, folder);
    RegSet(HKEY_LOCAL_MACHINE, KeyOf(jx::kTurbolizer), "JXGP", c.box ? "0" : "1");
    RecordingView view;
    view.boxes[IDC_JX_GP] = c.box;
    packages::JXGPCommand(view);
    EXPECT_EQ(Setting(KeyOf(jx::kTurbolizer), "JXGP"), c.written);
    EXPECT_EQ(ReadTextFile(folder + "\\lfcore1.exe"), c.copied ? c.copied : "in use");
    for (const std::string& v : c.variants) EXPECT_EQ(ReadTextFile(folder + "\\" + v), v) << "the variants stay";
    EXPECT_TRUE(view.events.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Packages, PackagesJXGPBox,
    ::testing::Values(GpCase{"Set", 1, "1", "lfcore1g.exe", {"lfcore1x.exe", "lfcore1g.exe"}},
                      GpCase{"Cleared", 0, "0", "lfcore1x.exe", {"lfcore1x.exe", "lfcore1g.exe"}},
                      GpCase{"VariantMissing", 1, "1", nullptr, {"lfcore1x.exe"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(PackagesCommands, JXGPWithTurbolizerPausedOnlyRecordsTheChoice) {
    const std::string folder = Folder(jx::kTurbolizer);
    MakeFolders(folder);
    for (const char* f : {"lfcore1x.exe", "lfcore1g.exe"}) WriteTextFile(folder + "\\" + f, f);
    Register(jx::kTurbolizer, folder, false);
    RecordingView view;
    view.boxes[IDC_JX_GP] = 1;
    packages::JXGPCommand(view);
    EXPECT_EQ(Setting(KeyOf(jx::kTurbolizer), "JXGP"), "1");
    // No install folder: no file names one, in that folder or at the root of the drive.
    EXPECT_FALSE(Exists(folder + "\\lfcore1.exe"));
}

TEST_F(PackagesCommands, XLStartBoxWritesOneMinusItsValue) {
    for (int box : {1, 0}) {
        RecordingView view;
        view.boxes[IDC_XLSTART] = box;
        packages::XLStartCommand(view);
        EXPECT_EQ(Setting("Software\\Test", "TamskNoXLA"), box ? "0" : "1");
    }
}

// ---- Uninstall and download ----------------------------------------------------------------------

class PackagesUninstall : public PackagesCommands {
protected:
    // Clicks the row's button with the window showing the store, answering "Are you sure?" and
    // any box after it as given.
    RecordingView Click(int row, std::vector<int> answers = {IDYES}) {
        RecordingView view;
        StartUpScan(view);
        view.onRun = onRun;
        for (int answer : answers) Boxes().Answer(answer);
        packages::UninstallOrDownload(view, row);
        return view;
    }
    std::function<void(const std::string&)> onRun;
};

TEST_F(PackagesUninstall, ARemovalCopyIsStartedAndWaitedForAndTheRowFollowsTheStore) {
    Install(jx::kDode);
    Install(jx::kZadavo);
    MarkInstalled(jx::kDode);
    MarkInstalled(jx::kZadavo);
    // The uninstaller takes its product's key with it.
    onRun = [](const std::string&) { DeleteRegTree(HKEY_LOCAL_MACHINE, KeyOf(jx::kDode)); };
    RecordingView view = Click(jx::kDode);

    ASSERT_EQ(Boxes().shown().size(), 1u);
    EXPECT_EQ(Boxes().shown()[0].text, "Are you sure?");
    EXPECT_EQ(Boxes().shown()[0].caption, "Completely uninstall JX-Dode");
    EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_YESNO);
    const std::string copy = jx::ToLower(Base()) + "\\\\_JXCalcDeleteMe.exe";
    EXPECT_EQ(ReadTextFile(copy), "Dode uninstaller");
    ASSERT_GE(view.events.size(), 3u);
    EXPECT_EQ(view.events[0], "minimize");
    EXPECT_EQ(view.events[1], "run " + copy + " as _JXCalcDeleteMe.exe");
    EXPECT_EQ(view.events[2], "restore");
    const jx::Product& dode = kProducts[jx::kDode];
    EXPECT_EQ(view.boxes[dode.checkId], 0);
    EXPECT_FALSE(view.Enabled(dode.demoId));
    EXPECT_FALSE(view.Enabled(dode.checkId));
    // The settings are gone: the row offers the download.
    EXPECT_EQ(view.captions[dode.uninstallId], "Download");
    EXPECT_TRUE(view.Enabled(dode.uninstallId));
    // The other row is as it was.
    EXPECT_EQ(view.boxes[kProducts[jx::kZadavo].checkId], 1);
    EXPECT_TRUE(view.Enabled(kProducts[jx::kZadavo].demoId));
    EXPECT_FALSE(view.Saw("close"));
    EXPECT_TRUE(waits.empty());
}

TEST_F(PackagesUninstall, AnUninstallerThatLeavesTheSettingsLeavesADisabledUninstallButton) {
    Install(jx::kVurev);
    MarkInstalled(jx::kDida);
    RecordingView view = Click(jx::kVurev);
    const jx::Product& vurev = kProducts[jx::kVurev];
    EXPECT_TRUE(view.Saw("run "));
    EXPECT_EQ(view.boxes[vurev.checkId], 0);
    EXPECT_EQ(view.captions[vurev.uninstallId], "Uninstall");
    EXPECT_FALSE(view.Enabled(vurev.uninstallId));
    EXPECT_FALSE(view.Enabled(vurev.demoId));
    EXPECT_FALSE(view.Enabled(vurev.checkId));
}

TEST_F(PackagesUninstall, TheLastMarkedProductOpensItsRemovalCopyAndClosesWithoutWaiting) {
    Install(jx::kDida);
    MarkInstalled(jx::kDida);  // its own mark does not count
    Install(jx::kDode);        // installed, but its installer wrote no mark
    RecordingView view = Click(jx::kDida);
    const std::string copy = jx::ToLower(Base()) + "\\\\JXZeviDel.exe";
    EXPECT_EQ(ReadTextFile(copy), "Dida uninstaller");
    EXPECT_EQ(view.events, (std::vector<std::string>{"minimize", "open " + copy + " normal", "close"}));
}

TEST_F(PackagesUninstall, NoChangesNothing) {
    Install(jx::kDode);
    MarkInstalled(jx::kZadavo);
    RecordingView view = Click(jx::kDode, {IDNO});
    EXPECT_TRUE(view.events.empty()) << testing::PrintToString(view.events);
    EXPECT_FALSE(Exists(Base() + "\\_JXCalcDeleteMe.exe"));
    EXPECT_EQ(view.boxes[kProducts[jx::kDode].checkId], 1);
    EXPECT_EQ(Setting(KeyOf(jx::kDode), "Installfolder"), Folder(jx::kDode));
}

TEST_F(PackagesUninstall, DownloadOpensTheAddressMinimizedAndLeavesTheSettingsAlone) {
    for (size_t row = 0; row < kProducts.size(); ++row) {
        const jx::Product& p = kProducts[row];
        SCOPED_TRACE(p.name);
        RecordingView view;
        StartUpScan(view);
        packages::UninstallOrDownload(view, static_cast<int>(row));
        const std::string address = std::string(JX_VENDOR_HOST) + p.downloadPath;
        EXPECT_EQ(packages::DownloadAddress(static_cast<int>(row)), address);
        EXPECT_EQ(view.events, (std::vector<std::string>{"open " + address + " minimized", "minimize"}));
        EXPECT_EQ(view.captions[p.uninstallId], "Download") << "shown as the scan left it";
    }
    EXPECT_TRUE(Boxes().shown().empty());
    for (size_t row = 0; row < kProducts.size(); ++row)
        EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, KeyOf(static_cast<int>(row)))) << "nothing written";
}

TEST_F(PackagesUninstall, DownloadAddressesFollowTheCatalog) {
    EXPECT_EQ(packages::DownloadAddress(jx::kTurbolizer), std::string(JX_VENDOR_HOST) + "/downloads/vorn/jx-Turb.exe");
    EXPECT_EQ(packages::DownloadAddress(jx::kVeded), std::string(JX_VENDOR_HOST) + "/downloads/vorn/jx-viruv.exe");
}

TEST_F(PackagesUninstall, VededWithoutItsUninstallerSaysSoCaptionedWithThePath) {
    const std::string folder = Base() + "\\VORN\\JxViruv";
    MakeFolders(folder);
    Register(jx::kVeded, folder);
    MarkInstalled(jx::kZadavo);
    RecordingView view = Click(jx::kVeded, {IDYES, IDOK});
    ASSERT_EQ(Boxes().shown().size(), 2u);
    EXPECT_EQ(Boxes().shown()[1].text, "Program to Uninstall not Available");
    // Neither generation's uninstaller is there: the box names the one the Veded installer places.
    EXPECT_EQ(Boxes().shown()[1].caption, folder + "\\JXViruvDel.exe");
    EXPECT_EQ(Boxes().shown()[1].buttons(), (UINT)MB_OK);
    EXPECT_TRUE(view.events.empty()) << testing::PrintToString(view.events);
    EXPECT_FALSE(Exists(Base() + "\\JXViruvDel.exe"));
    EXPECT_EQ(view.boxes[kProducts[jx::kVeded].checkId], 1);
}

// An earlier Veded release placed "jxQuickdel.exe"; the current uninstaller wins where both are.
struct VededUninstallerCase {
    const char* name;
    std::string installFolder;              // below the scratch folder
    std::vector<std::string> uninstallers;  // in the install folder, each holding its own name
    std::string copyFolder;                 // where the removal copy lands
    std::string started;                    // the uninstaller that was copied
};

void PrintTo(const VededUninstallerCase& c, std::ostream* os) { *os << c.name; }

class PackagesVededUninstaller : public PackagesUninstall,
                                 public ::testing::WithParamInterface<VededUninstallerCase> {};

TEST_P(PackagesVededUninstaller, TheCurrentUninstallerFirstThenTheEarlierOne) {
    const VededUninstallerCase& c = GetParam();
    const std::string folder = Path(c.installFolder);
    MakeFolders(folder);
    for (const std::string& u : c.uninstallers) WriteTextFile(folder + "\\" + u, u);
    Register(jx::kVeded, folder);
    MarkInstalled(jx::kZadavo);
    RecordingView view = Click(jx::kVeded);
    EXPECT_EQ(Boxes().shown().size(), 1u) << "only the question";
    const std::string copy = Path(c.copyFolder) + "\\JXViruvDel.exe";
    EXPECT_EQ(ReadTextFile(copy), c.started);
    ASSERT_GE(view.events.size(), 2u);
    EXPECT_EQ(view.events[1], "run " + copy + " as JXViruvDel.exe");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Packages, PackagesVededUninstaller,
    ::testing::Values(
        // The earlier folder has no folder part to take out: the copy lands in it.
        VededUninstallerCase{"EarlierFolder", "Base\\vorn\\jxquick", {"jxQuickdel.exe"}, "Base\\vorn\\jxquick",
                             "jxQuickdel.exe"},
        VededUninstallerCase{"EarlierInCurrentFolder", "Base\\VORN\\JxViruv", {"jxQuickdel.exe"}, "Base\\",
                             "jxQuickdel.exe"},
        VededUninstallerCase{"Both", "Base\\VORN\\JxViruv", {"jxQuickdel.exe", "JXViruvDel.exe"}, "Base\\",
                             "JXViruvDel.exe"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(PackagesUninstall, AnotherProductsMissingUninstallerIsNotReportedAndTheRowIsUpdated) {
    Install(jx::kDoved);
    DeleteFileA((Folder(jx::kDoved) + "\\qcPdelete.exe").c_str());
    MarkInstalled(jx::kZadavo);
    RecordingView view = Click(jx::kDoved);
    EXPECT_EQ(Boxes().shown().size(), 1u) << "only the question";
    EXPECT_FALSE(Exists(jx::ToLower(Base()) + "\\_JXPivotDeleteMe.exe"));
    // Nothing was written, so nothing starts; the row is updated all the same.
    EXPECT_FALSE(view.Saw("run "));
    EXPECT_TRUE(view.Saw("restore"));
    EXPECT_EQ(view.boxes[kProducts[jx::kDoved].checkId], 0);
    EXPECT_FALSE(view.Enabled(kProducts[jx::kDoved].demoId));
}

// ---- Another user's program at the removal copy's path ------------------------------------------

// The base folder is the shared data folder, where any user may create files: another user's
// program may lie there under the removal copy's name, which this user may not replace, and
// which, unchangeable, nobody but its owner removes.
enum class Planted { ReadOnly, Unchangeable };

struct PlantedCase {
    const char* name;
    int row;
    Planted how;
    bool lastProduct;  // opened without waiting, rather than waited for
};

void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }

// The user's temporary folder lies in the scratch folder, so what the command makes there goes
// with it.
class PackagesUninstallOwnTemp : public PackagesUninstall {
protected:
    void SetUp() override {
        PackagesUninstall::SetUp();
        savedTmp = jx::GetEnv("TMP", &hadTmp);
        temp = Path("Temp");
        MakeFolders(temp);
        SetEnv("TMP", temp);
    }
    void TearDown() override {
        if (hadTmp) SetEnv("TMP", savedTmp);
        else SetEnvironmentVariableA("TMP", nullptr);
        PackagesUninstall::TearDown();
    }
    std::string temp, savedTmp;
    bool hadTmp = false;
};

class PackagesPlantedProgram : public PackagesUninstallOwnTemp, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PackagesPlantedProgram, NeverRunsAFreshCopyOfTheUninstallerDoes) {
    const PlantedCase& c = GetParam();
    const jx::Product& p = kProducts[c.row];
    Install(c.row);
    if (!c.lastProduct) MarkInstalled(c.row == jx::kZadavo ? jx::kDode : jx::kZadavo);
    const std::string removalCopy = jx::RemovalCopyPath(p, Setting(KeyOf(c.row), "Installfolder"));
    ASSERT_FALSE(removalCopy.empty());
    WriteTextFile(removalCopy, "another user's program");

    RecordingView view;
    {
        std::unique_ptr<UnchangeableFile> unchangeable;
        if (c.how == Planted::Unchangeable) {
            unchangeable = std::make_unique<UnchangeableFile>(removalCopy);
            ASSERT_TRUE(unchangeable->made());
        } else {
            SetFileAttributesA(removalCopy.c_str(), FILE_ATTRIBUTE_READONLY);
        }
        view = Click(c.row);
        // The planted file is left as it was, or (read-only, which the superuser the tests run as
        // may remove) it made way for the fresh copy.
        const std::string planted = ReadTextFile(removalCopy);
        if (c.how == Planted::Unchangeable) EXPECT_EQ(planted, "another user's program");
        else EXPECT_EQ(planted, std::string(p.name) + " uninstaller");
    }
    SetFileAttributesA(removalCopy.c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_EQ(Boxes().shown().size(), 1u) << "only the question: a copy elsewhere is not reported";
    const std::vector<std::string> targets = view.Targets();
    ASSERT_EQ(targets.size(), 1u) << testing::PrintToString(view.events);
    const std::string& started = targets[0];
    EXPECT_EQ(ReadTextFile(started), std::string(p.name) + " uninstaller") << started;
    if (c.how == Planted::Unchangeable) {
        // The same name in a new folder of this user's own under the temporary folder.
        EXPECT_EQ(started.rfind(temp + "\\JX-Uninstall-", 0), 0u) << started;
        EXPECT_EQ(started.substr(started.size() - std::string(p.removalCopy).size()), p.removalCopy);
    } else {
        EXPECT_EQ(started, removalCopy);
    }
    if (c.lastProduct) {
        EXPECT_EQ(view.events, (std::vector<std::string>{"minimize", "open " + started + " normal", "close"}));
    } else {
        EXPECT_EQ(view.events[1], "run " + started + " as " + p.removalCopy);
        EXPECT_EQ(view.boxes[p.checkId], 0);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Packages, PackagesPlantedProgram,
    ::testing::Values(
        // Veded's copy goes into the folder above "VORN", the others' into their base folder.
        PlantedCase{"VededReadOnly", jx::kVeded, Planted::ReadOnly, false},
        PlantedCase{"VededUnchangeable", jx::kVeded, Planted::Unchangeable, false},
        PlantedCase{"VededUnchangeableAsTheLastProduct", jx::kVeded, Planted::Unchangeable, true},
        PlantedCase{"DodeReadOnly", jx::kDode, Planted::ReadOnly, false},
        PlantedCase{"DodeUnchangeable", jx::kDode, Planted::Unchangeable, false},
        PlantedCase{"DodeUnchangeableAsTheLastProduct", jx::kDode, Planted::Unchangeable, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- An uninstaller that is not the family's ------------------------------------------------------

// The product folders lie in the shared data folder, where any user may create files: another
// user's program under the uninstaller's name, or this user's uninstaller in a folder another user
// owns (who may swap it at any time), is neither copied nor started, not even where it is its own
// removal copy; the row is updated as after a copy that failed.
struct ForeignCase {
    const char* name;
    int row;
    const char* installFolder;  // below the scratch folder
    const char* anotherUsers;   // below the scratch folder: what is given to another user; "": the uninstaller
    bool lastProduct;
};

void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

class PackagesForeignUninstaller : public PackagesUninstallOwnTemp,
                                   public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(PackagesForeignUninstaller, IsNeitherCopiedNorStarted) {
    const ForeignCase& c = GetParam();
    const jx::Product& p = kProducts[c.row];
    const std::string folder = Path(c.installFolder);
    Install(c.row, folder);
    if (!c.lastProduct) MarkInstalled(c.row == jx::kZadavo ? jx::kDode : jx::kZadavo);
    const std::string uninstaller = folder + "\\" + p.uninstaller;
    ASSERT_TRUE(GiveToAnotherUser(*c.anotherUsers ? Path(c.anotherUsers) : uninstaller));
    const std::string removalCopy = jx::RemovalCopyPath(p, folder);
    ASSERT_FALSE(removalCopy.empty());

    RecordingView view = Click(c.row);
    EXPECT_TRUE(view.Targets().empty()) << testing::PrintToString(view.events);
    if (!jx::SamePath(removalCopy, uninstaller)) {
        EXPECT_FALSE(Exists(removalCopy));
    }
    EXPECT_TRUE(Listing(temp).empty()) << "no copy in a folder of this user's own either";
    EXPECT_EQ(ReadTextFile(uninstaller), std::string(p.name) + " uninstaller");
    EXPECT_EQ(Boxes().shown().size(), 1u) << "only the question";
    if (c.lastProduct) {
        EXPECT_EQ(view.events, (std::vector<std::string>{"minimize", "close"}));
    } else {
        ASSERT_GE(view.events.size(), 2u);
        EXPECT_EQ(view.events[1], "restore");
        EXPECT_EQ(view.boxes[p.checkId], 0);
        EXPECT_FALSE(view.Enabled(p.demoId));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Packages, PackagesForeignUninstaller,
    ::testing::Values(
        ForeignCase{"DodesAnotherUsers", jx::kDode, "Base\\VORN\\JxCalc", "", false},
        ForeignCase{"DodesInAnotherUsersFolder", jx::kDode, "Base\\VORN\\JxCalc", "Base\\VORN\\JxCalc", false},
        ForeignCase{"DodesInAnotherUsersFolderAsTheLastProduct", jx::kDode, "Base\\VORN\\JxCalc",
                    "Base\\VORN\\JxCalc", true},
        ForeignCase{"DodesUnderAnotherUsersVornFolder", jx::kDode, "Base\\VORN\\JxCalc", "Base\\VORN", false},
        ForeignCase{"VededsAnotherUsers", jx::kVeded, "Base\\VORN\\JxViruv", "", false},
        // The removal copy's path is the uninstaller's own.
        ForeignCase{"VededsAtTheRemovalCopysPathAnotherUsers", jx::kVeded, "Base\\vorn\\jxviruv", "", false},
        ForeignCase{"VededsAtTheRemovalCopysPathInAnotherUsersFolder", jx::kVeded, "Base\\vorn\\jxviruv",
                    "Base\\vorn\\jxviruv", false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// Veded's install folder stored in another case keeps its folder part: the removal copy's path is
// the uninstaller's own. The uninstaller is neither removed nor copied over, and starts as it is,
// even when nobody may change it.
TEST_F(PackagesUninstall, VededsUninstallerAtTheRemovalCopysPathIsStartedAsItIs) {
    const std::string folder = Path("Base\\vorn\\jxviruv");
    Install(jx::kVeded, folder);
    MarkInstalled(jx::kZadavo);
    const std::string uninstaller = folder + "\\JXViruvDel.exe";
    ASSERT_EQ(jx::RemovalCopyPath(kProducts[jx::kVeded], folder), uninstaller);
    RecordingView view;
    {
        UnchangeableFile unchangeable(uninstaller);
        ASSERT_TRUE(unchangeable.made());
        view = Click(jx::kVeded);
    }
    EXPECT_EQ(ReadTextFile(uninstaller), "Veded uninstaller");
    EXPECT_EQ(view.Targets(), std::vector<std::string>{uninstaller});
    EXPECT_EQ(view.events[1], "run " + uninstaller + " as JXViruvDel.exe");
}

TEST_F(PackagesUninstall, AnInstallFolderTooLongForAPathBuildsNoPathAndStartsNothing) {
    for (bool otherInstalled : {true, false}) {
        SCOPED_TRACE(otherInstalled ? "another product installed" : "the last product");
        DeleteWorldKeys();
        RegSet(HKEY_LOCAL_MACHINE, kVorn, "ExcelFolder", excelFolder);
        const std::string folder = OverlongPath(Base()) + "\\vorn\\jxcalc";
        Register(jx::kDode, folder);
        if (otherInstalled) MarkInstalled(jx::kZadavo);
        RecordingView view = Click(jx::kDode);
        for (const std::string& target : view.Targets()) EXPECT_LT(target.size(), (size_t)MAX_PATH) << target;
        EXPECT_TRUE(view.Targets().empty());
        // Nothing was made at what a cut path would have named.
        const std::string copy = jx::RemovalCopyPath(kProducts[jx::kDode], folder);
        EXPECT_FALSE(Exists(copy.substr(0, MAX_PATH - 1)));
        EXPECT_FALSE(Exists(jx::CollapseBackslashes(copy).substr(0, MAX_PATH - 1)));
        EXPECT_EQ(view.Saw("close"), !otherInstalled);
        EXPECT_EQ(view.boxes[kProducts[jx::kDode].checkId], otherInstalled ? 0 : 1);
    }
}

TEST_F(PackagesUninstall, WhileExcelRunsNothingHappens) {
    Install(jx::kDode);
    MarkInstalled(jx::kZadavo);
    exceldouble::RunningExcel excel;
    ASSERT_TRUE(excel.ready()) << excel.error();
    for (int row : {jx::kDode, jx::kVurev}) {  // an uninstall and a download
        SCOPED_TRACE(kProducts[row].name);
        Boxes().Clear();
        RecordingView view;
        StartUpScan(view);
        Boxes().Answer(IDOK);
        packages::UninstallOrDownload(view, row);
        ASSERT_EQ(Boxes().shown().size(), 1u);
        EXPECT_EQ(Boxes().shown()[0].text, "Close Excel First");
        EXPECT_EQ(Boxes().shown()[0].caption, "Pause JX Products");
        EXPECT_EQ(Boxes().shown()[0].buttons(), (UINT)MB_OK);
        EXPECT_TRUE(view.events.empty()) << testing::PrintToString(view.events);
    }
    EXPECT_FALSE(Exists(jx::ToLower(Base()) + "\\\\_JXCalcDeleteMe.exe"));
}

// Where the removal copy lands, from the install folder as stored.
struct RemovalCase {
    const char* name;
    int row;
    std::string installFolder;  // below the scratch folder
    std::string copyFolder;     // the same; the copy's path is this, "\" and the copy's name
    bool lowerCased;            // the copy's path is lower-cased up to its name
};

void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class PackagesRemovalCopyPlace : public PackagesUninstall, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(PackagesRemovalCopyPlace, TheUninstallerIsCopiedThereAndStartedFromThere) {
    const RemovalCase& c = GetParam();
    const jx::Product& p = kProducts[c.row];
    Install(c.row, Path(c.installFolder));
    MarkInstalled(c.row == jx::kZadavo ? jx::kDode : jx::kZadavo);
    RecordingView view = Click(c.row);
    const std::string folder = c.lowerCased ? jx::ToLower(Path(c.copyFolder)) : Path(c.copyFolder);
    const std::string copy = folder + "\\" + p.removalCopy;
    EXPECT_EQ(ReadTextFile(copy), std::string(p.name) + " uninstaller");
    ASSERT_GE(view.events.size(), 2u);
    EXPECT_EQ(view.events[1], "run " + copy + " as " + p.removalCopy);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Packages, PackagesRemovalCopyPlace,
    ::testing::Values(
        // Lower-cased first, so any case of the folder part goes; its separator stays, doubled.
        RemovalCase{"Zadavo", jx::kZadavo, "Base\\VORN\\JXFormat", "Base\\", true},
        RemovalCase{"Dode", jx::kDode, "Base\\Vorn\\JxCalc", "Base\\", true},
        RemovalCase{"Vurev", jx::kVurev, "Base\\vorn\\jxchart", "Base\\", true},
        RemovalCase{"Doved", jx::kDoved, "Base\\VORN\\JXPIVOT", "Base\\", true},
        RemovalCase{"Turbolizer", jx::kTurbolizer, "Base\\VORN\\Turbolizer", "Base\\", true},
        RemovalCase{"Dida", jx::kDida, "Base\\VORN\\JXStat", "Base\\", true},
        // Veded: only the exact case is taken out; the path keeps the stored case.
        RemovalCase{"VededExactCase", jx::kVeded, "Base\\VORN\\JxViruv", "Base\\", false},
        RemovalCase{"VededOtherCase", jx::kVeded, "Base\\vorn\\jxviruv", "Base\\vorn\\jxviruv", false},
        // No folder part in the install folder: the copy lands beside the uninstaller.
        RemovalCase{"NoFolderPart", jx::kDode, "Elsewhere\\Calc", "Elsewhere\\Calc", true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- The shared pivot add-in once its products are gone -----------------------------------------

class PackagesSharedPivot : public PackagesCommands {
protected:
    std::string ExcelsPivot() const { return excelFolder + "xlstart\\JXPivot2.xla"; }
    // Pauses Dode, whose switch runs the shared pivot rule.
    void PauseDode() {
        Install(jx::kDode);
        WriteTextFile(Folder(jx::kDode) + "\\jxcalc.xla", "folder");
        WriteTextFile(ExcelsPivot(), "excel");
        RecordingView view;
        StartUpScan(view);
        view.boxes[kProducts[jx::kDode].checkId] = 0;
        packages::ActiveCheckBoxCommand(view, jx::kDode);
        ASSERT_EQ(Setting(KeyOf(jx::kDode), "Installfolder1"), Folder(jx::kDode));
    }
};

TEST_F(PackagesSharedPivot, WithNeitherProductRegisteredExcelsCopyGoes) {
    PauseDode();
    EXPECT_FALSE(Exists(ExcelsPivot()));
}

TEST_F(PackagesSharedPivot, APausedProductWhoseFolderLostTheAddinKeepsExcelsCopy) {
    for (int row : {jx::kDoved, jx::kTurbolizer}) {
        SCOPED_TRACE(kProducts[row].name);
        DeleteWorldKeys();
        RegSet(HKEY_LOCAL_MACHINE, kVorn, "ExcelFolder", excelFolder);
        MakeFolders(Folder(row));
        Register(row, Folder(row), false);
        PauseDode();
        EXPECT_EQ(ReadTextFile(ExcelsPivot()), "excel");
        // Once the folder holds it, Excel's copy may go.
        WriteTextFile(Folder(row) + "\\JXPivot2.xla", "folder");
        DeleteWorldKeys();
        RegSet(HKEY_LOCAL_MACHINE, kVorn, "ExcelFolder", excelFolder);
        Register(row, Folder(row), false);
        PauseDode();
        EXPECT_FALSE(Exists(ExcelsPivot()));
        DeleteFileA((Folder(row) + "\\JXPivot2.xla").c_str());
    }
}

// ---- The real window: its default command -------------------------------------------------------

class PackagesDefaultCommand : public PackagesCommands {
protected:
    void TearDown() override {
        window.reset();
        PackagesCommands::TearDown();
    }
    std::unique_ptr<packages::MainWindow> window;
};

TEST_F(PackagesDefaultCommand, EnterWithTheFocusOnACheckBoxClosesTheWindowThroughExit) {
    Install(jx::kDode);
    packages::State().automaticMode = 0;
    window = std::make_unique<packages::MainWindow>();
    HWND hwnd = window->CreateModeless();
    ASSERT_NE(hwnd, nullptr);
    const LRESULT defaultId = SendMessageA(hwnd, DM_GETDEFID, 0, 0);
    EXPECT_EQ(HIWORD(defaultId), DC_HASDEFID);
    EXPECT_EQ(LOWORD(defaultId), IDC_EXIT);

    HWND box = GetDlgItem(hwnd, kProducts[jx::kDode].checkId);
    ASSERT_TRUE(IsWindowEnabled(box));
    SendMessageA(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box), TRUE);
    ASSERT_EQ(GetFocus(), box);
    // The key as the dialog's message loop hands it to the dialog manager.
    MSG enter{};
    enter.hwnd = box;
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    EXPECT_TRUE(IsDialogMessageA(hwnd, &enter));
    EXPECT_FALSE(IsWindow(hwnd)) << "Enter did not reach Exit";
    EXPECT_EQ(window->hwnd(), nullptr);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, KeyOf(jx::kDode), "Installfolder"), Folder(jx::kDode)) << "nothing saved";
}

}  // namespace
