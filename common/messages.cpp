#include "messages.h"

#include "files.h"
#include "run_log.h"
#include "text.h"
#include "trace.h"
#include "wide.h"

namespace jx {
namespace {

int RealMessageBox(const BoxRequest& r) {
    return MessageBoxW(r.owner, Utf8ToWide(r.text, BadUtf8::Replace)->c_str(),
                       Utf8ToWide(r.caption, BadUtf8::Replace)->c_str(), r.flags);
}

BoxHandler g_handler = RealMessageBox;
bool g_quiet = false;

// The answer nobody gave: the one that leaves everything as it is.
int UnattendedAnswer(UINT flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_YESNO:
        return IDNO;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
    case MB_CANCELTRYCONTINUE:
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}
// The program's title, the caption of its boxes. Made on first use: no code of the family runs before a
// program's entry, which narrows the library search first.
const char* const kDefaultTitle = "JX";
std::string& Title() {
    static std::string title = kDefaultTitle;
    return title;
}

// The diagnostic switch file, in the working folder.
const char* const kMessagesFile = "messages.txt";

struct MessageLevelState {
    bool read = false;
    int level = 0;
};
MessageLevelState g_level;

// The dialog framework's default icons: an exclamation mark on OK boxes, a question mark on
// Yes/No boxes. The owner is the program's active window, as a modal box of the program.
int FrameworkBox(const std::string& text, const char* caption, int yesNo, UINT defaultButton) {
    // The caption swap: a given caption stands in for the program's title for this box only.
    const std::string remembered = Title();
    if (caption) Title() = caption;
    BoxRequest r;
    r.text = text;
    r.caption = Title();
    r.flags = yesNo ? (MB_YESNO | MB_ICONQUESTION | defaultButton) : (MB_OK | MB_ICONEXCLAMATION);
    r.owner = GetActiveWindow();
    const int answer = ShowBox(r);
    Title() = remembered;
    return answer == IDYES ? 1 : 0;
}

// The button an answer stands for, as the run's log names it.
const char* AnswerName(int answer) {
    switch (answer) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    case IDTRYAGAIN:
        return "Try Again";
    case IDCONTINUE:
        return "Continue";
    default:
        return "none";
    }
}

int Answer(const BoxRequest& request) {
    if (g_quiet) {
        // Kept from nobody, but still told to support: what the run would have asked or said.
        TraceFailure("box (unattended run)", request.caption + ": " + request.text, ERROR_CANCELLED);
        return UnattendedAnswer(request.flags);
    }
    return g_handler(request);
}

}  // namespace

BoxHandler SetBoxHandler(BoxHandler handler) {
    BoxHandler old = g_handler;
    g_handler = handler ? handler : RealMessageBox;
    return old == RealMessageBox ? nullptr : old;
}

int ShowBox(const BoxRequest& request) {
    const int answer = Answer(request);
    WriteToRunLog("box \"" + request.caption + "\": " + request.text + " -> " + AnswerName(answer) +
                  (g_quiet ? " (unattended)" : ""));
    return answer;
}

void SetQuiet(bool quiet) { g_quiet = quiet; }
bool IsQuiet() { return g_quiet; }

void SetProgramTitle(const std::string& title) { Title() = title; }
const std::string& ProgramTitle() { return Title(); }

void ResetMessages() {
    g_handler = RealMessageBox;
    g_quiet = false;
    Title() = kDefaultTitle;
    ResetMessageLevel();
}

int ShowMessage(const std::string& text, const char* caption, int yesNo) {
    return FrameworkBox(text, caption, yesNo, MB_DEFBUTTON1);
}

int AskYesNo(const std::string& text, const char* caption, int yesNo) {
    return FrameworkBox(text, caption, yesNo, MB_DEFBUTTON2);
}

int GetMessageLevel() {
    if (g_level.read) return g_level.level;
    g_level.read = true;
    // Only the first line counts, and a number is short: the start of the file is enough.
    constexpr unsigned long kEnough = 30000;
    std::string start;
    if (!ReadFileStart(kMessagesFile, kEnough, start)) {
        // Created only when it is really missing: a switch file that exists but cannot be read
        // now (locked by an editor) is the user's, and a new file never replaces one.
        WriteNewFile(kMessagesFile, "0\r\n", 3);
        g_level.level = 0;
        return 0;
    }
    g_level.level = NumberOf(start.substr(0, start.find('\n')));
    return g_level.level;
}

void ResetMessageLevel() { g_level = MessageLevelState{}; }

void DebugMessage(const std::string& text) {
    if (GetMessageLevel()) ShowMessage(text);
}

namespace {
int DebugBox(const std::string& text) {
    if (!GetMessageLevel()) return 0;
    BoxRequest r;
    r.text = text;
    r.caption = Title();
    r.flags = MB_OK | MB_ICONEXCLAMATION;
    r.owner = GetActiveWindow();
    return ShowBox(r);
}
}  // namespace

int DebugMessage(const std::string& text, const std::string& second) { return DebugBox(text + " " + second); }
int DebugMessage(const std::string& text, int number) { return DebugBox(text + " " + std::to_string(number)); }
int DebugMessage(const std::string& text, unsigned long number) {
    return DebugBox(text + " " + std::to_string(number));
}

}  // namespace jx
