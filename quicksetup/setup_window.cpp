#include "setup_window.h"

#include "install.h"
#include "outside.h"
#include "programs.h"
#include "resource.h"

// The companion library's running-Excel test, bound by ordinal when the program is loaded: the
// library lies beside the installer, and without it Windows does not start the installer at all.
extern "C" int isExcelOpen();

namespace quicksetup {

SetupWindow::SetupWindow() : Dialog(IDD_SETUP) {}

int SetupWindow::IsExcelOpen() { return isExcelOpen(); }

int UnattendedSetup::IsExcelOpen() { return isExcelOpen(); }

void SetupWindow::DropTopmost() {
    SetWindowPos(hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void SetupWindow::Open(const std::string& target, const std::string& parameters, const std::string& workingFolder) {
    jx::ShellOpenWith(hwnd(), target, parameters, workingFolder);
}

bool SetupWindow::OnInit() {
    exitCode_ = RunSetup(*this);
    Close(IDCANCEL);
    return true;
}

}  // namespace quicksetup
