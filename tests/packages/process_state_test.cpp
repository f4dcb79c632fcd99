// A test process runs several cases one after another (tests/support/test_batches.cmake). The
// first case here changes every piece of state the family keeps for the length of a process; the
// second, run next in the same process, finds each as a new process has it. They are their
// program's only cases, in this order, so a batch always holds both; plain tests, so no fixture's
// own set-up puts anything back.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "account.h"
#include "excel.h"
#include "folders.h"
#include "messages.h"
#include "ownership.h"
#include "run_log.h"
#include "settings.h"
#include "state.h"
#include "trace.h"
#include "waits.h"

namespace fs = std::filesystem;

namespace {

DWORD g_changedIn = 0;  // the process the first case ran in
bool g_recorderCalled = false;

int DirtyBox(const jx::BoxRequest&) { return IDOK; }

fs::path OwnFolder() {
    return fs::temp_directory_path() / ("jx-process-state-" + std::to_string(GetCurrentProcessId()));
}

}  // namespace

TEST(ProcessState, ACaseChangesEveryProcessWideState) {
    jx::Settings().RecordRootDecision(2);
    jx::Settings().RecordUserSecurity(1);
    jx::Settings().SelectKey("Software\\VORN\\Elsewhere");
    packages::State().automaticMode = 1;
    packages::State().returnFile = "C:\\Book.xls";
    packages::State().excelFolder = "C:\\Office";
    jx::SetQuiet(true);
    jx::SetProgramTitle("Changed");
    jx::SetBoxHandler(DirtyBox);
    jx::SetAutomationFailureExitCode(1603);
    EXPECT_FALSE(jx::GetProgramsFolder().empty()) << "the shell gave no Programs folder to keep";
    jx::SetTokenFactsOverride(jx::TokenFacts{true, true});
    jx::SetTraceSink([](const std::string&) { g_recorderCalled = true; });
    jx::SetWaitRecorder([](int) { g_recorderCalled = true; });
    jx::SetProtectionRecorder([](const std::string&) { g_recorderCalled = true; });

    // The diagnostic level read from a "messages.txt" that is gone again, and a run log left open.
    const fs::path folder = OwnFolder();
    fs::create_directories(folder);
    std::ofstream(folder / "messages.txt") << "3\n";
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    EXPECT_EQ(jx::GetMessageLevel(), 3);
    EXPECT_TRUE(jx::OpenRunLog("run.log"));
    fs::current_path(before);
    fs::remove(folder / "messages.txt");

    g_changedIn = GetCurrentProcessId();
}

TEST(ProcessState, TheNextCaseInTheSameProcessFindsItAsNew) {
    if (testing::UnitTest::GetInstance()->test_to_run_count() == 1) {
        GTEST_SKIP() << "alone in its process, this case shows nothing";
    }
    ASSERT_EQ(g_changedIn, GetCurrentProcessId()) << "the case that changes the state did not run before this one in this process";

    const jx::SettingsState fresh;
    EXPECT_EQ(jx::Settings().RootMode(), 0);
    EXPECT_EQ(jx::Settings().UserSecurity(), 0);
    EXPECT_EQ(jx::Settings().CurrentKey(), fresh.CurrentKey());
    EXPECT_EQ(packages::State().automaticMode, 0);
    EXPECT_EQ(packages::State().returnFile, "");
    EXPECT_EQ(packages::State().excelFolder, "");
    EXPECT_FALSE(jx::IsQuiet());
    EXPECT_EQ(jx::ProgramTitle(), "JX");
    EXPECT_EQ(jx::SetBoxHandler(DirtyBox), nullptr) << "a box handler was left from the case before";
    jx::SetBoxHandler(nullptr);
    EXPECT_EQ(jx::SetAutomationFailureExitCode(0), 0u);
    EXPECT_EQ(jx::ProgramsFolder(), "");
    EXPECT_FALSE(jx::RunsAsSystemAccount());
    EXPECT_FALSE(jx::IsFilteredAdministrator());
    EXPECT_EQ(jx::RunLogPath(), "");
    EXPECT_EQ(jx::GetMessageLevel(), 0) << "the level read in the case before";

    jx::TraceFailure("look for", "a sink left from the case before");
    jx::Wait(0);
    jx::ProtectFolder(OwnFolder().string());
    EXPECT_FALSE(g_recorderCalled) << "a recorder of the case before was called";
    fs::remove_all(OwnFolder());
}
