#include "uninstall_window.h"

#include "resource.h"

namespace quickdel {

namespace {
// How long the launcher may take to end once it has its code; it ends at once, and one that does
// not keeps its file and folder, which a later uninstall or the user removes.
constexpr unsigned long kLauncherEndMs = 30000;
}  // namespace

UninstallWindow::UninstallWindow() : Dialog(IDD_UNINSTALLER) {
    // The window closes itself before the user could press either button; should it ever be
    // seen, both end it.
    Route(IDOK, [this] { Dialog::Close(IDOK); });
    Route(IDCANCEL, [this] { Dialog::Close(IDCANCEL); });
}

bool UninstallWindow::OnInit() {
    outcome_ = UninstallVeded(*this);
    return true;
}

std::string UnattendedUninstall::HandBack(int exitCode) {
    if (!launcher_) return {};
    // Read while the launcher runs: its file is what is left to remove.
    const std::string file = launcher_.StarterProgram();
    launcher_.Give(static_cast<unsigned long>(exitCode));
    if (!launcher_.WaitForStarterToEnd(kLauncherEndMs)) return {};
    return file;
}

}  // namespace quickdel
