// The support trace: the line a failure the programs keep from the user leaves for a debugger.
#include <gtest/gtest.h>

#include "trace.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Lines go to a recorder instead of the debugger for the length of one case.
class SupportTrace : public ::testing::Test {
protected:
    void SetUp() override {
        jx::SetTraceSink([this](const std::string& line) {
            lines.push_back(line);
            SetLastError(ERROR_GEN_FAILURE);  // a sink that disturbs the error must not show through
        });
    }
    void TearDown() override { jx::SetTraceSink(nullptr); }
    std::vector<std::string> lines;
};

TEST_F(SupportTrace, OneLineWithOperationTargetAndError) {
    struct Case {
        const char* operation;
        std::string target;
        unsigned long error;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"copy", "C:\\a -> C:\\b", ERROR_ACCESS_DENIED, "JX: copy failed: C:\\a -> C:\\b (error 5)\n"},
        {"settings write", "HKLM\\Software\\VORN : x", 0,
         "JX: settings write failed: HKLM\\Software\\VORN : x (error 0)\n"},
        {"shortcut save", "", 0x80070005UL, "JX: shortcut save failed:  (error 2147942405)\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        lines.clear();
        jx::TraceFailure(c.operation, c.target, c.error);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.expected);
    }
}

TEST_F(SupportTrace, WithoutAnErrorTheThreadsLastErrorIsTraced) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    jx::TraceFailure("delete", "C:\\gone");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "JX: delete failed: C:\\gone (error 3)\n");
}

TEST_F(SupportTrace, TheLastErrorIsTheSameAfterwards) {
    for (const DWORD before : {DWORD(ERROR_SUCCESS), DWORD(ERROR_FILE_NOT_FOUND), DWORD(ERROR_SHARING_VIOLATION)}) {
        SCOPED_TRACE(before);
        SetLastError(before);
        jx::TraceFailure("rename", "C:\\x", ERROR_ACCESS_DENIED);
        EXPECT_EQ(GetLastError(), before);
        SetLastError(before);
        jx::TraceFailure("rename", "C:\\x");
        EXPECT_EQ(GetLastError(), before);
    }
}

TEST(SupportTraceWithoutSink, GoesToTheDebuggerAndKeepsTheLastError) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    jx::TraceFailure("copy", "C:\\a", ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

}  // namespace
