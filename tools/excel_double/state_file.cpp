/*
 * Turns command bars and logged calls into tab-separated lines and reads them back, so that
 * separate processes can share them through two files. The state is read and written whole: a
 * caller loads it, changes bars found by name and saves it again. The log only grows, by one
 * appended line a call. Text goes through Field before it is written, because SplitTabs knows no
 * escaping. Both files end their lines with CR LF and are opened in binary mode, so the readers
 * strip the CR themselves.
 */
#include "state_file.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace exceldouble {

namespace {

const char kDefaultFolder[] = "C:\\ExcelDouble";

// The first call returns the size with the terminator, the second the length without it: "C:\a"
// gives 5, then 4, and the resize drops the spare null. An unset and an empty variable both give
// an empty string.
std::string Env(const char* name) {
    DWORD n = GetEnvironmentVariableA(name, nullptr, 0);
    if (n == 0) return {};
    std::string value(n, '\0');
    n = GetEnvironmentVariableA(name, value.data(), n);
    value.resize(n);
    return value;
}

// Gives at least one field, even for an empty line, so the loaders may read f[0] unchecked. Empty
// fields are kept: "a", tab, tab, "b" gives three.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// A field may not carry the separators of the file.
std::string Field(std::string text) {
    // The replacement is one way: a name holding a tab reads back with a space and no longer
    // matches the original in SameName.
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

int Number(const std::string& text) { return std::atoi(text.c_str()); }

void CreateParentFolders(const std::string& path) {
    // The search starts at 3 to step over "C:\". For "C:\ExcelDouble\state.txt" it creates
    // "C:\ExcelDouble" and leaves the last part to the file's opening. Results are ignored, since
    // a folder that exists also makes the call fail.
    for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))
        CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
}

}  // namespace

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        // Only A to Z are folded; bytes of a UTF-8 character outside ASCII must be equal.
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y) return false;
    }
    return true;
}

// The pointer goes into the vector, so adding or removing controls may invalidate it. The first of
// several equal captions wins.
Control* Bar::FindControl(const std::string& caption) {
    for (Control& control : controls)
        if (SameName(control.caption, caption)) return &control;
    return nullptr;
}

const Control* Bar::FindControl(const std::string& caption) const {
    return const_cast<Bar*>(this)->FindControl(caption);
}

Bar* State::Find(const std::string& name) {
    for (Bar& bar : bars)
        if (SameName(bar.name, name)) return &bar;
    return nullptr;
}

const Bar* State::Find(const std::string& name) const { return const_cast<State*>(this)->Find(name); }

std::string StatePath() {
    std::string path = Env("JX_EXCEL_DOUBLE_STATE");
    return path.empty() ? std::string(kDefaultFolder) + "\\state.txt" : path;
}

std::string CallLogPath() {
    std::string path = Env("JX_EXCEL_DOUBLE_LOG");
    if (!path.empty()) return path;
    std::string state = Env("JX_EXCEL_DOUBLE_STATE");
    // A state path of "D:\t\s.txt" puts the log at "D:\t\calls.txt"; one without a backslash
    // leaves it in the default folder.
    size_t slash = state.find_last_of('\\');
    if (!state.empty() && slash != std::string::npos) return state.substr(0, slash) + "\\calls.txt";
    return std::string(kDefaultFolder) + "\\calls.txt";
}

State LoadState(const std::string& path) {
    State state;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> f = SplitTabs(line);
        if (f[0] == "bar" && f.size() >= 2) {
            Bar bar;
            bar.name = f[1];
            // Missing trailing fields take defaults: a line with just a name is a visible bar,
            // never reset and not deleted.
            bar.visible = f.size() < 3 || Number(f[2]) != 0;
            bar.resets = f.size() >= 4 ? Number(f[3]) : 0;
            bar.deleted = f.size() >= 5 && Number(f[4]) != 0;
            state.bars.push_back(bar);
        } else if (f[0] == "control" && f.size() >= 2 && !state.bars.empty()) {
            // Controls join the bar read last, so line order matters; a control line before the
            // first bar is dropped.
            state.bars.back().controls.push_back(Control{f[1], f.size() < 3 || Number(f[2]) != 0});
        }
    }
    return state;
}

bool SaveState(const std::string& path, const State& state) {
    std::ostringstream out;
    for (const Bar& bar : state.bars) {
        out << "bar\t" << Field(bar.name) << '\t' << (bar.visible ? 1 : 0) << '\t' << bar.resets << '\t'
            << (bar.deleted ? 1 : 0) << "\r\n";
        for (const Control& control : bar.controls)
            out << "control\t" << Field(control.caption) << '\t' << (control.visible ? 1 : 0) << "\r\n";
    }
    CreateParentFolders(path);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out.str();
    // The flush pushes buffered text out now, so a failed write shows in the result; a failed open
    // has already marked the stream.
    return bool(file.flush());
}

void AppendCall(const std::string& path, const Call& call) {
    char status[16];
    std::snprintf(status, sizeof status, "%08lx", call.status);
    std::ostringstream line;
    line << call.flags << '\t' << call.args << '\t' << call.named << '\t' << status << '\t' << Field(call.object)
         << '\t' << Field(call.member);
    for (const std::string& value : call.values) line << '\t' << Field(value);
    line << "\r\n";
    const std::string text = line.str();

    CreateParentFolders(path);
    // Appended in one write, shared with other processes that may log at the same time.
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Logging is best effort: the caller is not told when the line is lost.
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, text.data(), (DWORD)text.size(), &written, nullptr);
    CloseHandle(file);
}

std::vector<Call> LoadCalls(const std::string& path) {
    std::vector<Call> calls;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> f = SplitTabs(line);
        // Six fields are fixed and the rest are arguments, so a shorter line, such as an empty
        // one, is skipped.
        if (f.size() < 6) continue;
        Call call;
        call.flags = Number(f[0]);
        call.args = Number(f[1]);
        call.named = Number(f[2]);
        // Read as unsigned hex, because a failure status such as 80020006 does not fit a signed
        // int.
        call.status = std::strtoul(f[3].c_str(), nullptr, 16);
        call.object = f[4];
        call.member = f[5];
        call.values.assign(f.begin() + 6, f.end());
        calls.push_back(call);
    }
    return calls;
}

}  // namespace exceldouble
