// Excel through its automation interface: the running-Excel test, the one late-bound call
// routine, and a hidden Excel of our own for command-bar work.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <optional>
#include <string>

#include "win/handles.h"

namespace jx {

// 1 when an Excel is registered as the running "Excel.Application" object, else 0.
int IsExcelRunning();

// Call kinds (the IDispatch::Invoke flags).
enum AutoKind { kMethod = 1, kPropertyGet = 2, kMethodOrGet = 3, kPropertyPut = 4 };

// The late-bound call: looks the member up and invokes it with count arguments (in the order
// given). A null object returns 1 at once. An unknown member shows "Failed Autowrap" and ends the
// program with the automation failure's exit code (below).
HRESULT AutoWrap(int kind, VARIANT* result, IDispatch* object, const wchar_t* member, int count, ...);

// The exit code of a program that an automation failure ends: 0 unless the program sets another.
// No caller of the package manager reads its code; a deployment tool reads the uninstaller's, and
// there 0 would report a half-done uninstall as done.
// Gives back the code set before.
unsigned SetAutomationFailureExitCode(unsigned code);

namespace detail {
// Ends the program after a member lookup failed ("Failed Autowrap").
[[noreturn]] void EndOnFailedLookup();
}  // namespace detail

// A hidden Excel for one operation: started by Start(), ended by Quit() (or when it goes).
class HiddenExcel {
public:
    HiddenExcel() = default;
    HiddenExcel(const HiddenExcel&) = delete;
    HiddenExcel& operator=(const HiddenExcel&) = delete;
    ~HiddenExcel();
    // OleInitialize, create "Excel.Application", "visible" = 0, "screenupdating" = 0. When Excel
    // cannot be created: the "CoCreateInstance() ..." box and the process ends with the automation
    // failure's exit code.
    void Start();
    // Command-bar operations by name; a bar or control Excel does not have is skipped.
    void SetBarVisible(const std::string& bar, int visible);
    void ResetBar(const std::string& bar);
    void DeleteBar(const std::string& bar);
    void SetControlVisible(const std::string& bar, const std::string& control, int visible);
    // "quit", release the application, OleUninitialize.
    void Quit();

private:
    // The bar (or the bar's control) of that name as an automation value; empty when Excel has
    // none, so that the operation on it is skipped.
    win::Variant LookUp(IDispatch* object, const wchar_t* collection, const std::string& name);
    // Drops the application without "quit" and undoes this object's OLE initialisation: the way
    // out when the program is about to end on a failed call.
    void Abandon();
    friend void detail::EndOnFailedLookup();

    std::optional<win::OleInit> ole_;
    win::Variant app_;
    bool started_ = false;
};

}  // namespace jx
