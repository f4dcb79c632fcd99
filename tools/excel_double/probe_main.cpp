// ExcelDoubleProbe.exe: tells whether a Wine prefix can host the running Excel every test of a
// running Excel needs. It starts the double as a running Excel (ExcelDoubleRunning.exe), finds it
// as the active "Excel.Application" through COM's table of running objects, and reads its
// "Visible" across the process boundary. A prefix that Wine made without its services (no RpcSs)
// registers nothing there, and every such test would fail with the same "no registration".
// Prints one line saying what failed; exit code 0 when the running Excel was found and answered.
#include "double_control.h"

#include <objbase.h>
#include <oleauto.h>

#include <cstdio>
#include <string>

namespace {

// Finds the active Excel and reads one property of it; empty when it answered, else why not.
std::string FindRunningExcel() {
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(L"Excel.Application", &clsid);
    if (FAILED(hr)) return "\"Excel.Application\" is not registered (CLSIDFromProgID " + std::to_string(hr) + ")";
    IUnknown* unknown = nullptr;
    hr = GetActiveObject(clsid, nullptr, &unknown);
    if (FAILED(hr))
        return "the running Excel is not in the table of running objects (GetActiveObject " + std::to_string(hr) + ")";
    IDispatch* app = nullptr;
    hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&app));
    unknown->Release();
    if (FAILED(hr)) return "the running Excel offers no IDispatch (" + std::to_string(hr) + ")";
    std::string problem;
    OLECHAR* name = const_cast<OLECHAR*>(L"Visible");
    DISPID id = 0;
    DISPPARAMS none{};
    VARIANT result;
    VariantInit(&result);
    hr = app->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    if (SUCCEEDED(hr))
        hr = app->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
    if (FAILED(hr)) problem = "the running Excel does not answer across processes (" + std::to_string(hr) + ")";
    VariantClear(&result);
    app->Release();
    return problem;
}

}  // namespace

int main() {
    exceldouble::RunningExcel excel;
    if (!excel.ready()) {
        std::printf("ExcelDoubleProbe: %s\n", excel.error().c_str());
        return 1;
    }
    if (FAILED(CoInitialize(nullptr))) {
        std::printf("ExcelDoubleProbe: COM cannot be initialised\n");
        return 1;
    }
    const std::string problem = FindRunningExcel();
    CoUninitialize();
    excel.Stop();
    if (!problem.empty()) {
        std::printf("ExcelDoubleProbe: %s\n", problem.c_str());
        return 1;
    }
    std::printf("ExcelDoubleProbe: a running Excel registered itself and was found\n");
    return 0;
}
