// The uninstaller's real dialog (template 102, linked into this test program): one top-most
// dialog that does the whole uninstall while it initialises and closes itself unseen.
#include "quickdel_world.h"

#include <string>

#include "messages.h"
#include "uninstall_window.h"
#include "waits.h"

using namespace jxtest;

namespace {

// The dialog as it stood while a message box was open.
struct SeenDialog {
    bool found = false;
    bool topmost = false;
    // Starts true, the opposite of what the test expects, so a dialog that was never found cannot
    // pass the check for being unseen.
    bool visible = true;
    std::string okText, cancelText;
    int buttons = 0;
};
SeenDialog g_seen;
// The handler that was in force before LookThenAnswer replaced it: it still supplies each answer,
// and TearDown puts it back.
jx::BoxHandler g_scripted = nullptr;

BOOL CALLBACK CountButton(HWND child, LPARAM count) {
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (std::string(cls) == "Button") ++*reinterpret_cast<int*>(count);
    return TRUE;
}

std::string ItemText(HWND dialog, int id) {
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

BOOL CALLBACK LookAtDialog(HWND window, LPARAM) {
    char cls[32] = {}, caption[64] = {};
    GetClassNameA(window, cls, sizeof cls);
    GetWindowTextA(window, caption, sizeof caption);
    // "#32770" is the window class Windows gives every standard dialog, so the caption must match
    // as well. TRUE moves on to the thread's next window; the FALSE below ends the search at the
    // first match.
    if (std::string(cls) != "#32770" || std::string(caption) != "JXViruvDel") return TRUE;
    g_seen.found = true;
    g_seen.topmost = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    g_seen.visible = IsWindowVisible(window) != FALSE;
    g_seen.okText = ItemText(window, IDOK);
    g_seen.cancelText = ItemText(window, IDCANCEL);
    // CountButton only adds to the number it is given, so the count is right only because
    // LookThenAnswer resets g_seen before each look.
    EnumChildWindows(window, CountButton, reinterpret_cast<LPARAM>(&g_seen.buttons));
    return FALSE;
}

// Runs in place of the message box, on the thread that asks for it, so the uninstall is halted
// here and the dialog can be examined mid-run. A later box overwrites what an earlier one
// recorded.
int LookThenAnswer(const jx::BoxRequest& request) {
    g_seen = SeenDialog{};
    EnumThreadWindows(GetCurrentThreadId(), LookAtDialog, 0);
    return g_scripted(request);
}

class QuickdelWindow : public VededWorld {
protected:
    void SetUp() override {
        VededWorld::SetUp();
        jx::SetWaitRecorder([](int) {});
        // Comes after the base set-up, so the handler saved is the one in force by then.
        g_scripted = jx::SetBoxHandler(LookThenAnswer);
    }
    void TearDown() override {
        jx::SetBoxHandler(g_scripted);
        jx::SetWaitRecorder(nullptr);
        VededWorld::TearDown();
    }
};

TEST_F(QuickdelWindow, OneTopmostDialogDoesTheWholeUninstallWhileItInitialises) {
    InstallVeded();
    Boxes().Answer(IDOK);
    quickdel::UninstallWindow window;
    EXPECT_EQ(window.DoModal(), IDOK);
    EXPECT_EQ(window.outcome(), quickdel::Outcome::Uninstalled);
    EXPECT_EQ(window.hwnd(), nullptr) << "closed by itself";

    // While the final message was open: the dialog existed, top-most and not yet shown.
    EXPECT_TRUE(g_seen.found);
    EXPECT_TRUE(g_seen.topmost);
    EXPECT_FALSE(g_seen.visible);
    EXPECT_EQ(g_seen.okText, "OK");
    EXPECT_EQ(g_seen.cancelText, "Cancel");
    // Two buttons in total means OK and Cancel are the only ones.
    EXPECT_EQ(g_seen.buttons, 2);
    ASSERT_EQ(Boxes().shown().size(), 1u);
    EXPECT_EQ(Boxes().shown()[0].text, "JX-Veded has been uninstalled");
    EXPECT_FALSE(MakerKeyExists());
}

TEST_F(QuickdelWindow, DecliningToCloseExcelClosesTheDialogToo) {
    InstallVeded();
    exceldouble::RunningExcel excel({excelStartup + "\\JXViruv.xla"});
    ASSERT_TRUE(excel.ready()) << excel.error();
    // With the add-in open in Excel, No is the answer that leads to KeptForExcel and leaves the
    // product's key in place.
    Boxes().Answer(IDNO);
    quickdel::UninstallWindow window;
    window.DoModal();
    EXPECT_EQ(window.outcome(), quickdel::Outcome::KeptForExcel);
    EXPECT_EQ(window.hwnd(), nullptr);
    EXPECT_TRUE(g_seen.found && g_seen.topmost);
    EXPECT_TRUE(VededKeyExists());
}

}  // namespace
