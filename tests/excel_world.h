// What the Excel tests share: the clean world plus the double's state and call log in the test's
// scratch folder, probes of a thread's COM state, and the double's class keys.
#pragma once
#include "double_control.h"
#include "world.h"

#include <objbase.h>

#include <string>
#include <thread>

namespace jxtest {

inline const char kDoubleClsidKey[] = "Software\\Classes\\CLSID\\{00024500-0000-0000-C000-000000000046}";
inline const char kProgIdClsidKey[] = "Software\\Classes\\Excel.Application\\CLSID";

class ExcelWorld : public CleanWorld {
protected:
    void SetUp() override {
        CleanWorld::SetUp();
        SetEnvironmentVariableA("JX_EXCEL_DOUBLE_STATE", Path("excel\\state.txt").c_str());
        SetEnvironmentVariableA("JX_EXCEL_DOUBLE_LOG", Path("excel\\calls.txt").c_str());
        ASSERT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kDoubleClsidKey) + "\\InprocServer32"))
            << "the Excel double is not registered in this prefix: run scripts/register-excel-double.sh";
    }
    void TearDown() override {
        for (const char* name : {"JX_EXCEL_DOUBLE_STATE", "JX_EXCEL_DOUBLE_LOG", "JX_EXCEL_DOUBLE_REFUSE",
                                 "JX_EXCEL_DOUBLE_UNKNOWN"})
            SetEnvironmentVariableA(name, nullptr);
        CleanWorld::TearDown();
    }
};

// The COM state of the calling thread, found by asking for an apartment and giving it back.
enum class ComState { None, Apartment, Multithreaded };

inline ComState ComStateOfThisThread() {
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (hr == RPC_E_CHANGED_MODE) return ComState::Multithreaded;
    if (SUCCEEDED(hr)) CoUninitialize();
    return hr == S_OK ? ComState::None : ComState::Apartment;
}

inline const char* Name(ComState s) {
    return s == ComState::None ? "none" : s == ComState::Apartment ? "apartment" : "multithreaded";
}

// Runs body on a new thread, whose COM state nothing else has touched, and returns its result.
template <class Body>
auto OnFreshThread(Body body) {
    decltype(body()) result{};
    std::thread thread([&] { result = body(); });
    thread.join();
    return result;
}

// How a thread stands before a call: no COM, its own single-threaded apartment, or the
// multithreaded apartment.
enum class CallerCom { None, Apartment, Multithreaded };

inline void EnterCallerCom(CallerCom c) {
    if (c == CallerCom::Apartment) CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (c == CallerCom::Multithreaded) CoInitializeEx(nullptr, COINIT_MULTITHREADED);
}

inline ComState Expected(CallerCom c) {
    return c == CallerCom::None ? ComState::None
                                : c == CallerCom::Apartment ? ComState::Apartment : ComState::Multithreaded;
}

inline void LeaveCallerCom(CallerCom c) {
    if (c != CallerCom::None) CoUninitialize();
}

}  // namespace jxtest
