// What the Excel double remembers between two Excel "runs" (its command bars) and what it was
// asked (the call log), as two small text files shared by the double and the tests.
//
// State file (JX_EXCEL_DOUBLE_STATE, default C:\ExcelDouble\state.txt), UTF-8, one record a line,
// fields separated by tabs; a control line belongs to the bar line above it:
//   bar      <name>     <visible 0|1>  <resets>  <deleted 0|1>
//   control  <caption>  <visible 0|1>
// Call log (JX_EXCEL_DOUBLE_LOG; default calls.txt next to the state file when only
// JX_EXCEL_DOUBLE_STATE is set, else C:\ExcelDouble\calls.txt), one Invoke a line:
//   <flags>  <args>  <named args>  <status as 8 hex digits>  <object>  <member>  [<argument> ...]
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace exceldouble {

struct Control {
    std::string caption;
    bool visible = true;
};

struct Bar {
    std::string name;
    bool visible = true;
    std::vector<Control> controls;
    int resets = 0;        // how many times "Reset" ran on it
    bool deleted = false;  // "Delete" ran: lookups by name fail from then on

    // A visible bar without controls, never reset.
    static Bar Named(std::string barName) {
        Bar bar;
        bar.name = std::move(barName);
        return bar;
    }

    // Names are matched without regard to (ASCII) case, as Excel does.
    Control* FindControl(const std::string& caption);
    const Control* FindControl(const std::string& caption) const;
};

struct State {
    std::vector<Bar> bars;
    // Any bar of that name, deleted or not; nullptr when there is none.
    Bar* Find(const std::string& name);
    const Bar* Find(const std::string& name) const;
};

// One IDispatch::Invoke the double answered.
struct Call {
    int flags = 0;                    // the call kind: 1 method, 2 get, 3 method or get, 4 put
    int args = 0;                     // number of arguments (cArgs)
    int named = 0;                    // number of named arguments (cNamedArgs)
    unsigned long status = 0;         // the HRESULT the double answered
    std::string object;               // "Application", "CommandBar <bar>" or "Control <bar>/<caption>"
    std::string member;               // the member as the double spells it ("Visible", "CommandBars" ...)
    std::vector<std::string> values;  // the arguments as text, in rgvarg order
};

bool SameName(const std::string& a, const std::string& b);

std::string StatePath();
std::string CallLogPath();

// A missing or unreadable file is an empty state (Excel with no command bars of ours).
State LoadState(const std::string& path);
// Writes the whole state (creating the folder); false when the file cannot be written.
bool SaveState(const std::string& path, const State& state);

void AppendCall(const std::string& path, const Call& call);
std::vector<Call> LoadCalls(const std::string& path);

}  // namespace exceldouble
