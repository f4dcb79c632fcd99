// The objects the Excel double serves through IDispatch, with the member names the system calls:
//   application  "Visible" (put/get), "ScreenUpdating" (put/get), "CommandBars" (by name), "Quit"
//   command bar  "Visible" (put/get), "Reset", "Delete", "Controls" (by caption)
//   control      "Visible" (put/get)
// Names are matched without regard to case; any other name gives DISP_E_UNKNOWNNAME (as do the
// names listed in the environment variable JX_EXCEL_DOUBLE_UNKNOWN, comma-separated: an Excel that
// lacks a member). A bar or control that does not exist (or a bar that was deleted) fails its
// lookup with DISP_E_EXCEPTION and leaves the result empty. Every change is written to the state
// file at once; every Invoke is appended to the call log (state_file.h).
#pragma once
#include <windows.h>
#include <oaidl.h>

namespace exceldouble {

// The class identifier registered for "Excel.Application".
extern const CLSID kExcelClsid;

// A new application object holding one reference; it reads the state file now, as Excel reads
// its command bars when it starts. visible: what "Visible" reads before anyone sets it.
IDispatch* NewApplication(bool visible);

// Objects of the double alive in this module.
long LiveObjects();

}  // namespace exceldouble
