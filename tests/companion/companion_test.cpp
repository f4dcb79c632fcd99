/*
 * Checks JXStats1.dll from the outside: which exports it has, what they answer, and what they
 * leave untouched. The Companion fixture loads the library on top of ExcelWorld's setup, and the
 * cases fetch functions from that handle by ordinal through Entry. isExcelOpen is also linked
 * directly, so its cases can compare both ways of binding. A running Excel is played by
 * exceldouble::RunningExcel. Cases that alter the registry put it back or delete their keys before
 * they end, because later cases use the same registry.
 */
#include "excel_world.h"

#include <windows.h>

#include <string>

using namespace jxtest;

// Bound through the import library by ordinal 3, as the installer binds it.
extern "C" int isExcelOpen();

namespace {

using IsExcelOpenFn = int (*)();
using SleepFn = int(WINAPI*)(int);
using HresultFn = HRESULT(WINAPI*)();
using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);

// The step through void* lets the FARPROC become an unrelated function type without a compiler
// warning about mismatched signatures. Nothing checks Fn against the real export, so signature and
// calling convention must be right here.
template <class Fn>
Fn Entry(HMODULE dll, const char* nameOrOrdinal) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dll, nameOrOrdinal)));
}

// GetProcAddress takes a pointer whose high bits are zero as an ordinal, so Ordinal(3) is the
// address 3 and must never be read as text.
const char* Ordinal(WORD n) { return MAKEINTRESOURCEA(n); }

class Companion : public ExcelWorld {
protected:
    void SetUp() override {
        ExcelWorld::SetUp();
        dll_ = LoadLibraryA((DeliverablesFolder() + "\\JXStats1.dll").c_str());
        ASSERT_NE(dll_, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a fatal failure in SetUp, when dll_ may still be null.
        if (dll_) FreeLibrary(dll_);
        ExcelWorld::TearDown();
    }
    HMODULE dll_ = nullptr;
};

}  // namespace

// Comparing the address found by ordinal with the one found by name proves that both lead to the
// same function. Name lookup is case-sensitive, so "SLEEP" can be present while "Sleep" is absent.
TEST_F(Companion, ExportsItsFunctionsAtTheirOrdinalsAndNoUnregisterEntry) {
    struct Export {
        WORD ordinal;
        const char* name;
    };
    for (const Export& e : {Export{3, "isExcelOpen"}, Export{4, "SLEEP"}, Export{5, "DllCanUnloadNow"},
                            Export{6, "DllGetClassObject"}, Export{7, "DllRegisterServer"}}) {
        SCOPED_TRACE(e.name);
        FARPROC byOrdinal = GetProcAddress(dll_, Ordinal(e.ordinal));
        EXPECT_NE(byOrdinal, nullptr);
        EXPECT_EQ(byOrdinal, GetProcAddress(dll_, e.name));
    }
    for (WORD unused : {1, 2, 8}) EXPECT_EQ(GetProcAddress(dll_, Ordinal(unused)), nullptr) << "ordinal " << unused;
    for (const char* absent : {"DllUnregisterServer", "IsExcelOpen", "Sleep", "SLEEP@4", "_SLEEP@4"})
        EXPECT_EQ(GetProcAddress(dll_, absent), nullptr) << absent;
}

TEST_F(Companion, IsExcelOpenAnswersWhetherAnExcelIsRegisteredAsRunning) {
    auto byOrdinal = Entry<IsExcelOpenFn>(dll_, Ordinal(3));
    ASSERT_NE(byOrdinal, nullptr);
    EXPECT_EQ(byOrdinal(), 0);
    EXPECT_EQ(isExcelOpen(), 0);
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        exceldouble::RunningExcel running({}, hidden);
        ASSERT_TRUE(running.ready()) << running.error();
        // Clears what starting the double may have logged, so that the log read below holds only
        // calls caused by the two queries.
        exceldouble::ClearCallLog();
        EXPECT_EQ(byOrdinal(), 1);
        EXPECT_EQ(isExcelOpen(), 1);
        EXPECT_TRUE(exceldouble::ReadCallLog().empty()) << "the running Excel is neither shown, changed nor closed";
        running.Stop();
        // A zero after Stop shows that the answer follows the current state and is not remembered
        // from the calls before.
        EXPECT_EQ(byOrdinal(), 0);
    }
}

TEST_F(Companion, IsExcelOpenWithExcelNotInstalledIsZero) {
    // Declared before running, so it is destroyed after it, and the registration comes back even
    // when an ASSERT leaves the case early.
    struct Restore {
        ~Restore() { EXPECT_TRUE(exceldouble::RegisterDouble()); }
    } restore;
    DeleteRegTree(HKEY_LOCAL_MACHINE, "Software\\Classes\\Excel.Application", kView64);
    exceldouble::RunningExcel running;  // registered under the class identifier all the same
    ASSERT_TRUE(running.ready()) << running.error();
    EXPECT_EQ(Entry<IsExcelOpenFn>(dll_, Ordinal(3))(), 0);
}

TEST_F(Companion, IsExcelOpenNeverUndoesAComInitialisationItDidNotMake) {
    auto byOrdinal = Entry<IsExcelOpenFn>(dll_, Ordinal(3));
    ASSERT_NE(byOrdinal, nullptr);
    ExpectRightAnswerAndCallersComKept(byOrdinal);
}

TEST_F(Companion, SleepWaitsWholeSecondsAndAnswersOne) {
    auto sleep = Entry<SleepFn>(dll_, Ordinal(4));
    ASSERT_NE(sleep, nullptr);
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(sleep(0), 1);
    // 900 ms serves as both limits: SLEEP(0) must stay below it and SLEEP(1) must reach it. The
    // 100 ms short of a second allow for the coarse steps of GetTickCount64.
    EXPECT_LT(GetTickCount64() - start, 900u) << "SLEEP(0) returns at once";
    start = GetTickCount64();
    EXPECT_EQ(sleep(1), 1);
    EXPECT_GE(GetTickCount64() - start, 900u) << "SLEEP(1) waits about a second";
}

TEST_F(Companion, RegisterServerAnswersZeroAndWritesNothing) {
    auto registerServer = Entry<HresultFn>(dll_, Ordinal(7));
    ASSERT_NE(registerServer, nullptr);
    // For the call, each registry root a registration writes to stands on a scratch key of this
    // test's own, watched with its sub-keys: Wine's own processes write elsewhere in the registry
    // at any time, but no other process writes here, so any change is the call's.
    const std::string scratch = "Software\\JXTest\\RegisterServer-" + std::to_string(GetCurrentProcessId());
    struct Watch {
        HKEY root;
        const char* name;
        HKEY key = nullptr;
        // Manual-reset, so a change signalled during the call stays visible until the wait further
        // down.
        HANDLE changed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    };
    Watch watches[] = {{HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
                       {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
                       {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"}};
    for (Watch& w : watches) {
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (scratch + "\\" + w.name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &w.key, nullptr),
                  ERROR_SUCCESS);
        // The watch covers only this key and its sub-keys, so creating the next sibling key in the
        // loop does not set it off.
        ASSERT_EQ(RegNotifyChangeKeyValue(
                      w.key, TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_ATTRIBUTES,
                      w.changed, TRUE),
                  ERROR_SUCCESS);
    }
    // Redirection starts only after all scratch keys exist, since they are themselves created
    // under HKEY_CURRENT_USER.
    for (Watch& w : watches) EXPECT_EQ(RegOverridePredefKey(w.root, w.key), ERROR_SUCCESS) << w.name;
    const HRESULT answer = registerServer();
    // The real roots return before any check runs, so the clean-up below reaches the true
    // HKEY_CURRENT_USER.
    for (Watch& w : watches) RegOverridePredefKey(w.root, nullptr);

    EXPECT_EQ(answer, S_OK);
    for (Watch& w : watches) {
        const bool changed = WaitForSingleObject(w.changed, 200) == WAIT_OBJECT_0;
        EXPECT_FALSE(changed) << "the call wrote under " << w.name;
        RegCloseKey(w.key);
        CloseHandle(w.changed);
    }
    DeleteRegTree(HKEY_CURRENT_USER, "Software\\JXTest");
}

TEST_F(Companion, ComEntryPointsServeNoClass) {
    auto getClassObject = Entry<GetClassObjectFn>(dll_, Ordinal(6));
    auto canUnloadNow = Entry<HresultFn>(dll_, Ordinal(5));
    ASSERT_NE(getClassObject, nullptr);
    ASSERT_NE(canUnloadNow, nullptr);
    const CLSID excel = {0x00024500, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    for (REFIID iid : {IID_IClassFactory, IID_IUnknown}) {
        // A non-null start value, so the null checked below must have been written by the call.
        void* factory = reinterpret_cast<void*>(1);
        EXPECT_EQ(getClassObject(excel, iid, &factory), CLASS_E_CLASSNOTAVAILABLE);
        EXPECT_EQ(factory, nullptr);
    }
    EXPECT_EQ(canUnloadNow(), S_OK);
}
