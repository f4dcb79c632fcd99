/*
 * Drives other programs from outside as a user would: it starts a process, looks for its dialogs
 * and message boxes, reads their controls and posts clicks to them. Waiting goes through Poll,
 * which keeps this thread's messages running between looks; the window recorder depends on that,
 * as its events arrive only while messages are pumped. Problems go to Fail, which hands them to
 * the installed handler or prints them, and the calling function then returns false, null or an
 * empty value. The handler and the list of recorded texts are shared by the whole process.
 */
#include "robot.h"

#include "start_process.h"
#include "wide.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace robot {

namespace {

FailureHandler g_handler = nullptr;

// How long one cross-process message may take before we call the program hung.
constexpr UINT kMessageTimeoutMs = 5000;

std::string ClassOf(HWND window) {
    // The zeroed buffer makes a failed call, as for a window already gone, give an empty name.
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The internal window text, read without sending a message (safe from any context).
std::string StoredText(HWND window) {
    int n = GetWindowTextLengthA(window);
    if (n <= 0) return {};
    std::string text(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(window, text.data(), n + 1);
    // The text may have changed since its length was asked, so the second result decides the size;
    // this also drops the terminator.
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

DWORD OwnerProcess(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

// Tells a message box from other dialogs by its shape: a Static with id 0xFFFF and at least one
// button, with button ids only from IDOK (1) to 11. One button with id 1001 makes it an ordinary
// dialog.
bool IsBox(HWND window) {
    HWND text = GetDlgItem(window, 0xFFFF);
    if (!text || ClassOf(text) != "Static") return false;
    int buttons = 0;
    bool standardOnly = true;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) != "Button") continue;
        ++buttons;
        const int id = GetDlgCtrlID(child);
        if (id < IDOK || id > 11) standardOnly = false;
    }
    return buttons > 0 && standardOnly;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// Returns the handler it replaces, so a caller can put that one back; null brings back printing to
// stderr.
FailureHandler SetFailureHandler(FailureHandler handler) {
    FailureHandler old = g_handler;
    g_handler = handler;
    return old;
}

void Fail(const std::string& message, const Where& where) {
    if (g_handler) g_handler(where.file_name(), static_cast<int>(where.line()), message);
    else
        std::fprintf(stderr, "%s(%u): robot: %s\n", where.file_name(), static_cast<unsigned>(where.line()),
                     message.c_str());
}

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool Poll(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    Pace pace;
    for (;;) {
        // Messages run before the condition is tested, so it sees the effect of events that have
        // already arrived.
        PumpMessages();
        if (condition()) return true;
        // The deadline comes after the test, so a timeout of 0 still looks once and a success in
        // the last round counts. The wait may overrun by one pause and the time the condition
        // takes.
        if (GetTickCount64() >= end) return false;
        // Wake early for our own messages; otherwise look again after the next pause.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, pace.Next(), QS_ALLINPUT);
    }
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs, const std::string& what, const Where& where) {
    if (Poll(condition, timeoutMs)) return true;
    Fail("timed out after " + std::to_string(timeoutMs) + " ms waiting for: " + what, where);
    return false;
}

// ---- Process ---------------------------------------------------------------------------------

Process& Process::operator=(Process&& other) noexcept {
    // Without this test, assigning an object to itself would kill its own program. Otherwise the
    // program held so far is ended, and the other object is left empty so that one owner closes
    // the handle.
    if (this != &other) {
        Kill();
        process_ = std::exchange(other.process_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

namespace {

// This process's environment with some variables replaced, as a wide CreateProcess block: names
// and values (UTF-8 here) may lie outside the ANSI code page, as a user's profile folder does.
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& changes) {
    // Windows keeps the block sorted without regard to case; a map with that order does the same.
    struct NoCase {
        bool operator()(const std::wstring& a, const std::wstring& b) const {
            return lstrcmpiW(a.c_str(), b.c_str()) < 0;
        }
    };
    std::map<std::wstring, std::wstring, NoCase> vars;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        // The block is a row of null-terminated strings ended by an empty one; the + 1 steps over
        // each terminator.
        for (const wchar_t* p = block; *p; p += lstrlenW(p) + 1) {
            std::wstring entry(p);
            // For "=C:=C:\x" the search from 1 finds the sign at 3, giving the name "=C:" and the
            // value "C:\x". From 0 the name would be empty.
            const size_t eq = entry.find(L'=', 1);  // "=C:=C:\..." entries start with '='
            if (eq == std::wstring::npos) continue;
            vars[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        FreeEnvironmentStringsW(block);
    }
    // The map ignores case, so a change to "PATH" replaces the value of an inherited "Path" and
    // keeps that spelling, with no second entry.
    for (const auto& [name, value] : changes)
        vars[*jx::Utf8ToWide(name, jx::BadUtf8::Replace)] = *jx::Utf8ToWide(value, jx::BadUtf8::Replace);
    std::wstring out;
    for (const auto& [name, value] : vars) {
        out += name + L"=" + value;
        out.push_back(L'\0');
    }
    // Each entry brought its own null; this further one marks the end of the block.
    out.push_back(L'\0');
    return out;
}

}  // namespace

bool Process::Start(const std::string& exe, const std::string& workingFolder, const std::string& args,
                    const std::vector<std::pair<std::string, std::string>>& environment, const Where& where) {
    // One object holds one program, so starting another ends the earlier one first.
    Kill();
    // The quotes keep a path with spaces together as the first argument. The further arguments are
    // added as they are, so the caller quotes those that need it.
    std::string commandLine = Quote(exe);
    if (!args.empty()) commandLine += " " + args;
    std::wstring env;
    // Without changes no block is built, and a null pointer is passed on in its place.
    if (!environment.empty()) env = EnvironmentBlock(environment);
    // Paths are UTF-8 (a user's folder may lie outside the ANSI code page): started in the wide form.
    const std::wstring wideExe = *jx::Utf8ToWide(exe, jx::BadUtf8::Replace);
    const std::wstring wideFolder = *jx::Utf8ToWide(workingFolder, jx::BadUtf8::Replace);
    // Not const, because the wide CreateProcess may write into its command line buffer.
    std::wstring wideCommandLine = *jx::Utf8ToWide(commandLine, jx::BadUtf8::Replace);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!jxtools::StartProcess(wideExe.c_str(), wideCommandLine.data(), 0, env.empty() ? nullptr : env.data(),
                               workingFolder.empty() ? nullptr : wideFolder.c_str(), &si, &pi)) {
        Fail("cannot start " + Quote(exe) + ", error " + std::to_string(GetLastError()), where);
        return false;
    }
    // Closing the thread handle does not stop the thread. The process handle is kept until Kill
    // closes it, which also keeps the process id from being reused meanwhile.
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    id_ = pi.dwProcessId;
    return true;
}

// A process handle is signalled once the process ends, so a wait of 0 that times out means it
// still runs.
bool Process::Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

bool Process::WaitExit(DWORD timeoutMs, DWORD* exitCode, const Where& where) {
    if (!process_) {
        Fail("no process was started", where);
        return false;
    }
    // On a timeout the program is left running and exitCode untouched; ending it is up to the
    // caller. The message lists the open dialogs, since an unanswered box is a likely cause.
    if (!Poll([&] { return !Running(); }, timeoutMs)) {
        Fail("process " + std::to_string(id_) + " still runs after " + std::to_string(timeoutMs) +
                 " ms; it shows: " + Describe(id_),
             where);
        return false;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    if (exitCode) *exitCode = code;
    return true;
}

void Process::Kill() {
    if (!process_) return;
    if (Running()) {
        TerminateProcess(process_, 1);
        // TerminateProcess returns before the process is gone. The wait, at most ten seconds,
        // gives it time to end, so that its files are released before the caller goes on.
        WaitForSingleObject(process_, 10000);
    }
    CloseHandle(process_);
    process_ = nullptr;
    id_ = 0;
}

// ---- Windows ---------------------------------------------------------------------------------

std::vector<HWND> AllDialogs(DWORD processId) {
    // EnumWindows takes a plain function pointer, which a lambda with captures cannot become, so
    // the id and the results travel through the LPARAM.
    struct Search {
        DWORD pid;
        std::vector<HWND> found;
    } search{processId, {}};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            // "#32770" is the window class of standard dialogs, message boxes included. Hidden
            // ones are collected too; Dialogs leaves them out.
            if (OwnerProcess(w) == s->pid && ClassOf(w) == "#32770") s->found.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> Dialogs(DWORD processId) {
    std::vector<HWND> shown;
    for (HWND w : AllDialogs(processId))
        if (IsWindowVisible(w)) shown.push_back(w);
    return shown;
}

HWND FindDialog(DWORD processId, const std::string& caption) {
    for (HWND w : Dialogs(processId))
        if (StoredText(w) == caption) return w;
    return nullptr;
}

HWND WaitDialog(DWORD processId, const std::string& caption, DWORD timeoutMs, const Where& where) {
    HWND found = nullptr;
    // The condition stores the handle as it tests it, so the dialog returned is the very one that
    // ended the wait.
    if (Poll([&] { return (found = FindDialog(processId, caption)) != nullptr; }, timeoutMs)) return found;
    Fail("no dialog " + Quote(caption) + " within " + std::to_string(timeoutMs) +
             " ms; the process shows: " + Describe(processId),
         where);
    return nullptr;
}

HWND FindAnyWindow(const std::string& caption) {
    struct Search {
        const std::string* caption;
        HWND found;
    } search{&caption, nullptr};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (IsWindowVisible(w) && StoredText(w) == *s->caption) {
                s->found = w;
                // FALSE ends the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND Control(HWND dialog, int id) { return dialog ? GetDlgItem(dialog, id) : nullptr; }

// Asks the window itself, because a control's text in another process cannot be had through
// GetWindowText. The timeout keeps a hung program from blocking the caller. An empty result may
// mean no window, no answer or no text.
std::string Text(HWND window) {
    if (!window) return {};
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kMessageTimeoutMs, &length)) return {};
    // WM_GETTEXT counts the terminator in the buffer size but not in its result: "OK" has length
    // 2, needs 3 and reports 2 copied.
    std::string text(length + 1, '\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                             kMessageTimeoutMs, &copied))
        return {};
    text.resize(copied);
    return text;
}

namespace {

// Reports a missing control once and returns null; the callers then answer with an empty text or
// false and do not report it again.
HWND RequireControl(HWND dialog, int id, const Where& where) {
    HWND control = Control(dialog, id);
    if (!control) Fail("no control " + std::to_string(id) + (dialog ? "" : " (no dialog)"), where);
    return control;
}

}  // namespace

std::string ControlText(HWND dialog, int id, const Where& where) { return Text(RequireControl(dialog, id, where)); }

bool IsEnabled(HWND dialog, int id, const Where& where) {
    HWND c = RequireControl(dialog, id, where);
    return c && IsWindowEnabled(c);
}

bool IsShown(HWND dialog, int id, const Where& where) {
    HWND c = RequireControl(dialog, id, where);
    // Reads the control's own style bit. IsWindowVisible would also need the parents to be
    // visible, so a control on a hidden dialog would count as hidden.
    return c && (GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool IsChecked(HWND dialog, int id, const Where& where) {
    HWND c = RequireControl(dialog, id, where);
    DWORD_PTR state = 0;
    if (c && !SendMessageTimeoutA(c, BM_GETCHECK, 0, 0, SMTO_NORMAL, kMessageTimeoutMs, &state)) {
        Fail("control " + std::to_string(id) + " does not answer BM_GETCHECK", where);
        return false;
    }
    // A missing control leaves state at 0, which reads as unchecked; so does the third state of a
    // three-state box.
    return state == BST_CHECKED;
}

bool Click(HWND dialog, int id, const Where& where) {
    HWND c = RequireControl(dialog, id, where);
    if (!c) return false;
    if (!(GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE) || !IsWindowEnabled(c)) {
        Fail("control " + std::to_string(id) + " (" + Quote(StoredText(c)) +
                 ") is hidden or disabled: a user cannot click it",
             where);
        return false;
    }
    // Posted, not sent: a click that opens a modal dialog would hold a sent message until that
    // dialog closes, and nobody could answer it. True therefore means that the click is queued,
    // not that it has taken effect.
    PostMessageA(c, BM_CLICK, 0, 0);
    return true;
}

// Posted for the same reason as a click: the program may ask something before it closes. Whether
// the window went away is for the caller to check.
void Close(HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }

bool Settle(HWND window, DWORD timeoutMs, const Where& where) {
    DWORD_PTR ignored = 0;
    // WM_NULL asks for nothing; an answer shows that the window's thread is taking messages again.
    if (SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &ignored)) return true;
    if (!IsWindow(window)) return true;  // it closed: nothing left running in it
    Fail("the window's thread did not come back to its message loop within " + std::to_string(timeoutMs) + " ms",
         where);
    return false;
}

// ---- Message boxes ---------------------------------------------------------------------------

std::vector<Box> Boxes(DWORD processId) {
    std::vector<Box> boxes;
    for (HWND w : Dialogs(processId))
        if (IsBox(w)) boxes.push_back(Box{w, StoredText(w), StoredText(GetDlgItem(w, 0xFFFF))});
    return boxes;
}

// Uses the stored texts and not Text, since it is called when a wait has failed and the program
// may no longer answer messages.
std::string Describe(DWORD processId) {
    std::ostringstream out;
    const auto dialogs = Dialogs(processId);
    if (dialogs.empty()) return "no visible dialog";
    for (HWND w : dialogs) {
        if (IsBox(w))
            out << "[box " << Quote(StoredText(w)) << ": " << Quote(StoredText(GetDlgItem(w, 0xFFFF))) << "] ";
        else out << "[dialog " << Quote(StoredText(w)) << "] ";
    }
    return out.str();
}

Box WaitBox(DWORD processId, const std::string& text, DWORD timeoutMs, const Where& where) {
    Box found;
    // Compares the whole message text and ignores the caption. The box is copied out because the
    // list it comes from is temporary.
    auto seen = [&] {
        for (const Box& b : Boxes(processId))
            if (b.text == text) {
                found = b;
                return true;
            }
        return false;
    };
    if (Poll(seen, timeoutMs)) return found;
    Fail("no message box " + Quote(text) + " within " + std::to_string(timeoutMs) +
             " ms; the process shows: " + Describe(processId),
         where);
    return {};
}

bool Answer(const Box& box, int buttonId, const Where& where) {
    if (!box) {
        Fail("no box to answer", where);
        return false;
    }
    HWND button = GetDlgItem(box.window, buttonId);
    if (!button) {
        Fail("box " + Quote(box.text) + " has no button " + std::to_string(buttonId), where);
        return false;
    }
    PostMessageA(button, BM_CLICK, 0, 0);
    // Waits until the box is gone or hidden, so that a following WaitBox for the same text cannot
    // find this one again.
    return WaitFor([&] { return !IsWindow(box.window) || !IsWindowVisible(box.window); }, kDefaultTimeoutMs,
                   "box " + Quote(box.text) + " to close", where);
}

// ---- Recording windows -----------------------------------------------------------------------

namespace {

// The hook's callback has no parameter for data of ours, so the texts lie in one list that
// successive recorders share.
std::vector<std::string>& Recorded() {
    static std::vector<std::string> seen;
    return seen;
}

// Whether the window belongs to the desktop's own process ("explorer.exe"), which Wine starts
// when the first program of a prefix needs the desktop: its windows are no program's.
bool OfTheDesktop(HWND window) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, OwnerProcess(window));
    // A process that cannot be opened or named counts as not the desktop, so its windows are
    // recorded rather than silently lost.
    if (!process) return false;
    char path[MAX_PATH];
    DWORD n = MAX_PATH;
    const bool named = QueryFullProcessImageNameA(process, 0, path, &n) != 0;
    CloseHandle(process);
    if (!named) return false;
    // Moves past each separator, so "C:\windows\explorer.exe" is compared as "explorer.exe".
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '\\' || *c == '/') name = c + 1;
    return lstrcmpiA(name, "explorer.exe") == 0;
}

void CALLBACK OnWindowEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
    // Keeps events about a window as a whole and drops those about its parts, such as a caret or a
    // list item. Controls are windows too, so their texts are recorded beside the captions.
    if (object != OBJID_WINDOW || child != CHILDID_SELF || !window || OfTheDesktop(window)) return;
    // The text is read when the event is delivered, not when it happened: a window already gone by
    // then yields nothing. One that is created and then shown may be listed twice.
    std::string text = StoredText(window);
    if (!text.empty()) Recorded().push_back(text);
}

}  // namespace

DWORD RunRecordingWindows(Process& process, const std::string& exe, const std::string& workingFolder,
                          const std::string& args, const std::vector<std::pair<std::string, std::string>>& environment,
                          DWORD timeoutMs, std::vector<std::string>& shown, const Where& where) {
    // Set up before the start so that the first window is not missed. The process id is not known
    // yet, so 0 listens to the whole desktop, and other programs' windows can appear in the list.
    WindowRecorder windows(0);
    // This value is returned when the program cannot be started or does not end in time, as
    // WaitExit then writes no code.
    DWORD code = 0xFFFFFFFF;
    // Waiting dispatches this thread's messages, so each window is recorded while it exists.
    if (process.Start(exe, workingFolder, args, environment, where)) process.WaitExit(timeoutMs, &code, where);
    shown = windows.Seen();
    return code;
}

WindowRecorder::WindowRecorder(DWORD processId) {
    // Clearing the shared list also empties what an earlier recorder has seen, so use one recorder
    // at a time.
    Recorded().clear();
    // Out of context, the callback runs in this thread while it pumps messages, not inside the
    // watched program. The range from create to show also takes in the destroy event, whose number
    // lies between them.
    hook_ = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW, nullptr, OnWindowEvent, processId, 0,
                            WINEVENT_OUTOFCONTEXT);
}

WindowRecorder::~WindowRecorder() {
    // The hook must be removed by the thread that set it. If setting it failed there is nothing to
    // remove, and the recorder has simply seen nothing.
    if (hook_) UnhookWinEvent(hook_);
}

std::vector<std::string> WindowRecorder::Seen() {
    // Delivers events still waiting in the queue, so that windows opened just before the call are
    // counted. The caller gets a copy, which later events do not change.
    PumpMessages();
    return Recorded();
}

bool WindowRecorder::Saw(const std::string& text) {
    for (const auto& s : Seen())
        if (s == text) return true;
    return false;
}

}  // namespace robot
