// A program the Excel tests start to watch the two automation failures that end a program:
//   excel_fatal_child <mode> <box file> <marker file>
// It records the one box shown (text, caption, flags, whether it had an owner, and whether COM was
// still initialised on the thread at that moment) in the box file, answers it with OK, and writes
// the marker file only if the program goes on after the failing step (it must not).
// Modes:
//   hidden-reset  start a hidden Excel, then reset the bar "File" (the test makes "Reset" unknown)
//   own-object    initialise COM itself, create Excel itself and call an unknown member
//   start         start a hidden Excel (the test makes its creation fail)
#include "excel.h"
#include "messages.h"

#include <windows.h>
#include <objbase.h>

#include <fstream>
#include <string>

namespace {

std::string g_boxFile;

int RecordBox(const jx::BoxRequest& box) {
    // COM still initialised on this thread? A fresh CoInitializeEx answers S_OK only when not.
    HRESULT probe = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const char* com = probe == S_OK ? "uninitialised" : (probe == S_FALSE ? "initialised" : "other apartment");
    if (SUCCEEDED(probe)) CoUninitialize();
    std::ofstream out(g_boxFile, std::ios::binary | std::ios::app);
    out << "text=" << box.text << "\ncaption=" << box.caption << "\nflags=" << box.flags
        << "\nowner=" << (box.owner ? 1 : 0) << "\ncom=" << com << "\n";
    return IDOK;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string mode = argv[1];
    g_boxFile = argv[2];
    const std::string marker = argv[3];
    jx::SetProgramTitle("JX Child");
    jx::SetBoxHandler(RecordBox);

    if (mode == "hidden-reset") {
        jx::HiddenExcel excel;
        excel.Start();
        excel.ResetBar("File");
    } else if (mode == "own-object") {
        CoInitialize(nullptr);
        CLSID clsid;
        IDispatch* app = nullptr;
        if (FAILED(CLSIDFromProgID(L"Excel.Application", &clsid)) ||
            FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, (void**)&app)))
            return 3;
        jx::AutoWrap(jx::kMethod, nullptr, app, L"Recalculate", 0);
    } else if (mode == "start") {
        jx::HiddenExcel excel;
        excel.Start();
    } else {
        return 2;
    }
    std::ofstream(marker) << "went on\n";
    return 1;
}
