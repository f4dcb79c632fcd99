// What the Excel tests share: the clean world plus the double's state and call log in the test's
// scratch folder, probes of a thread's COM state, and the double's class keys.
#pragma once
#include "double_control.h"
#include "world.h"

#include <objbase.h>

#include <memory>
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
        ASSERT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kDoubleClsidKey) + "\\InprocServer32", kView64))
            << "the Excel double is not registered in this prefix: run scripts/register-excel-double.sh";
    }
    void TearDown() override {
        for (const char* name :
             {"JX_EXCEL_DOUBLE_STATE", "JX_EXCEL_DOUBLE_LOG", "JX_EXCEL_DOUBLE_REFUSE", "JX_EXCEL_DOUBLE_UNKNOWN"})
            SetEnvironmentVariableA(name, nullptr);
        CleanWorld::TearDown();
    }
};

// An Office installation as it records itself: its version, the registry view of its InstallRoot
// key, its program folder below the scratch folder, and its start-up folder's name as it spells it.
struct OfficeInstall {
    int version;
    REGSAM view;
    const char* folder;
    const char* startUp;
};
// 32-bit Office 2007.
inline constexpr OfficeInstall kOffice2007{12, kView32, "Office12", "XLStart"};
// 64-bit Microsoft 365 (Office 2016 to 2024 register as 16.0 too), in the 64-bit view only.
inline constexpr OfficeInstall kMicrosoft365{16, kView64, "Program Files\\Microsoft Office\\root\\Office16", "XLSTART"};

// The Excel world with an Excel installed, 32-bit Office 2007 unless a fixture names another
// Office: its program folder (with the trailing backslash Office writes) and start-up folder in the
// scratch folder, and the user's XLSTART folder.
class OfficeWorld : public ExcelWorld {
protected:
    virtual OfficeInstall Office() const { return kOffice2007; }

    void SetUp() override {
        ExcelWorld::SetUp();
        const OfficeInstall office = Office();
        excelFolder = Path(office.folder) + "\\";
        excelStartUp = excelFolder + office.startUp;
        userXLStart = appData + "\\Microsoft\\Excel\\XLSTART";
        MakeFolders(excelStartUp);
        MakeFolders(userXLStart);
        RegisterOffice(office.version, excelFolder, office.view);
    }
    std::string InExcelStart(const std::string& file) const { return excelStartUp + "\\" + file; }
    std::string InUserStart(const std::string& file) const { return userXLStart + "\\" + file; }

    std::string excelFolder, excelStartUp, userXLStart;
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
    return c == CallerCom::None        ? ComState::None
           : c == CallerCom::Apartment ? ComState::Apartment
                                       : ComState::Multithreaded;
}

inline void LeaveCallerCom(CallerCom c) {
    if (c != CallerCom::None) CoUninitialize();
}

// Asks a running-Excel test (a callable answering 1 or 0) on fresh threads, with and without the
// double running as Excel and under each COM state a caller may be in: it answers right and
// leaves the caller's COM state as it found it.
template <class RunningTest>
void ExpectRightAnswerAndCallersComKept(RunningTest runningTest) {
    for (bool running : {false, true}) {
        std::unique_ptr<exceldouble::RunningExcel> excel;
        if (running) {
            excel = std::make_unique<exceldouble::RunningExcel>();
            ASSERT_TRUE(excel->ready()) << excel->error();
        }
        for (CallerCom caller : {CallerCom::None, CallerCom::Apartment, CallerCom::Multithreaded}) {
            SCOPED_TRACE(std::string(running ? "running, " : "not running, ") + Name(Expected(caller)));
            struct Seen {
                int answer = -1;
                ComState after = ComState::None;
            };
            Seen seen = OnFreshThread([caller, runningTest] {
                EnterCallerCom(caller);
                Seen s;
                s.answer = runningTest();
                s.after = ComStateOfThisThread();
                LeaveCallerCom(caller);
                return s;
            });
            EXPECT_EQ(seen.answer, running ? 1 : 0);
            EXPECT_EQ(seen.after, Expected(caller)) << Name(seen.after);
        }
    }
}

}  // namespace jxtest
