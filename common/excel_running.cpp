// The running-Excel test on its own, so that the companion library can compile it without the
// rest of the automation code (and without any message box).
#include "excel.h"

#include <objbase.h>
#include <oleauto.h>

namespace jx {

int IsExcelRunning() {
    // Undone on every way out, but only when this call's CoInitialize succeeded: an
    // initialisation the caller made (or a thread in another apartment) is left as it was.
    win::ComInit com;
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"Excel.Application", &clsid))) return 0;
    // Only COM's table of running objects is asked; Excel's windows and processes are not.
    win::ComPtr<IUnknown> running;
    if (FAILED(GetActiveObject(clsid, nullptr, running.out())) || !running) return 0;
    // The dispatch interface is taken and held to the end, never used; the pointers go before
    // the COM initialisation is undone.
    win::ComPtr<IDispatch> app;
    running->QueryInterface(IID_IDispatch, app.outVoid());
    running.Reset();
    return 1;
}

}  // namespace jx
