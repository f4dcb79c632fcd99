// A small window robot: starts a program, finds its dialogs and message boxes, clicks buttons
// and check boxes, reads control states and waits (bounded) for conditions, all from outside
// the program's process. Used by the end-to-end tests and by the demo script's robot program.
//
// Every call that can fail reports the failure through the installed failure handler with the
// caller's file and line (std::source_location), then returns an empty result, so a test sees
// where the robot gave up. Without a handler the failure goes to stderr.
#pragma once
#include <windows.h>

#include <functional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

namespace robot {

using Where = std::source_location;

// Receives every robot failure: file, line and a message.
using FailureHandler = void (*)(const char* file, int line, const std::string& message);
FailureHandler SetFailureHandler(FailureHandler handler);
void Fail(const std::string& message, const Where& where);

// Default bounds of the waits, in milliseconds.
constexpr DWORD kPollMs = 20;
constexpr DWORD kPollMaxMs = 100;
constexpr DWORD kDefaultTimeoutMs = 10000;
// The bound of a wait for a program a test started: to show its window, to finish a command, to
// end. The suite runs many programs at once on few cores, so one may need many times its usual
// time; the bound only ends a wait for what will not come (a wait that is met ends at once), and no
// test reads a time from it.
constexpr DWORD kProgramTimeoutMs = 60000;

// The pauses between two looks at what a program shows: kPollMs at first, so that what is on its
// way is seen at once, then doubled up to kPollMaxMs while the wait goes on (a program's own pause
// of a second or two, an Excel start). Each look lists the windows through the Wine server: with
// twelve slots looking every 20 ms the server and the looking test programs took more processor
// time than the programs under test. Restart() after acting, when the next change comes soon.
class Pace {
public:
    DWORD Next() {
        const DWORD pause = pause_;
        pause_ = pause_ * 2 < kPollMaxMs ? pause_ * 2 : kPollMaxMs;
        return pause;
    }
    void Restart() { pause_ = kPollMs; }

private:
    DWORD pause_ = kPollMs;
};

// Polls the condition at the Pace above until it holds or the time is up; true when it held.
// While waiting, this thread's own messages are dispatched (an object this process registered as
// the running Excel must answer calls from the program under test). On timeout: a failure naming
// what was awaited.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs, const std::string& what,
             const Where& where = Where::current());
// As WaitFor, without reporting a timeout (for "should not happen" checks).
bool Poll(const std::function<bool()>& condition, DWORD timeoutMs);
// Dispatches this thread's pending messages.
void PumpMessages();

// A started program; killed (and awaited) on destruction if it still runs.
class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    Process(Process&& other) noexcept { *this = std::move(other); }
    Process& operator=(Process&& other) noexcept;
    ~Process() { Kill(); }

    // Starts exe (command line: the quoted exe path, then args) in the working folder (empty:
    // this process's). The environment is this process's, with the given variables replaced or
    // added. False and a failure when CreateProcess refuses.
    bool Start(const std::string& exe, const std::string& workingFolder = {}, const std::string& args = {},
               const std::vector<std::pair<std::string, std::string>>& environment = {},
               const Where& where = Where::current());

    DWORD id() const { return id_; }
    HANDLE handle() const { return process_; }
    bool Running() const;
    // Waits for the end; true with the exit code when it ended in time, else a failure.
    bool WaitExit(DWORD timeoutMs, DWORD* exitCode = nullptr, const Where& where = Where::current());
    // Ends it at once if it still runs (exit code 1), and waits for it.
    void Kill();

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

// Top-level windows of class "#32770" (dialogs, message boxes) that belong to the process, in Z
// order: AllDialogs shown or hidden, Dialogs only the visible ones.
std::vector<HWND> AllDialogs(DWORD processId);
std::vector<HWND> Dialogs(DWORD processId);
// The visible dialog of the process whose caption is exactly the text; nullptr when none.
HWND FindDialog(DWORD processId, const std::string& caption);
// Waits for FindDialog to answer; nullptr and a failure on timeout.
HWND WaitDialog(DWORD processId, const std::string& caption, DWORD timeoutMs = kDefaultTimeoutMs,
                const Where& where = Where::current());
// Any visible top-level window (any class, any process) with exactly this caption.
HWND FindAnyWindow(const std::string& caption);

// A control of a dialog by id; nullptr when missing (no failure).
HWND Control(HWND dialog, int id);
// A window's text (WM_GETTEXT through SendMessageTimeout, so a hung program cannot stall us).
std::string Text(HWND window);
// The text of a dialog's control; a failure when the control is missing.
std::string ControlText(HWND dialog, int id, const Where& where = Where::current());
bool IsEnabled(HWND dialog, int id, const Where& where = Where::current());
bool IsShown(HWND dialog, int id, const Where& where = Where::current());  // WS_VISIBLE of the control
// BST_CHECKED of a check box (BM_GETCHECK).
bool IsChecked(HWND dialog, int id, const Where& where = Where::current());

// Clicks a button or check box as a user would: posts BM_CLICK, so a handler that opens a modal
// box does not block the robot. A hidden or disabled control cannot be clicked by a user: that
// is a failure and nothing is posted. Returns whether the click was posted.
bool Click(HWND dialog, int id, const Where& where = Where::current());
// Posts WM_CLOSE (the close box).
void Close(HWND window);
// Waits until the window's thread answers a message (WM_NULL). A thread answers in its message
// loop (its dialog's or a modal box's), so once an effect of a click has been seen this waits
// for the command to finish or to wait for the user. Under Wine a busy thread also answers while
// it creates windows or COM objects (it waits on other threads then), so a command with such
// steps is awaited by its observable end state first; Settle then covers the last few steps.
bool Settle(HWND window, DWORD timeoutMs = kDefaultTimeoutMs, const Where& where = Where::current());

// A message box: caption, text (static 65535) and its window.
struct Box {
    HWND window = nullptr;
    std::string caption;
    std::string text;
    explicit operator bool() const { return window != nullptr; }
};
// The message boxes the process shows now: dialogs with a text static 65535 whose buttons all
// carry the standard ids 1 to 11.
std::vector<Box> Boxes(DWORD processId);
// Waits for a box with exactly this text; an empty box and a failure (listing the boxes and
// dialogs seen) on timeout.
Box WaitBox(DWORD processId, const std::string& text, DWORD timeoutMs = kDefaultTimeoutMs,
            const Where& where = Where::current());
// Answers a box with a button id (IDOK, IDYES, IDNO) and waits for it to go.
bool Answer(const Box& box, int buttonId, const Where& where = Where::current());

// A short description of the process's visible dialogs and boxes, for failure messages.
std::string Describe(DWORD processId);

// Records, from now on, the text of every window the process creates or shows (a top-level
// window's title, a control's text), so that a window that lives only a moment is seen. Wine
// reports window creation to out-of-context event hooks; showing alone is not reported there.
// Process id 0 records every process's windows but the desktop's own (Wine's explorer.exe): made
// before a program starts, it misses none of that program's, nor of the programs it starts. A
// window's text is read when this thread dispatches the event, as the robot's waits (WaitExit
// included) and Seen do: a test that waits meanwhile sees a window that lives a moment. One
// recorder at a time: the hook reports into one list.
class WindowRecorder {
public:
    explicit WindowRecorder(DWORD processId);
    ~WindowRecorder();
    WindowRecorder(const WindowRecorder&) = delete;
    WindowRecorder& operator=(const WindowRecorder&) = delete;
    // Texts recorded so far (dispatches this thread's messages first).
    std::vector<std::string> Seen();
    bool Saw(const std::string& text);

private:
    HWINEVENTHOOK hook_ = nullptr;
};

// Starts exe as Process::Start does and waits up to timeoutMs for its end, recording every window
// any program shows meanwhile (a WindowRecorder of every process, made before the start) into
// shown. The exit code; 0xFFFFFFFF, with a failure, when it did not start or did not end in time.
DWORD RunRecordingWindows(Process& process, const std::string& exe, const std::string& workingFolder,
                          const std::string& args, const std::vector<std::pair<std::string, std::string>>& environment,
                          DWORD timeoutMs, std::vector<std::string>& shown, const Where& where = Where::current());

}  // namespace robot
