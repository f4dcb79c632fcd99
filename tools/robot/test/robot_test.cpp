// The robot's own tests, against its practice dialog: the end-to-end suites rely on every one of
// these moves working under Wine's null graphics driver.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "robot_gtest.h"
#include "world.h"

namespace {

const char* const kCaption = "Robot Fixture";
// These ids must match the fixture's dialog. The buttons lie outside 1 to 11, so Boxes does not
// take the dialog for a message box.
constexpr int kCheck = 100, kAsk = 101, kNever = 102, kFlash = 103, kQuit7 = 104, kResult = 200;

// GoogleTest builds a new object for each test, so each gets its own program in its starting
// state. No TearDown is needed: destroying app kills a program that still runs.
class RobotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the first robot call, so that a failed start or wait also counts as a
        // test failure.
        robot::ReportToGoogleTest();
        ASSERT_TRUE(app.Start(jxtest::ToolsFolder() + "\\robot_fixture.exe"));
        dialog = robot::WaitDialog(app.id(), kCaption);
        ASSERT_TRUE(dialog);
    }
    // The fixture's result label reads the text, waited for.
    bool ResultIs(const std::string& text) {
        // Polled because Click only posts. The default Where is taken here, so a timeout is
        // reported at this line; the caller's EXPECT_TRUE adds the test's own.
        return robot::WaitFor([&] { return robot::ControlText(dialog, kResult) == text; }, robot::kDefaultTimeoutMs,
                              "result \"" + text + "\"");
    }
    robot::Process app;
    HWND dialog = nullptr;
};

TEST_F(RobotTest, PostedClickTogglesCheckBoxAndNotifiesTheDialog) {
    EXPECT_FALSE(robot::IsChecked(dialog, kCheck));
    ASSERT_TRUE(robot::Click(dialog, kCheck));
    // The label is awaited before the check state is read, since the posted click may not have
    // been handled yet.
    EXPECT_TRUE(ResultIs("checked"));
    EXPECT_TRUE(robot::IsChecked(dialog, kCheck));
    ASSERT_TRUE(robot::Click(dialog, kCheck));
    EXPECT_TRUE(ResultIs("clear"));
    EXPECT_FALSE(robot::IsChecked(dialog, kCheck));
}

TEST_F(RobotTest, ClickThatOpensABoxDoesNotBlockAndTheBoxIsAnswered) {
    for (auto [answer, result] : {std::pair{IDYES, "yes"}, std::pair{IDNO, "no"}}) {
        ASSERT_TRUE(robot::Click(dialog, kAsk));
        robot::Box box = robot::WaitBox(app.id(), "Proceed?");
        ASSERT_TRUE(box);
        EXPECT_EQ(box.caption, "Fixture");
        // Read once, without a wait: the fixture has to set the label before its box appears.
        EXPECT_EQ(robot::ControlText(dialog, kResult), "asking");
        ASSERT_TRUE(robot::Answer(box, answer));
        EXPECT_TRUE(ResultIs(result));
        EXPECT_TRUE(robot::Boxes(app.id()).empty());
    }
}

TEST_F(RobotTest, ReadsCaptionsAndStates) {
    EXPECT_EQ(robot::ControlText(dialog, kAsk), "Ask");
    EXPECT_TRUE(robot::IsEnabled(dialog, kAsk));
    EXPECT_FALSE(robot::IsEnabled(dialog, kNever));
    EXPECT_TRUE(robot::IsShown(dialog, kNever));
    // Control answers nullptr without reporting a failure, unlike ControlText, which would fail
    // the test here.
    EXPECT_EQ(robot::Control(dialog, 999), nullptr);
    EXPECT_TRUE(robot::Boxes(app.id()).empty()) << "the main dialog is not a message box";
}

TEST_F(RobotTest, DisabledControlCannotBeClicked) {
    EXPECT_NONFATAL_FAILURE(robot::Click(dialog, kNever), "a user cannot click it");
    ASSERT_TRUE(robot::Click(dialog, kCheck));
    EXPECT_TRUE(ResultIs("checked")) << "the refused click posted nothing";
}

TEST_F(RobotTest, RecorderSeesAWindowThatLivesOnlyWhileTheProgramIsBusy) {
    // Made before the click, because only windows from now on are recorded.
    robot::WindowRecorder shown(app.id());
    ASSERT_TRUE(robot::Click(dialog, kFlash));
    EXPECT_TRUE(ResultIs("flashed"));
    EXPECT_TRUE(robot::Settle(dialog));
    // Events arrive only when this thread dispatches messages, which Saw does on each look.
    EXPECT_TRUE(robot::WaitFor([&] { return shown.Saw("Flash window"); }, 2000, "the flash window to be recorded"))
        << ::testing::PrintToString(shown.Seen());
}

TEST_F(RobotTest, ExitCodeAndTimeouts) {
    EXPECT_NONFATAL_FAILURE(robot::WaitFor([] { return false; }, 60, "nothing"), "waiting for: nothing");
    // Running out of time must leave the program alive, as the click below needs it.
    EXPECT_NONFATAL_FAILURE(app.WaitExit(60), "still runs");
    ASSERT_TRUE(robot::Click(dialog, kQuit7));
    DWORD code = 0;
    ASSERT_TRUE(app.WaitExit(5000, &code));
    EXPECT_EQ(code, 7u);
}

TEST_F(RobotTest, KilledWhenTheTestLetsGo) {
    // Taken before Kill, so the search below does not depend on what id() answers afterwards.
    const DWORD id = app.id();
    app.Kill();
    EXPECT_FALSE(app.Running());
    EXPECT_EQ(robot::FindDialog(id, kCaption), nullptr);
}

// A stand-in's mark is renamed into place, and the rename keeps the file open for deletion until it
// returns: a test that sees the mark in that moment must still read all of it.
TEST(StandinMark, IsReadWholeWhileTheRenameThatPutItThereStillHoldsIt) {
    char temp[MAX_PATH];
    const DWORD n = GetTempPathA(MAX_PATH, temp);
    ASSERT_TRUE(n > 0 && n < MAX_PATH);
    const std::string mark = std::string(temp, n) + "jxmark-" + std::to_string(GetCurrentProcessId()) + ".started";
    jxtest::WriteTextFile(mark, "\"browser.exe\" \"http://www.example/downloads/a.exe\"\r\n");
    // Holds DELETE access as a rename does: a reader that does not share deletion is refused with
    // a sharing violation.
    HANDLE renaming =
        CreateFileA(mark.c_str(), DELETE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(renaming, INVALID_HANDLE_VALUE);
    EXPECT_EQ(jxtest::ReadTextFile(mark), "\"browser.exe\" \"http://www.example/downloads/a.exe\"\r\n");
    CloseHandle(renaming);
    DeleteFileA(mark.c_str());
}

}  // namespace
