// The late-bound call routine and the hidden Excel the package manager and the uninstaller drive
// to change command bars. The running-Excel test is in excel_running.cpp.
#include "excel.h"

#include "messages.h"
#include "run_log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace jx {

namespace {

// The hidden Excel this thread is driving, if any: the one whose objects and OLE initialisation
// are given back when a failed call ends the program.
thread_local HiddenExcel* t_live = nullptr;

const wchar_t kProgId[] = L"Excel.Application";

unsigned g_failureExitCode = 0;

// The creation failure: the process ends here, with no owner for the box because no window of
// ours may be left to own it.
[[noreturn]] void EndOnFailedCreation(HRESULT status) {
    char text[96];
    std::snprintf(text, sizeof text, "CoCreateInstance() for \"Excel.Application\" failed. Err=%08lx",
                  (unsigned long)status);
    BoxRequest box;
    box.text = text;
    box.caption = "Error";
    box.flags = MB_ICONERROR | MB_SETFOREGROUND;
    box.owner = nullptr;
    ShowBox(box);
    ExitProcess(LogExitCode(g_failureExitCode));
}

}  // namespace

unsigned SetAutomationFailureExitCode(unsigned code) {
    const unsigned before = g_failureExitCode;
    g_failureExitCode = code;
    return before;
}

// An Excel that does not know a member name ends the program: nothing after the failed call may
// run. The objects and the OLE initialisation of the hidden Excel are given back first (Excel
// itself is not told to quit); an initialisation our code did not make is left alone.
void detail::EndOnFailedLookup() {
    if (HiddenExcel* live = t_live) live->Abandon();
    BoxRequest box;
    box.text = "Failed Autowrap";
    box.caption = ProgramTitle();
    box.flags = MB_OK;
    box.owner = GetActiveWindow();
    ShowBox(box);
    ExitProcess(LogExitCode(g_failureExitCode));
}

HRESULT AutoWrap(int kind, VARIANT* result, IDispatch* object, const wchar_t* member, int count, ...) {
    if (!object) return 1;

    DISPID id = DISPID_UNKNOWN;
    LPOLESTR name = const_cast<LPOLESTR>(member);
    if (FAILED(object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id))) detail::EndOnFailedLookup();

    // The arguments in the order given (Invoke reads them last-first; no call of ours passes
    // more than one). One spare slot, so the array is never empty.
    std::vector<VARIANT> args(count > 0 ? count + 1 : 1);
    va_list marker;
    va_start(marker, count);
    for (int i = 0; i < count; ++i) args[i] = va_arg(marker, VARIANT);
    va_end(marker);

    DISPID namedPut = DISPID_PROPERTYPUT;
    DISPPARAMS params{};
    params.cArgs = count > 0 ? count : 0;
    params.rgvarg = args.data();
    if (kind & DISPATCH_PROPERTYPUT) {
        params.cNamedArgs = 1;
        params.rgdispidNamedArgs = &namedPut;
    }
    // A failed call is not reported: the status is its only trace.
    return object->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, (WORD)kind, &params, result, nullptr, nullptr);
}

HiddenExcel::~HiddenExcel() { Quit(); }

void HiddenExcel::Start() {
    if (started_) return;
    ole_.emplace();
    // An unknown name leaves the null class, whose creation fails with "class not registered":
    // that creation status is the one the user is shown, whichever step found Excel missing.
    CLSID clsid = CLSID_NULL;
    if (FAILED(CLSIDFromProgID(kProgId, &clsid))) clsid = CLSID_NULL;
    IDispatch* app = nullptr;
    HRESULT status = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                      reinterpret_cast<void**>(&app));
    if (FAILED(status) || !app) {
        ole_.reset();
        EndOnFailedCreation(FAILED(status) ? status : E_NOINTERFACE);
    }
    app_.get()->vt = VT_DISPATCH;
    app_.get()->pdispVal = app;
    started_ = true;
    t_live = this;

    AutoWrap(kPropertyPut, nullptr, app_.dispatch(), L"visible", 1, *win::Variant::Int(0).get());
    AutoWrap(kPropertyPut, nullptr, app_.dispatch(), L"screenupdating", 1, *win::Variant::Int(0).get());
}

win::Variant HiddenExcel::LookUp(IDispatch* object, const wchar_t* collection, const std::string& name) {
    win::Variant found;
    win::Variant text = win::Variant::Text(name);
    AutoWrap(kMethodOrGet, found.get(), object, collection, 1, *text.get());
    // A failed lookup leaves the value empty; anything but an object is treated the same.
    if (!found.dispatch()) found.Clear();
    return found;
}

void HiddenExcel::SetBarVisible(const std::string& bar, int visible) {
    win::Variant found = LookUp(app_.dispatch(), L"CommandBars", bar);
    AutoWrap(kPropertyPut, nullptr, found.dispatch(), L"Visible", 1, *win::Variant::Int(visible).get());
}

void HiddenExcel::ResetBar(const std::string& bar) {
    win::Variant found = LookUp(app_.dispatch(), L"CommandBars", bar);
    AutoWrap(kMethod, nullptr, found.dispatch(), L"Reset", 0);
}

void HiddenExcel::DeleteBar(const std::string& bar) {
    win::Variant found = LookUp(app_.dispatch(), L"CommandBars", bar);
    AutoWrap(kMethod, nullptr, found.dispatch(), L"Delete", 0);
}

void HiddenExcel::SetControlVisible(const std::string& bar, const std::string& control, int visible) {
    win::Variant foundBar = LookUp(app_.dispatch(), L"CommandBars", bar);
    win::Variant foundControl = LookUp(foundBar.dispatch(), L"Controls", control);
    AutoWrap(kPropertyPut, nullptr, foundControl.dispatch(), L"Visible", 1, *win::Variant::Int(visible).get());
    // The control goes first, then the bar (reverse order of declaration).
}

void HiddenExcel::Quit() {
    if (!started_) return;
    AutoWrap(kMethod, nullptr, app_.dispatch(), L"quit", 0);
    Abandon();
}

void HiddenExcel::Abandon() {
    app_.Clear();
    ole_.reset();
    started_ = false;
    if (t_live == this) t_live = nullptr;
}

}  // namespace jx
