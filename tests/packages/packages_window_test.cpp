// The package manager's real window (dialog 102), created modeless in the test's own thread: its
// start-up in interactive mode, the controls it shows, and the routing of its commands.
#include "excel_world.h"

#include "build_config.h"
#include "catalog.h"
#include "main_window.h"
#include "resource.h"
#include "state.h"
#include "waits.h"

using namespace jxtest;
using jx::kProducts;

namespace {

// Fixture for the window tests. A test first lays out product folders and registry values with
// Install, then calls Open, and reads the controls through the small helpers. Anything start-up
// should show has to be in place before Open.
class PackagesWindow : public OfficeWorld {
protected:
    void SetUp() override {
        OfficeWorld::SetUp();
        // The start-up's second is recorded, not slept.
        jx::SetWaitRecorder([this](int ms) { waits.push_back(ms); });
    }
    // The window goes first, while the recorder and package state it may use are still there. The
    // recorder's lambda holds this fixture's pointer, so it must be removed before the fixture
    // dies.
    void TearDown() override {
        window.reset();
        jx::SetWaitRecorder(nullptr);
        packages::ResetState();
        OfficeWorld::TearDown();
    }

    std::string Folder(int row) const { return Path(std::string("VORN\\") + kProducts[row].name); }
    std::string Key(int row) const { return std::string("Software\\VORN\\") + kProducts[row].key; }
    // An active product has its folder under Installfolder, a paused one under Installfolder1. The
    // add-in file holds the text "folder", so a test can later recognise that file after it has
    // been moved.
    void Install(int row, bool active) {
        MakeFolders(Folder(row));
        WriteTextFile(Folder(row) + "\\" + kProducts[row].addin, "folder");
        RegSet(HKEY_LOCAL_MACHINE, Key(row), active ? "Installfolder" : "Installfolder1", Folder(row));
    }
    // The window as the program shows it, after its start-up.
    HWND Open() {
        // Calling Open again in one test replaces the previous MainWindow, which is destroyed once
        // the new object has been built.
        window = std::make_unique<packages::MainWindow>();
        HWND hwnd = window->CreateModeless();
        // ASSERT_NE cannot be used in a function that returns a value, so callers assert on the
        // returned handle themselves.
        EXPECT_NE(hwnd, nullptr);
        return hwnd;
    }
    HWND Item(int id) const { return GetDlgItem(window->hwnd(), id); }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    // Reads the control's own style bit. IsWindowVisible would also require the dialog itself to
    // be visible, and so would answer a different question.
    bool Visible(int id) const { return (GetWindowLongA(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool Checked(int id) const { return IsDlgButtonChecked(window->hwnd(), id) == BST_CHECKED; }
    std::string Text(int id) const { return window->ControlText(id); }
    // SendMessage returns only after the click has been handled, so a test can check the outcome
    // on the next line without pumping messages.
    void Click(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }

    std::unique_ptr<packages::MainWindow> window;
    std::vector<int> waits;
};

TEST_F(PackagesWindow, StartUpShowsEveryRowAndTheWindowsOwnControls) {
    Install(jx::kZadavo, true);
    Install(jx::kDode, false);
    HWND hwnd = Open();
    ASSERT_NE(hwnd, nullptr);
    char title[128];
    GetWindowTextA(hwnd, title, sizeof title);
    EXPECT_STREQ(title, "Pause/Download/Uninstall JX Products");
    EXPECT_TRUE(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_NE(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageA(hwnd, WM_QUERYDRAGICON, 0, 0), 0);

    // Active product: the box is ticked, and both the demo and uninstall buttons can be used.
    const jx::Product& z = kProducts[jx::kZadavo];
    EXPECT_TRUE(Enabled(z.checkId) && Checked(z.checkId));
    EXPECT_TRUE(Enabled(z.demoId));
    EXPECT_EQ(Text(z.uninstallId), "Uninstall");
    EXPECT_TRUE(Enabled(z.uninstallId));
    // Paused product: the box can still be ticked to activate it, but its demo and uninstall
    // buttons are disabled. The caption stays "Uninstall" because the product is present.
    const jx::Product& d = kProducts[jx::kDode];
    EXPECT_TRUE(Enabled(d.checkId));
    EXPECT_FALSE(Checked(d.checkId));
    EXPECT_FALSE(Enabled(d.demoId));
    EXPECT_EQ(Text(d.uninstallId), "Uninstall");
    EXPECT_FALSE(Enabled(d.uninstallId));
    // The remaining products have no folder or registry value here. Their box is disabled and the
    // uninstall button turns into an enabled "Download".
    for (int row : {jx::kVurev, jx::kDoved, jx::kTurbolizer, jx::kDida, jx::kVeded}) {
        const jx::Product& p = kProducts[row];
        EXPECT_FALSE(Enabled(p.checkId)) << p.name;
        EXPECT_FALSE(Enabled(p.demoId)) << p.name;
        EXPECT_EQ(Text(p.demoId), p.demoCaption);
        EXPECT_EQ(Text(p.uninstallId), "Download") << p.name;
        EXPECT_TRUE(Enabled(p.uninstallId)) << p.name;
    }
    EXPECT_EQ(Text(IDC_SHORTCUT), "Create Shortcut");
    EXPECT_EQ(Text(IDC_REFRESH), "Refresh");
    EXPECT_EQ(Text(IDC_WEB_SITE), "Web Site");
    EXPECT_EQ(Text(IDC_BACK_TO_EXCEL), "Back to Excel");
    EXPECT_FALSE(Visible(IDC_EXIT));
    EXPECT_FALSE(Visible(IDC_JX_GP));
    EXPECT_FALSE(Visible(IDC_XLSTART));
    EXPECT_FALSE(Enabled(IDC_XLSTART));
    // Excel's folder was found and stored for the add-in moves.
    EXPECT_EQ(packages::State().excelFolder, excelFolder);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, "Software\\VORN", "Excelfolder"), excelFolder);
}

// One start-up situation and what the developer boxes should then look like. The tick is expected
// separately from visibility, because a hidden box still carries its state.
struct LoginCase {
    const char* name;
    std::string login;
    // Only "1" clears the XLSTART box: a missing value and "0" both leave it ticked.
    const char* tamskNoXla;  // nullptr: missing
    bool shown;
    bool xlstartChecked;
};

// GoogleTest picks this up by its name and prints the case's name in failure messages instead of
// the struct's raw bytes.
void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

class DeveloperLogin : public PackagesWindow, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(DeveloperLogin, OnlyTheExactLoginSeesTheDeveloperBoxes) {
    const LoginCase& c = GetParam();
    SetEnvironmentVariableA("USERNAME", c.login.c_str());
    if (c.tamskNoXla) RegSet(HKEY_LOCAL_MACHINE, "Software\\Test", "TamskNoXLA", c.tamskNoXla);
    // Written for every case, so the JX_GP box is expected to be ticked even when the login keeps
    // it hidden.
    RegSet(HKEY_LOCAL_MACHINE, "Software\\VORN\\Lattiform", "JXGP", "1");
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Visible(IDC_XLSTART), c.shown);
    EXPECT_EQ(Enabled(IDC_XLSTART), c.shown);
    EXPECT_EQ(Visible(IDC_JX_GP), c.shown);
    EXPECT_EQ(Checked(IDC_XLSTART), c.xlstartChecked);
    EXPECT_TRUE(Checked(IDC_JX_GP));
}

// Swaps the case of ASCII letters, which lie 32 apart ('a' 97 becomes 'A' 65), and keeps other
// characters. The login needs at least one letter, or the OtherCase row would equal the Developer
// one.
std::string OtherCase(std::string login) {
    for (char& ch : login) ch = (ch >= 'a' && ch <= 'z') ? ch - 32 : (ch >= 'A' && ch <= 'Z') ? ch + 32 : ch;
    return login;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Start, DeveloperLogin,
    ::testing::Values(LoginCase{"Developer", JX_DEVELOPER_LOGIN, nullptr, true, true},
                      LoginCase{"DeveloperNoXla", JX_DEVELOPER_LOGIN, "1", true, false},
                      LoginCase{"DeveloperZero", JX_DEVELOPER_LOGIN, "0", true, true},
                      LoginCase{"OtherCase", OtherCase(JX_DEVELOPER_LOGIN), nullptr, false, true},
                      LoginCase{"User", "tester", "1", false, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(PackagesWindow, AnExistingDesktopShortcutOffersItsDeletion) {
    MakeFolders(userProfile + "\\Desktop");
    // The content is not a real link, so the changed caption has to come from a file of this name
    // being on the desktop.
    WriteTextFile(userProfile + "\\Desktop\\ZI-Vuvoridi Pause.lnk", "lnk");
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Text(IDC_SHORTCUT), "Delete Shortcut");
}

TEST_F(PackagesWindow, ACheckBoxClickActivatesAndPausesItsProduct) {
    Install(jx::kDode, false);
    // Seeds two of Excel's own toolbars and one JX toolbar, so that the last lines can tell apart
    // what pausing does to each kind.
    exceldouble::SeedState(
        {exceldouble::Bar::Named("File"), exceldouble::Bar::Named("Standard"), exceldouble::Bar::Named("JX-Vurev")});
    ASSERT_NE(Open(), nullptr);
    const jx::Product& d = kProducts[jx::kDode];
    Click(d.checkId);
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, Key(jx::kDode), "Installfolder"), Folder(jx::kDode));
    // "folder" is what Install wrote into the product's add-in file, which shows that the file in
    // XLStart came from the product's folder.
    EXPECT_EQ(ReadTextFile(Path("Office12\\XLStart\\jxcalc.xla")), "folder");
    EXPECT_TRUE(Checked(d.checkId));
    EXPECT_TRUE(Enabled(d.demoId));
    EXPECT_TRUE(Enabled(d.uninstallId));
    // Pausing adjusts the toolbars in a hidden Excel.
    Click(d.checkId);
    // The second click undoes the first: the path returns to Installfolder1, Installfolder reads
    // as empty, and the add-in leaves XLStart.
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, Key(jx::kDode), "Installfolder"), "");
    EXPECT_EQ(RegGet(HKEY_LOCAL_MACHINE, Key(jx::kDode), "Installfolder1"), Folder(jx::kDode));
    EXPECT_FALSE(Exists(Path("Office12\\XLStart\\jxcalc.xla")));
    EXPECT_FALSE(Checked(d.checkId));
    EXPECT_FALSE(Enabled(d.demoId));
    EXPECT_FALSE(Enabled(d.uninstallId));
    const exceldouble::State state = exceldouble::ReadState();
    // The JX toolbar is hidden even though it carries another product's name, while Excel's own
    // bars are each reset exactly once.
    EXPECT_FALSE(state.Find("JX-Vurev")->visible);
    EXPECT_EQ(state.Find("File")->resets, 1);
    EXPECT_EQ(state.Find("Standard")->resets, 1);
}

TEST_F(PackagesWindow, RefreshShowsTheStoreAgain) {
    Install(jx::kVeded, true);
    ASSERT_NE(Open(), nullptr);
    const jx::Product& v = kProducts[jx::kVeded];
    ASSERT_TRUE(Checked(v.checkId));
    // Pauses the product behind the window's back, leaving the registry values as a pausing click
    // would.
    RegSet(HKEY_LOCAL_MACHINE, Key(jx::kVeded), "Installfolder", "");
    RegSet(HKEY_LOCAL_MACHINE, Key(jx::kVeded), "Installfolder1", Folder(jx::kVeded));
    EXPECT_TRUE(Checked(v.checkId));  // the window does not poll
    Click(IDC_REFRESH);
    EXPECT_FALSE(Checked(v.checkId));
    EXPECT_FALSE(Enabled(v.demoId));
    EXPECT_FALSE(Enabled(v.uninstallId));
}

// ---- Product labels as wide as their names ----------------------------------------------------

// The static text showing exactly this text, and rectangles and text widths in the dialog's terms.
HWND FindLabel(HWND dialog, const std::string& text) {
    // Walks the dialog's direct children and returns the first match. The caption must match
    // exactly, and the buffer holds 63 characters, so a longer text would never be found.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = {}, caption[64] = {};
        GetClassNameA(child, className, sizeof className);
        GetWindowTextA(child, caption, sizeof caption);
        if (lstrcmpiA(className, "Static") == 0 && text == caption) return child;
    }
    return nullptr;
}
RECT RectIn(HWND dialog, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // GetWindowRect gives screen coordinates. A null source window means the screen, and the RECT
    // is converted as its two corner points.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}
int DialogUnits(HWND dialog, int units) {
    // MapDialogRect scales by the dialog's font. With an average character width of 6 pixels, 2
    // horizontal units become 2 * 6 / 4 = 3 pixels.
    RECT rect{0, 0, units, 0};
    MapDialogRect(dialog, &rect);
    return rect.right;
}
// The text's width as the label draws it, in the dialog's font.
int TextWidth(HWND dialog, HWND label, const std::string& text) {
    HDC dc = GetDC(label);
    // A fresh DC has the system font selected, which would give other widths. The previous font is
    // put back before the DC is released.
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(label, dc);
    return extent.cx;
}

TEST_F(PackagesWindow, EveryProductLabelShowsItsWholeNameOrFillsTheRoomBesideItsButton) {
    // The template's widths, in dialog units, in row order: what the labels start with.
    const int templateWidths[] = {37, 26, 29, 28, 33, 25, 31};
    HWND hwnd = Open();
    ASSERT_NE(hwnd, nullptr);
    const int gap = DialogUnits(hwnd, 2);
    for (size_t row = 0; row < kProducts.size(); ++row) {
        const jx::Product& p = kProducts[row];
        SCOPED_TRACE(p.displayName);
        HWND label = FindLabel(hwnd, p.displayName);
        ASSERT_NE(label, nullptr);
        const RECT rect = RectIn(hwnd, label);
        const RECT button = RectIn(hwnd, Item(p.uninstallId));
        const int width = rect.right - rect.left;
        EXPECT_GE(width, DialogUnits(hwnd, templateWidths[row])) << "never narrower than the template";
        EXPECT_LT(rect.right, button.left) << "never up to the button";
        // With a gap of 3, a label at 10 and a button at 80, a 60-pixel name ends at 70, within
        // 77, and must fit whole. A 75-pixel name would end at 85, so the label must instead reach
        // at least 77 while staying below 80.
        if (rect.left + TextWidth(hwnd, label, p.displayName) <= button.left - gap)
            EXPECT_GE(width, TextWidth(hwnd, label, p.displayName)) << "the whole name fits";
        else EXPECT_GE(rect.right, button.left - gap) << "the label fills the room";
    }
}

TEST_F(PackagesWindow, ALabelGrowsToItsTextUpToTheLimitAndNeverShrinks) {
    HWND hwnd = Open();
    ASSERT_NE(hwnd, nullptr);
    const std::string name = kProducts[jx::kDoved].displayName;
    HWND label = FindLabel(hwnd, name);
    ASSERT_NE(label, nullptr);
    const RECT start = RectIn(hwnd, label);
    const int text = TextWidth(hwnd, label, name);
    // Keeps the first limit, text - 2, well above the 1-pixel width set below, so the first call
    // really has to widen the label.
    ASSERT_GT(text, 4);
    // Made narrow first, so that the text is wider than the label.
    SetWindowPos(label, nullptr, 0, 0, 1, start.bottom - start.top, SWP_NOMOVE | SWP_NOZORDER);
    // With the label at 10 and a 50-pixel text, the three limits are 58, 100 and 11. The right
    // edge should become 58, then 60, and then stay at 60.
    window->WidenLabelToText(name, start.left + text - 2);
    EXPECT_EQ(RectIn(hwnd, label).right, start.left + text - 2) << "stopped at the limit";
    window->WidenLabelToText(name, start.left + text + 40);
    EXPECT_EQ(RectIn(hwnd, label).right, start.left + text) << "as wide as the text, no wider";
    window->WidenLabelToText(name, start.left + 1);
    EXPECT_EQ(RectIn(hwnd, label).right, start.left + text) << "a limit left of its edge does not shrink it";
    EXPECT_EQ(RectIn(hwnd, label).bottom - RectIn(hwnd, label).top, start.bottom - start.top);
}

TEST_F(PackagesWindow, EnterAndEscapeCloseTheWindow) {
    for (int id : {IDC_EXIT, IDC_CLOSE}) {
        // Each pass opens a fresh window, since the command of the previous pass has closed the
        // last one.
        HWND hwnd = Open();
        ASSERT_NE(hwnd, nullptr);
        // Sent straight to the dialog because the exit button is hidden. The handle was kept in a
        // local, as window->hwnd() is null once the window has closed.
        SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        EXPECT_FALSE(IsWindow(hwnd)) << id;
        EXPECT_EQ(window->hwnd(), nullptr);
    }
}

}  // namespace

namespace {

// The single-copy check looks for our caption exactly: a window whose caption differs only in
// case is another program's, and does not stop the package manager.
TEST(SingleCopy, OnlyTheExactCaptionCountsAsAnotherCopy) {
    const std::string exact = jx::kMainWindowTitle;
    const std::string lower = "pause/download/uninstall jx products";
    // A popup without an owner is a top-level window, so the search can meet it. It lacks
    // WS_VISIBLE and never appears on screen.
    HWND other = CreateWindowExA(0, "STATIC", lower.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    // FindWindow ignores case in captions and would return this window. The check also needs no
    // real copy of the package manager to be running.
    EXPECT_EQ(jx::FindTopLevelWindow(exact), nullptr);
    HWND ours = CreateWindowExA(0, "STATIC", exact.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(ours, nullptr);
    // Both windows exist now, so the search must pass over the near match and return the exact
    // one.
    EXPECT_EQ(jx::FindTopLevelWindow(exact), ours);
    DestroyWindow(ours);
    DestroyWindow(other);
}

}  // namespace
