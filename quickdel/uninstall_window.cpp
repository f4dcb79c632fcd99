#include "uninstall_window.h"

#include "resource.h"

namespace quickdel {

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

}  // namespace quickdel
