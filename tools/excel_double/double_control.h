// Test helpers around the Excel double (this folder; see README.md "Testing"): seed and read its
// command-bar state and its call log, and run it as the user's running Excel.
//
// The helpers use the paths the double uses: the environment variables JX_EXCEL_DOUBLE_STATE and
// JX_EXCEL_DOUBLE_LOG of the calling process (defaults C:\ExcelDouble\state.txt and calls.txt).
// Set them first (e.g. into the test's scratch folder); programs started afterwards inherit them,
// so a hidden Excel inside a program under test works on the same files.
//
//   exceldouble::SeedState({{"JX-Excel", true, {{"Q3", true}}}, {"File"}});
//   ... the code under test starts a hidden Excel and changes bars ...
//   exceldouble::State s = exceldouble::ReadState();
//   EXPECT_FALSE(s.Find("JX-Excel")->visible);
//   EXPECT_EQ(s.Find("File")->resets, 1);
//
//   {
//       exceldouble::RunningExcel excel({addinPath});   // Excel running with the add-in loaded
//       ASSERT_TRUE(excel.ready()) << excel.error();
//       ... IsExcelRunning() answers 1; deleting addinPath fails with a sharing violation ...
//   }   // stopped here: no Excel running any more
//
// The double must be registered in the prefix (scripts/register-excel-double.sh, run by
// scripts/make-prefix.sh; or RegisterDouble() below).
#pragma once
#include "state_file.h"

#include <windows.h>

#include <string>
#include <vector>

namespace exceldouble {

// Replaces the state file: these bars exist (with their controls), as given.
void SeedState(const std::vector<Bar>& bars);
// The state file as the double last wrote it.
State ReadState();
// Every Invoke the double answered since the log was last cleared, oldest first.
std::vector<Call> ReadCallLog();
void ClearCallLog();

// Registers ExcelDouble.dll from the calling program's folder as "Excel.Application" (what the
// prefix set-up does); true on success. Use it to restore the registration after a test changed it.
bool RegisterDouble();

// The double as a running Excel (ExcelDoubleRunning.exe from the calling program's folder), from
// construction until Stop() or destruction.
class RunningExcel {
public:
    // holdOpen: files the running Excel keeps open for reading only, as loaded workbooks.
    // hidden: "Visible" reads 0, as an Excel started for automation and still registered.
    explicit RunningExcel(const std::vector<std::string>& holdOpen = {}, bool hidden = false);
    ~RunningExcel();
    RunningExcel(const RunningExcel&) = delete;
    RunningExcel& operator=(const RunningExcel&) = delete;

    // Registered as the active "Excel.Application" and holding its files.
    bool ready() const { return ready_; }
    // Why it is not ready.
    const std::string& error() const { return error_; }
    DWORD processId() const { return processId_; }

    // Revokes the registration, closes the files and waits for the process to end.
    void Stop();
    // Ends the process at once, as when Excel crashes.
    void Kill();

private:
    HANDLE process_ = nullptr;
    HANDLE stop_ = nullptr;
    DWORD processId_ = 0;
    bool ready_ = false;
    std::string error_;
};

}  // namespace exceldouble
