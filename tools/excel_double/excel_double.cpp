// ExcelDouble.dll: an in-process COM server that answers as "Excel.Application", so that the
// programs and their tests drive a predictable Excel under Wine.
//
// Test hooks: when the environment variable JX_EXCEL_DOUBLE_REFUSE holds a failing HRESULT (hex,
// e.g. 80080005), creating the application fails with it, as when Excel cannot start. When
// JX_EXCEL_DOUBLE_HOLD names an event that exists, creating the application waits (at most a
// minute) until it is set, as a slow Excel start does: a test sees what the program shows meanwhile.
#include "automation.h"
#include "module_path.h"

#include <windows.h>
#include <objbase.h>
#include <olectl.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace {

HMODULE g_module = nullptr;
std::atomic<long> g_locks{0};

const char kProgId[] = "Excel.Application";
const char kClsidText[] = "{00024500-0000-0000-C000-000000000046}";
// Wine builds HKEY_CLASSES_ROOT from the machine's classes only.
const char kClasses[] = "Software\\Classes";

HRESULT RefusalWanted() {
    char text[32];
    DWORD n = GetEnvironmentVariableA("JX_EXCEL_DOUBLE_REFUSE", text, sizeof text);
    if (n == 0 || n >= sizeof text) return S_OK;
    HRESULT status = (HRESULT)std::strtoul(text, nullptr, 16);
    return FAILED(status) ? status : S_OK;
}

void HoldWhenAsked() {
    char name[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("JX_EXCEL_DOUBLE_HOLD", name, sizeof name);
    if (n == 0 || n >= sizeof name) return;
    if (HANDLE hold = OpenEventA(SYNCHRONIZE, FALSE, name)) {
        WaitForSingleObject(hold, 60000);
        CloseHandle(hold);
    }
}

class Factory : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // One static factory for the life of the module; its references count as locks.
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)++g_locks + 1; }
    STDMETHODIMP_(ULONG) Release() override { return (ULONG)--g_locks + 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        if (HRESULT refused = RefusalWanted(); FAILED(refused)) return refused;
        HoldWhenAsked();
        // A new Excel started for automation has no window.
        IDispatch* app = exceldouble::NewApplication(false);
        HRESULT status = app->QueryInterface(iid, out);
        app->Release();
        return status;
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock) ++g_locks;
        else --g_locks;
        return S_OK;
    }
};

Factory g_factory;

bool SetText(const std::string& key, const char* name, const std::string& value) {
    HKEY h;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExA(h, name, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

std::string ModulePath() { return exceldouble::ModuleFileName(g_module); }

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = module;
        DisableThreadLibraryCalls(module);
    }
    return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualCLSID(clsid, exceldouble::kExcelClsid)) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, out);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return exceldouble::LiveObjects() == 0 && g_locks == 0 ? S_OK : S_FALSE; }

extern "C" HRESULT WINAPI DllRegisterServer() {
    const std::string classes = kClasses;
    const std::string clsidKey = classes + "\\CLSID\\" + kClsidText;
    const std::string path = ModulePath();
    if (path.empty()) return SELFREG_E_CLASS;
    bool ok = SetText(classes + "\\" + kProgId, nullptr, "Excel automation double") &&
              SetText(classes + "\\" + kProgId + "\\CLSID", nullptr, kClsidText) &&
              SetText(clsidKey, nullptr, "Excel automation double") &&
              SetText(clsidKey + "\\InprocServer32", nullptr, path) &&
              SetText(clsidKey + "\\InprocServer32", "ThreadingModel", "Apartment") &&
              SetText(clsidKey + "\\ProgID", nullptr, kProgId);
    return ok ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
    const std::string classes = kClasses;
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (classes + "\\" + kProgId).c_str());
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (classes + "\\CLSID\\" + kClsidText).c_str());
    return S_OK;
}
