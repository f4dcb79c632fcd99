// The deployment command line the download, the installer, the launcher and the uninstaller take,
// and the run's log it opens: what a tool passes is understood exactly, anything else is refused,
// and the log holds every trace line, box and answer, and the exit code.
#include <gtest/gtest.h>

#include "command_line.h"
#include "messages.h"
#include "run_log.h"
#include "trace.h"
#include "world.h"

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// One row of the table: the arguments, whether they are understood, and what is then read from
// them. The quiet and logFile columns count only in rows that are understood.
struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    bool understood;
    bool quiet;
    std::string logFile;
};

// Switch names match in either case, in any order, and one unknown or incomplete switch refuses
// the whole line: "/quiet" followed by "/passive" is not understood, although "/quiet" alone is.
TEST(CommandLine, OnlyTheKnownSwitchesAreUnderstood) {
    // clang-format off
    const ArgumentsCase cases[] = {
        {"none", {}, true, false, ""},
        {"quiet", {"/quiet"}, true, true, ""},
        {"quiet in capitals", {"/QUIET"}, true, true, ""},
        {"norestart", {"/norestart"}, true, false, ""},
        {"log", {"/log", "C:\\logs\\veded.log"}, true, false, "C:\\logs\\veded.log"},
        {"all three", {"/Log", "x.log", "/quiet", "/NoRestart"}, true, true, "x.log"},
        {"log without its file", {"/quiet", "/log"}, false, true, ""},
        {"log with an empty file", {"/log", ""}, false, false, ""},
        {"another installer's silent switch", {"/S"}, false, false, ""},
        {"silent", {"/silent"}, false, false, ""},
        {"Windows Installer's", {"/qn"}, false, false, ""},
        {"a dash", {"-quiet"}, false, false, ""},
        {"no slash", {"quiet"}, false, false, ""},
        {"a known one and an unknown one", {"/quiet", "/passive"}, false, true, ""},
        {"the hand-back where nobody takes it", {"/handback", "1", "2"}, false, false, ""},
    };
    // clang-format on
    for (const ArgumentsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const jx::CommandLine line = jx::ReadArguments(c.arguments);
        EXPECT_EQ(line.understood, c.understood);
        // A refused line is checked no further, so its quiet and logFile values are not compared.
        if (!c.understood) continue;
        EXPECT_EQ(line.quiet, c.quiet);
        EXPECT_EQ(line.logFile, c.logFile);
    }
}

// A caller that takes an internal switch passes its name and its number of values. With
// {"/handback", 2} the texts "12" and "34" belong to the switch, and a third text "56" is left
// over and refuses the line.
TEST(CommandLine, AnInternalSwitchTakesItsValues) {
    const std::vector<jx::InternalSwitch> internal = {{"/handback", 2}};
    EXPECT_TRUE(jx::ReadArguments({"/quiet", "/handback", "12", "34"}, internal).understood);
    EXPECT_TRUE(jx::ReadArguments({"/HANDBACK", "12", "34", "/log", "a"}, internal).understood);
    EXPECT_FALSE(jx::ReadArguments({"/quiet", "/handback", "12"}, internal).understood) << "a value is missing";
    EXPECT_FALSE(jx::ReadArguments({"/handback", "12", "34", "56"}, internal).understood) << "one value too many";
}

class RunLogFile : public jxtest::CleanWorld {
protected:
    // The open log and the quiet setting are kept by free functions, outside the test object, so
    // they would carry over into the next test unless both are put back here.
    void TearDown() override {
        jx::CloseRunLog();
        jx::SetQuiet(false);
        jxtest::CleanWorld::TearDown();
    }
};

TEST_F(RunLogFile, HoldsTraceLinesBoxesWithTheirAnswersAndTheExitCode) {
    // Relative to the working folder (the scratch folder), and appended to what is there.
    {
        // The temporary stream closes at the end of this statement, before the log opens the same
        // file. Binary mode keeps "\r\n" as written.
        std::ofstream(Path("run.log"), std::ios::binary) << "an earlier run\r\n";
    }
    jx::SetProgramTitle("JXViruvSetup");  // each line names the program, even while a box has its caption
    ASSERT_TRUE(jx::OpenRunLog("run.log"));
    EXPECT_EQ(jx::RunLogPath(), Path("run.log"));
    jx::TraceFailure("copy", "C:\\a", ERROR_ACCESS_DENIED);
    // The answer is queued before the box asks for it. It serves the first box only; the second
    // comes in a quiet run and gets "No" without one.
    jxtest::Boxes().Answer(IDYES);
    jx::ShowMessage("Close Excel?", "JX-Veded Setup", 1);
    jx::SetQuiet(true);
    jx::ShowMessage("Close Excel?", "JX-Veded Setup", 1);
    // The code comes back unchanged, so a program can log it in the same expression that returns
    // it.
    EXPECT_EQ(jx::LogExitCode(1618), 1618);
    jx::CloseRunLog();

    const std::string program = "JXViruvSetup: ";
    // Comparing the whole file proves the order, the line ends, and that nothing else was written.
    EXPECT_EQ(jxtest::ReadTextFile(Path("run.log")),
              "an earlier run\r\n" +
              program + "JX: copy failed: C:\\a (error 5)\r\n" +
              program + "box \"JX-Veded Setup\": Close Excel? -> Yes\r\n" +
              program + "JX: box (unattended run) failed: JX-Veded Setup: Close Excel? (error 1223)\r\n" +
              program + "box \"JX-Veded Setup\": Close Excel? -> No (unattended)\r\n" +
              program + "exit code 1618\r\n");
}

TEST_F(RunLogFile, APathThatCannotBeWrittenLeavesTheRunWithoutALog) {
    // Three ways to fail: a missing parent folder, a name of 304 characters, and a path that is
    // itself a folder.
    for (const std::string& path : {Path("no such folder\\run.log"), std::string(300, 'x') + ".log", scratch}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(jx::OpenRunLog(path));
        EXPECT_EQ(jx::RunLogPath(), "");
        jx::TraceFailure("copy", "C:\\a", ERROR_ACCESS_DENIED);  // goes nowhere, and fails nothing
        EXPECT_EQ(jx::LogExitCode(0), 0);
    }
}

TEST_F(RunLogFile, IsPassedOnAsAFullPathWithTheQuietSwitch) {
    EXPECT_EQ(jx::SwitchesToPassOn(), "");
    jx::SetQuiet(true);
    EXPECT_EQ(jx::SwitchesToPassOn(), "/quiet");
    ASSERT_TRUE(jx::OpenRunLog("run with spaces.log"));
    // The log was opened by a relative name but is passed on in full, since another program may
    // have another working folder; the quotes hold the spaces together.
    EXPECT_EQ(jx::SwitchesToPassOn(), "/quiet /log \"" + Path("run with spaces.log") + "\"");
    // The text is built from the current state on each call: with quiet off, only the log remains.
    jx::SetQuiet(false);
    EXPECT_EQ(jx::SwitchesToPassOn(), "/log \"" + Path("run with spaces.log") + "\"");
}

}  // namespace
