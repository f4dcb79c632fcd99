// JXStats1.dll, the Excel companion library: whether Excel is running, and a wait in whole
// seconds, for the installer and the products' add-ins. The three COM entry points are there
// because callers expect a self-registering library; it defines no class, so they serve nothing.
#include "excel.h"

#include <windows.h>
#include <objbase.h>

#include <cstdint>

// Ordinal 3: 1 when an Excel is registered as the active "Excel.Application", else 0. It takes
// no arguments, so the callers' calling convention does not matter.
extern "C" int isExcelOpen() { return jx::IsExcelRunning(); }

// Ordinal 4: waits seconds x 1000 milliseconds, the product taken as a 32-bit number (so a
// negative or huge argument wraps instead of being undefined), and answers 1.
extern "C" int WINAPI SLEEP(int seconds) {
    Sleep((DWORD)((std::uint32_t)seconds * 1000u));
    return 1;
}

// Ordinal 5: no object of this library can ever be alive, and no lock can be taken.
extern "C" HRESULT WINAPI DllCanUnloadNow() { return S_OK; }

// Ordinal 6: there is no class to hand out.
extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID, REFIID, void** out) {
    if (out) *out = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Ordinal 7: registering no class writes nothing.
extern "C" HRESULT WINAPI DllRegisterServer() { return S_OK; }
