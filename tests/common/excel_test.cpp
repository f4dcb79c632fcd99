/*
 * Checks how the program drives Excel through automation, using a double that keeps its command
 * bars and a log of the calls it receives. A typical test seeds the bars, works through a
 * jx::HiddenExcel in an inner scope, and reads the state and the log back once that scope has
 * ended. Other tests call jx::AutoWrap directly, or ask jx::IsExcelRunning while a separate
 * running Excel is started, stopped or killed. COM is initialised per thread, so the tests of what
 * is given back use fresh threads. Failures that end the program are run in a child process and
 * judged by its exit code, its recorded box and a marker file.
 */
#include "excel.h"
#include "excel_world.h"
#include "start_process.h"

#include <objbase.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace jxtest;
using exceldouble::Bar;
using exceldouble::Call;

namespace {

class Excel : public ExcelWorld {};

// Each row is a bar's name, its visible flag and its controls with flags of their own. Everything
// starts visible, so whatever is hidden later was hidden by the test.
std::vector<Bar> FamilyBars() {
    return {{"JX-Excel", true, {{"Q3", true}, {"Q4", true}}},
            {"JX-Veded", true, {}},
            {"Turbolizer", true, {{"Q2", true}}},
            {"File", true, {}},
            {"Standard", true, {}}};
}

// Finds a bar in a state that was read back. The reference may point into that state, so the state
// must outlive it. An unknown name fails the test but still returns a bar, which keeps the
// caller's next member access valid.
const Bar& Get(const exceldouble::State& s, const std::string& name) {
    // Static, because a reference to it leaves the function.
    static const Bar missing{"<missing>", true, {}};
    const Bar* bar = s.Find(name);
    EXPECT_NE(bar, nullptr) << name;
    return bar ? *bar : missing;
}

// The calls made on objects other than the application's own flags and "quit", as
// "<object>.<member>(<values>)" texts, for comparing sequences.
std::vector<std::string> Shapes(const std::vector<Call>& calls) {
    std::vector<std::string> out;
    for (const Call& c : calls) {
        // Every logged call gives one text, the application's own included: hiding a bar becomes
        // "Application.CommandBars(JX-Excel)" and then "CommandBar JX-Excel.Visible(0)".
        std::string text = c.object + "." + c.member + "(";
        for (size_t i = 0; i < c.values.size(); ++i) text += (i ? "," : "") + c.values[i];
        // The status decides the ending, so a refused call stays in the sequence and can be told
        // from one that worked.
        text += FAILED((HRESULT)c.status) ? ") failed" : ")";
        out.push_back(text);
    }
    return out;
}

}  // namespace

TEST_F(Excel, HiddenExcelStartsInvisibleWithoutScreenUpdatingAndQuits) {
    exceldouble::SeedState(FamilyBars());
    {
        jx::HiddenExcel excel;
        excel.Start();
        excel.Quit();
    }
    std::vector<std::string> expected = {"Application.Visible(0)", "Application.ScreenUpdating(0)",
                                         "Application.Quit()"};
    // The log is read after the object is gone, so the single Quit also proves that the destructor
    // does not quit a second time.
    EXPECT_EQ(Shapes(exceldouble::ReadCallLog()), expected);
}

TEST_F(Excel, HiddenExcelHidesResetsAndDeletesBarsByName) {
    exceldouble::SeedState(FamilyBars());
    {
        jx::HiddenExcel excel;
        excel.Start();
        excel.SetBarVisible("JX-Excel", 0);
        excel.DeleteBar("JX-Veded");
        excel.SetControlVisible("Turbolizer", "Q2", 0);
        excel.ResetBar("File");
        // Repeated on purpose: the count of 2 below shows that each reset reaches Excel.
        excel.ResetBar("File");
        excel.Quit();
    }
    exceldouble::State s = exceldouble::ReadState();
    EXPECT_FALSE(Get(s, "JX-Excel").visible);
    // Hiding a bar leaves the flags of its controls alone, and hiding a control, as with "Q2"
    // below, leaves its bar visible.
    EXPECT_TRUE(Get(s, "JX-Excel").FindControl("Q3")->visible);
    EXPECT_TRUE(Get(s, "JX-Veded").deleted);
    EXPECT_TRUE(Get(s, "Turbolizer").visible);
    EXPECT_FALSE(Get(s, "Turbolizer").FindControl("Q2")->visible);
    EXPECT_EQ(Get(s, "File").resets, 2);
    // A bar nobody named must come through untouched.
    EXPECT_EQ(Get(s, "Standard").resets, 0);
    EXPECT_TRUE(Get(s, "Standard").visible);
}

TEST_F(Excel, ChangesLastIntoTheNextExcelAndADeletedBarStaysGone) {
    exceldouble::SeedState(FamilyBars());
    {
        jx::HiddenExcel first;
        first.Start();
        first.SetBarVisible("JX-Excel", 0);
        // Hidden before it is deleted, so that a visible flag found set at the end could only come
        // from the second Excel.
        first.SetBarVisible("JX-Veded", 0);
        first.DeleteBar("JX-Veded");
        first.Quit();
    }
    // Only the second Excel's calls are to be compared; the bars themselves are kept.
    exceldouble::ClearCallLog();
    {
        jx::HiddenExcel second;
        second.Start();
        second.SetBarVisible("JX-Veded", 1);  // gone: the lookup fails, nothing happens
        second.SetBarVisible("JX-Excel", 1);
        second.Quit();
    }
    exceldouble::State s = exceldouble::ReadState();
    EXPECT_TRUE(Get(s, "JX-Veded").deleted);
    EXPECT_FALSE(Get(s, "JX-Veded").visible) << "a deleted bar is not touched again";
    EXPECT_TRUE(Get(s, "JX-Excel").visible);
    std::vector<std::string> expected = {"Application.Visible(0)",
                                         "Application.ScreenUpdating(0)",
                                         "Application.CommandBars(JX-Veded) failed",
                                         "Application.CommandBars(JX-Excel)",
                                         "CommandBar JX-Excel.Visible(1)",
                                         "Application.Quit()"};
    EXPECT_EQ(Shapes(exceldouble::ReadCallLog()), expected);
}

TEST_F(Excel, UnknownBarOrControlIsSkippedAndTheNextOperationRuns) {
    exceldouble::SeedState(FamilyBars());
    {
        jx::HiddenExcel excel;
        excel.Start();
        // Cleared after Start, so the two calls that hide the application are missing from the
        // expected list.
        exceldouble::ClearCallLog();
        excel.SetBarVisible("JX Doved", 0);
        excel.ResetBar("File");
        excel.DeleteBar("Doved Tool");
        // The bar exists and the control does not: the bar's lookup succeeds, the control's fails,
        // and no Visible is sent.
        excel.SetControlVisible("JX-Excel", "Q9", 0);
        // Here the bar is already unknown, so its control is never asked for; the log shows one
        // failed lookup.
        excel.SetControlVisible("JX-Pause", "Q3", 0);
        excel.ResetBar("Standard");
        excel.Quit();
    }
    std::vector<std::string> expected = {"Application.CommandBars(JX Doved) failed",
                                         "Application.CommandBars(File)",
                                         "CommandBar File.Reset()",
                                         "Application.CommandBars(Doved Tool) failed",
                                         "Application.CommandBars(JX-Excel)",
                                         "CommandBar JX-Excel.Controls(Q9) failed",
                                         "Application.CommandBars(JX-Pause) failed",
                                         "Application.CommandBars(Standard)",
                                         "CommandBar Standard.Reset()",
                                         "Application.Quit()"};
    EXPECT_EQ(Shapes(exceldouble::ReadCallLog()), expected);
    exceldouble::State s = exceldouble::ReadState();
    std::vector<Bar> seeded = FamilyBars();
    ASSERT_EQ(s.bars.size(), seeded.size()) << "no bar was made up";
    EXPECT_EQ(Get(s, "File").resets, 1);
    EXPECT_EQ(Get(s, "Standard").resets, 1);
    EXPECT_TRUE(Get(s, "JX-Excel").visible);
    EXPECT_TRUE(Get(s, "JX-Excel").FindControl("Q3")->visible);
}

// Automation requires the new value of a property put to be passed as a named argument. A put
// without that mark can be refused, while a method or a get must not carry it.
TEST_F(Excel, PropertyPutsCarryExactlyOneNamedArgumentAndOtherKindsNone) {
    exceldouble::SeedState(FamilyBars());
    {
        jx::HiddenExcel excel;
        excel.Start();
        excel.SetBarVisible("JX-Excel", 0);
        excel.SetControlVisible("JX-Excel", "Q3", 0);
        excel.ResetBar("File");
        excel.DeleteBar("JX-Veded");
        excel.Quit();
    }
    std::vector<Call> calls = exceldouble::ReadCallLog();
    // Two calls for starting, two for the bar, three for the control, two each for reset and
    // delete, and one for quitting make 12.
    ASSERT_EQ(calls.size(), 12u);
    // The call kinds are 4 for a property put, 3 for a lookup that may be a method or a get, and 1
    // for a plain method.
    std::vector<int> kinds;
    for (const Call& c : calls) {
        kinds.push_back(c.flags);
        SCOPED_TRACE(c.object + "." + c.member);
        if (c.flags == jx::kPropertyPut) {
            EXPECT_EQ(c.named, 1);
            EXPECT_EQ(c.args, 1);
        } else {
            EXPECT_EQ(c.named, 0);
        }
        // The argument count Excel was given must agree with the values it logged.
        EXPECT_EQ(c.args, (int)c.values.size());
    }
    // visible, screenupdating, (CommandBars, Visible), (CommandBars, Controls, Visible),
    // (CommandBars, Reset), (CommandBars, Delete), quit
    std::vector<int> expected = {4, 4, 3, 4, 3, 3, 4, 3, 1, 3, 1, 1};
    EXPECT_EQ(kinds, expected);
}

// Without an object the answer is 1, which FAILED does not count as a failure. A caller that needs
// to know whether anything was called has to compare with 1 itself.
TEST_F(Excel, AutoWrapWithoutObjectReturnsOneAndCallsNothing) {
    exceldouble::SeedState(FamilyBars());
    EXPECT_EQ(jx::AutoWrap(jx::kPropertyPut, nullptr, nullptr, L"Visible", 1, *win::Variant::Int(0).get()), 1);
    win::Variant result;
    EXPECT_EQ(jx::AutoWrap(jx::kMethodOrGet, result.get(), nullptr, L"NoSuchMember", 0), 1);
    // The result is left as it was, so a caller can still tell that nothing came back.
    EXPECT_EQ(result.get()->vt, VT_EMPTY);
    EXPECT_TRUE(exceldouble::ReadCallLog().empty());
    EXPECT_TRUE(Boxes().shown().empty());
}

TEST_F(Excel, AutoWrapLooksNamesUpWithoutRegardToCaseAndReturnsInvokesStatus) {
    exceldouble::SeedState(FamilyBars());
    // Declared before the pointer and the variants, so it is destroyed after them: the interfaces
    // are released while COM is still initialised.
    win::ComInit com;
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(L"Excel.Application", &clsid), S_OK);
    win::ComPtr<IDispatch> app;
    ASSERT_EQ(
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch, app.outVoid()),
        S_OK);

    win::Variant visible;
    EXPECT_EQ(jx::AutoWrap(jx::kPropertyGet, visible.get(), app.get(), L"VISIBLE", 0), S_OK);
    EXPECT_EQ(visible.get()->vt, VT_BOOL);
    EXPECT_EQ(visible.get()->boolVal, VARIANT_FALSE) << "an Excel created for automation has no window";
    // The number 1 goes in and is read back below as VARIANT_TRUE, which is -1; a test for
    // equality with 1 would fail.
    EXPECT_EQ(jx::AutoWrap(jx::kPropertyPut, nullptr, app.get(), L"visible", 1, *win::Variant::Int(1).get()), S_OK);
    // Emptied first, so the value checked next can only come from the new read.
    visible.Clear();
    jx::AutoWrap(jx::kPropertyGet, visible.get(), app.get(), L"Visible", 0);
    EXPECT_EQ(visible.get()->boolVal, VARIANT_TRUE);

    win::Variant bar;
    // Both the member and the bar are given in lower case, so the member's name and the bar's name
    // are each found regardless of case.
    EXPECT_EQ(
        jx::AutoWrap(jx::kMethodOrGet, bar.get(), app.get(), L"commandbars", 1, *win::Variant::Text("jx-excel").get()),
        S_OK);
    EXPECT_NE(bar.dispatch(), nullptr);
    win::Variant missing;
    HRESULT status = jx::AutoWrap(jx::kMethodOrGet, missing.get(), app.get(), L"CommandBars", 1,
                                  *win::Variant::Text("JX-Nope").get());
    EXPECT_TRUE(FAILED(status)) << std::hex << status;
    EXPECT_EQ(missing.get()->vt, VT_EMPTY) << "a failed lookup leaves the result empty";
    // A put without its value is refused by Excel; the status is the only trace.
    EXPECT_TRUE(FAILED(jx::AutoWrap(jx::kPropertyPut, nullptr, bar.dispatch(), L"Visible", 0)));
    EXPECT_TRUE(Boxes().shown().empty());
}

TEST_F(Excel, IsExcelRunningIsZeroWithoutARunningExcel) { EXPECT_EQ(jx::IsExcelRunning(), 0); }

// Being registered is what counts, not having a window, so both kinds of running Excel give the
// same answer.
TEST_F(Excel, IsExcelRunningIsOneWhileExcelIsRegisteredAsRunningShownOrNot) {
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        exceldouble::RunningExcel running({}, hidden);
        ASSERT_TRUE(running.ready()) << running.error();
        // Drops whatever starting the Excel logged; anything found afterwards was caused by the
        // question itself.
        exceldouble::ClearCallLog();
        EXPECT_EQ(jx::IsExcelRunning(), 1);
        // Asked twice, since the first question must not disturb what the second one finds.
        EXPECT_EQ(jx::IsExcelRunning(), 1);
        EXPECT_TRUE(exceldouble::ReadCallLog().empty()) << "the running Excel is neither shown, changed nor closed";
        running.Stop();
        EXPECT_EQ(jx::IsExcelRunning(), 0);
    }
}

// A killed Excel, unlike one that is stopped, gets no chance to sign off, and must still not be
// taken for a running one.
TEST_F(Excel, IsExcelRunningIsZeroAfterTheRunningExcelCrashed) {
    exceldouble::RunningExcel running;
    ASSERT_TRUE(running.ready()) << running.error();
    EXPECT_EQ(jx::IsExcelRunning(), 1);
    running.Kill();
    EXPECT_EQ(jx::IsExcelRunning(), 0);
}

TEST_F(Excel, IsExcelRunningDoesNotSeeOurOwnHiddenExcel) {
    // Only the table of running objects counts, and a hidden Excel of ours is not in it.
    exceldouble::SeedState(FamilyBars());
    jx::HiddenExcel excel;
    excel.Start();
    EXPECT_EQ(jx::IsExcelRunning(), 0);
    excel.Quit();
}

// The question may be asked from a thread with or without COM. The helper checks the answer as
// well as the COM state left behind.
TEST_F(Excel, IsExcelRunningLeavesTheCallersComAsItFoundIt) {
    ExpectRightAnswerAndCallersComKept([] { return jx::IsExcelRunning(); });
}

TEST_F(Excel, HiddenExcelGivesBackItsOleInitialisation) {
    exceldouble::SeedState(FamilyBars());
    for (CallerCom caller : {CallerCom::None, CallerCom::Apartment}) {
        SCOPED_TRACE(Name(Expected(caller)));
        // A fresh thread has no COM state of its own, so what is measured comes from the caller's
        // part and the hidden Excel alone.
        ComState after = OnFreshThread([caller] {
            EnterCallerCom(caller);
            {
                jx::HiddenExcel excel;
                excel.Start();
                excel.ResetBar("File");
                excel.Quit();
            }
            // Read after the hidden Excel is destroyed and before the caller's own initialisation
            // is undone; at any other moment the state would say nothing about the hidden Excel.
            ComState s = ComStateOfThisThread();
            LeaveCallerCom(caller);
            return s;
        });
        EXPECT_EQ(after, Expected(caller)) << Name(after);
    }
    // Dropping a started hidden Excel without Quit quits it all the same.
    exceldouble::ClearCallLog();
    ComState after = OnFreshThread([] {
        {
            jx::HiddenExcel excel;
            excel.Start();
        }
        return ComStateOfThisThread();
    });
    EXPECT_EQ(after, ComState::None);
    // Guards the next line, because back() on an empty log is undefined.
    ASSERT_FALSE(exceldouble::ReadCallLog().empty());
    EXPECT_EQ(exceldouble::ReadCallLog().back().member, "Quit");
}

TEST_F(Excel, RunningExcelHoldsItsFilesAgainstDeletionOnly) {
    const std::string addin = Path("JXViruv.xla");
    WriteTextFile(addin, "add-in");
    {
        exceldouble::RunningExcel running({addin});
        ASSERT_TRUE(running.ready()) << running.error();
        EXPECT_FALSE(DeleteFileA(addin.c_str()));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
        // Reading is still shared: the same file that cannot be deleted can be copied while Excel
        // has it open.
        EXPECT_TRUE(CopyFileA(addin.c_str(), Path("copy.xla").c_str(), FALSE));
        EXPECT_TRUE(Exists(addin));
    }
    // With the running Excel gone, its hold on the file ends and the same delete succeeds.
    EXPECT_TRUE(DeleteFileA(addin.c_str()));
}

// A failed start must leave no entry behind that would make a later question answer 1.
TEST_F(Excel, RunningExcelThatCannotOpenItsFileIsNotReady) {
    exceldouble::RunningExcel running({Path("missing.xla")});
    EXPECT_FALSE(running.ready());
    EXPECT_NE(running.error().find("code 3"), std::string::npos) << running.error();
    EXPECT_EQ(jx::IsExcelRunning(), 0);
}

// The two automation failures end the program: they run in a child program (excel_fatal_child)
// that records the box it shows.
class ExcelFatal : public ExcelWorld {
protected:
    struct Outcome {
        // Not a code a test here expects, so a child that never started cannot pass for one that
        // ended with 0.
        DWORD exitCode = 0xffffffff;
        std::string box;
        // True when the child's marker file exists, meaning it ran on past the call that should
        // have ended it.
        bool wentOn = false;
    };

    // Runs the child in the given mode, waits for its end and gathers what it left. The bars to
    // work on and the double's environment variables must be set beforehand, since the child
    // inherits the environment at its start.
    Outcome RunChild(const std::string& mode) {
        Outcome out;
        const std::string boxFile = Path("box.txt"), marker = Path("marker.txt");
        const std::string exe = ToolsFolder() + "\\excel_fatal_child.exe";
        // What an earlier child of this test left is not this child's.
        DeleteFileA(boxFile.c_str());
        DeleteFileA(marker.c_str());
        // The order is program, mode, box file, marker file; the paths are quoted because they may
        // hold spaces.
        std::string command = "\"" + exe + "\" " + mode + " \"" + boxFile + "\" \"" + marker + "\"";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!jxtools::StartProcess(exe.c_str(), command.data(), CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
            ADD_FAILURE() << "cannot start " << exe;
            return out;
        }
        // A minute at most, so a child that hangs fails the test instead of stopping the whole
        // run.
        if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "the child did not end";
            TerminateProcess(pi.hProcess, 99);
        }
        GetExitCodeProcess(pi.hProcess, &out.exitCode);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        // Read only after the child has ended, when its files are complete.
        out.box = ReadTextFile(boxFile);
        out.wentOn = Exists(marker);
        return out;
    }
};

TEST_F(ExcelFatal, UnknownMemberShowsFailedAutowrapAndEndsWithCodeZero) {
    exceldouble::SeedState({{"File", true, {}}});
    // Makes the double deny knowing "Reset", so the bar is found and looking up the member's name
    // is what fails.
    SetEnvironmentVariableA("JX_EXCEL_DOUBLE_UNKNOWN", "Reset");
    Outcome out = RunChild("hidden-reset");
    EXPECT_EQ(out.exitCode, 0u);
    EXPECT_FALSE(out.wentOn) << "nothing after the failed lookup runs";
    // The hidden Excel's OLE initialisation was given back before the box.
    EXPECT_EQ(out.box, "text=Failed Autowrap\ncaption=JX Child\nflags=0\nowner=0\ncom=uninitialised\n");
    EXPECT_EQ(exceldouble::ReadState().Find("File")->resets, 0);
    std::vector<Call> calls = exceldouble::ReadCallLog();
    ASSERT_FALSE(calls.empty());
    // The bar's lookup is the last call logged: the unknown member was never invoked, and the
    // program ended before any Quit.
    EXPECT_EQ(calls.back().member, "CommandBars") << "Excel is not told to quit";
}

// The counterpart of the test above: here the child initialised COM itself, so the box must find
// it still initialised.
TEST_F(ExcelFatal, UnknownMemberNeverUndoesComTheCallerInitialised) {
    Outcome out = RunChild("own-object");
    EXPECT_EQ(out.exitCode, 0u);
    EXPECT_FALSE(out.wentOn);
    EXPECT_EQ(out.box, "text=Failed Autowrap\ncaption=JX Child\nflags=0\nowner=0\ncom=initialised\n");
}

// Excel that cannot be created, in three ways: the class refuses (the double's refusal hook), its
// name points at a class nobody registered, or the name itself is gone. The user sees the
// creation's own status; for a missing Excel that is "class not registered".
TEST_F(ExcelFatal, ExcelThatCannotBeCreatedShowsTheCreationStatusAndEndsWithCodeZero) {
    enum class Missing { Refused, ClassUnregistered, NameRemoved };
    // The text is the status the box must show. With the name removed, the lookup of the class
    // fails first, yet the box still reports the creation's 80040154, the same as for an
    // unregistered class.
    const std::pair<Missing, const char*> cases[] = {
        {Missing::Refused, "80080005"}, {Missing::ClassUnregistered, "80040154"}, {Missing::NameRemoved, "80040154"}};
    for (const auto& [how, status] : cases) {
        SCOPED_TRACE(status);
        // The double's registration is restored afterwards whatever happens.
        struct Restore {
            // Runs at the end of each round, so every case starts from a registered double that
            // does not refuse.
            ~Restore() {
                SetEnvironmentVariableA("JX_EXCEL_DOUBLE_REFUSE", nullptr);
                EXPECT_TRUE(exceldouble::RegisterDouble());
            }
        } restore;
        // The status to refuse with is handed over in the variable and must come back unchanged in
        // the box.
        if (how == Missing::Refused) SetEnvironmentVariableA("JX_EXCEL_DOUBLE_REFUSE", "80080005");
        if (how == Missing::ClassUnregistered)
            RegSet(HKEY_LOCAL_MACHINE, kProgIdClsidKey, "", "{6A0D3C55-2F1E-4B7B-9C11-7D2A5E0F4B01}", kView64);
        if (how == Missing::NameRemoved)
            DeleteRegTree(HKEY_LOCAL_MACHINE, "Software\\Classes\\Excel.Application", kView64);
        Outcome out = RunChild("start");
        EXPECT_EQ(out.exitCode, 0u);
        EXPECT_FALSE(out.wentOn);
        EXPECT_EQ(out.box, std::string("text=CoCreateInstance() for \"Excel.Application\" failed. Err=") + status +
                               "\ncaption=Error\nflags=65552\nowner=0\ncom=uninitialised\n");
        // No Excel was created, so there is none to hide or to quit.
        EXPECT_TRUE(exceldouble::ReadCallLog().empty());
    }
}
